#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "logdata/log_file.h"

namespace {

// Saves go through a temporary file beside the target and a rename, so the written copy needs a
// real folder; one is made per run and the file in it is replaced at every input.
const std::string& outputPath() {
  static const std::string path = [] {
    char folder[] = "/tmp/ardx-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    static std::string made = folder;
    std::atexit([] {
      std::remove((made + "/written.ardx").c_str());
      rmdir(made.c_str());
    });
    return made + "/written.ardx";
  }();
  return path;
}

}  // namespace

// Feeds arbitrary bytes to the log file reader through an in-memory file. A file that reads must
// write back and read again to the same counts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static ardeno::LogDataSet data;
  static const ardeno::AppSettings settings;
  const int input = memfd_create("ardx-input", 0);
  if (input < 0) std::abort();
  if (size > 0 && write(input, bytes, size) != static_cast<ssize_t>(size)) std::abort();
  const std::string inputPath = "/proc/self/fd/" + std::to_string(input);

  if (ardeno::readLogFile(data, settings, inputPath).ok()) {
    const std::uint32_t samples = data.sampleCount;
    const std::uint32_t channels = data.channelCount;
    if (!ardeno::writeLogFile(data, outputPath()).ok()) std::abort();
    if (!ardeno::readLogFile(data, settings, outputPath()).ok()) std::abort();
    if (data.sampleCount != samples || data.channelCount != channels) std::abort();
  }
  close(input);
  return 0;
}
