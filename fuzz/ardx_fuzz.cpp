#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "logdata/log_file.h"

// Feeds arbitrary bytes to the log file reader through an in-memory file. A file that reads must
// write back and read again to the same counts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static ardeno::LogDataSet data;
  static const ardeno::AppSettings settings;
  const int input = memfd_create("ardx-input", 0);
  const int output = memfd_create("ardx-output", 0);
  if (input < 0 || output < 0) std::abort();
  if (size > 0 && write(input, bytes, size) != static_cast<ssize_t>(size)) std::abort();
  const std::string inputPath = "/proc/self/fd/" + std::to_string(input);
  const std::string outputPath = "/proc/self/fd/" + std::to_string(output);

  if (ardeno::readLogFile(data, settings, inputPath).ok()) {
    const std::uint32_t samples = data.sampleCount;
    const std::uint32_t channels = data.channelCount;
    if (!ardeno::writeLogFile(data, outputPath).ok()) std::abort();
    if (!ardeno::readLogFile(data, settings, outputPath).ok()) std::abort();
    if (data.sampleCount != samples || data.channelCount != channels) std::abort();
  }
  close(input);
  close(output);
  return 0;
}
