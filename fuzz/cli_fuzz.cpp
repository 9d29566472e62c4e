#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "fuzz_support.h"
#include "link/port_discovery.h"
#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"
#include "logdata/log_file.h"
#include "odbc_leaks.h"

// Runs ardeno-cli's sub-commands on argument vectors from the input: one argument a line, the
// first naming the command. No logger is there: every command that talks to one gets a port that
// does not exist, so it fails at its connect. The working folder is a scratch folder holding one
// log, "log.ardx", for the commands that read logs (info, export, convert, db-write); arguments
// that could name a path outside it (any '/') are not run, nor the legacy .xls export (LibreOffice
// makes it, taking seconds a run). Settings and the driver manager's
// configuration are read from the scratch folder too.
namespace {

using namespace ardeno;

using Command = int (*)(const std::vector<std::string>&);
struct NamedCommand {
  const char* name;
  Command run;
  bool talksToLogger;
};

constexpr NamedCommand kCommands[] = {
    {"ports", cli::runPorts, false},
    {"identify", cli::runIdentify, true},
    {"frame", cli::runFrame, false},
    {"config", cli::runConfig, true},
    {"download", cli::runDownload, true},
    {"delete", cli::runDelete, true},
    {"clock", cli::runClock, true},
    {"state", cli::runState, true},
    {"channels", cli::runChannels, true},
    {"realtime", cli::runRealtime, true},
    {"service", cli::runService, true},
    {"input-scaling", cli::runInputScaling, true},
    {"db-config", cli::runDbConfig, false},
    {"db-write", cli::runDbWrite, false},
    {"info", cli::runInfo, false},
    {"export", cli::runExport, false},
    {"convert", cli::runConvert, false},
};

constexpr const char* kLogName = "log.ardx";

const std::string& scratchFolder() {
  static const std::string folder = fuzz::makeScratchFolder("ardeno-cli-fuzz");
  return folder;
}

std::string homeFolder() {
  return scratchFolder() + "home/";
}

// A two-channel log of a few samples, as a download saves it.
void writeSampleLog() {
  auto data = std::make_unique<LogDataSet>();
  std::snprintf(data->loggerName.data(), data->loggerName.size(), "Cold room");
  std::snprintf(data->serialNumber.data(), data->serialNumber.size(), "AL00012345");
  std::memcpy(data->firmwareText.data(), "V1.02", 5);
  data->modelCode = 4;
  data->channelCount = data->shownChannelCount = 2;
  data->channelShown = {1, 1};
  data->channelKind = {0, 1};
  data->channelDecimals = {1, 1};
  data->channelUnit = {"oC", "%RH"};
  data->channelLabel = data->channelUnit;
  data->sampleCount = 3;
  const char* stamps[] = {"20260314235800", "20260314235900", "20260315000000"};
  for (std::uint32_t i = 0; i < data->sampleCount; ++i) {
    std::memcpy(data->timeStamps[i].data(), stamps[i], kStampLength);
    data->sampleValues[i] = {21.3f + static_cast<float>(i), 55.0f - static_cast<float>(i)};
  }
  if (!writeLogFile(*data, scratchFolder() + kLogName).ok()) std::abort();
}

// Everything but the sample log goes after a run, so each input starts from the same folder.
void resetScratch() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(scratchFolder(), error))
    if (entry.path().filename() != kLogName) std::filesystem::remove_all(entry.path(), error);
  std::filesystem::create_directories(homeFolder(), error);
}

std::vector<std::string> argumentsOf(std::string_view text) {
  std::vector<std::string> args;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    args.emplace_back(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The commands that talk to a logger try the port of the settings first (no settings file is
  // there, so the default port) and then the one given: never run this where that port exists.
  const std::string storedPort = devicePathOfPort(AppSettings{}.comPort);
  if (std::filesystem::exists(storedPort)) {
    std::fprintf(stderr, "cli_fuzz: %s is there; run this target where it is not\n", storedPort.c_str());
    std::exit(1);
  }
  if (::chdir(scratchFolder().c_str()) != 0) std::abort();
  ::setenv("ARDENO_HOME", homeFolder().c_str(), 1);
  ::setenv("ODBCSYSINI", homeFolder().c_str(), 1);
  ::setenv("ODBCINI", (homeFolder() + "odbc.ini").c_str(), 1);
  fuzz::keepOdbcLibrariesLoaded();
  ::unsetenv("ARDENO_MANAGEMENT_PASSWORD");
  ::unsetenv("ARDENO_SERVICE_PASSWORD");
  // Passwords and answers read from the terminal meet an empty input; what the commands print
  // is not looked at.
  if (!std::freopen("/dev/null", "r", stdin) || !std::freopen("/dev/null", "w", stdout)) std::abort();
  writeSampleLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::vector<std::string> args = argumentsOf({reinterpret_cast<const char*>(bytes), size});
  if (args.empty()) return -1;
  const NamedCommand* command =
      std::find_if(std::begin(kCommands), std::end(kCommands), [&](const NamedCommand& c) { return args[0] == c.name; });
  if (command == std::end(kCommands)) return -1;
  args.erase(args.begin());
  for (const std::string& arg : args)
    if (arg.find('/') != std::string::npos || arg == "--port" || arg == "--xls") return -1;
  if (command->talksToLogger) {
    // The port goes last; an option there would take it as its value.
    if (!args.empty() && args.back().rfind("--", 0) == 0) return -1;
    args.insert(args.end(), {"--port", scratchFolder() + "no-logger"});
  }
  resetScratch();
  command->run(args);
  return 0;
}
