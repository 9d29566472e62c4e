#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "fuzz_support.h"
#include "logdata/settings_file.h"

// Writes arbitrary ardeno.ini and config.ini files into a scratch folder and loads them as the
// program does at start; then stores "Show" of section "Offset" into that config.ini and reads it
// back. The first two bytes say how many of the rest belong to ardeno.ini.
namespace {

const std::string& scratchFolder() {
  static const std::string folder = ardeno::fuzz::makeScratchFolder("ardeno-settings-fuzz");
  return folder;
}

void writeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 2) return 0;
  const std::span<const std::uint8_t> rest(bytes + 2, size - 2);
  const std::size_t iniSize = std::min<std::size_t>(bytes[0] | (bytes[1] << 8), rest.size());
  const std::string& folder = scratchFolder();
  writeFile(folder + ardeno::kSettingsFileName, rest.first(iniSize));
  writeFile(folder + ardeno::kProfileFileName, rest.subspan(iniSize));

  ardeno::AppSettings settings = ardeno::loadSettings(folder);
  // The stored data folder may name any place; the write below stays in the scratch folder.
  settings.dataFolder = folder;
  settings.showOffset = settings.showOffset ? 0 : 1;
  if (!ardeno::saveShowOffset(settings).empty()) std::abort();
  if (ardeno::readShowOffset(folder) != settings.showOffset) std::abort();

  const ardeno::SettingsRecord record = ardeno::encodeSettingsRecord(settings);
  ardeno::AppSettings reread;
  ardeno::decodeSettingsRecord(record, reread);
  if (reread.dataFolder != settings.dataFolder.substr(0, reread.dataFolder.size())) std::abort();
  return 0;
}
