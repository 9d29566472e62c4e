/*
 * Declares each sub-command's entry point. Each takes the arguments that follow the command word
 * on the command line and returns the process exit status, which main returns unchanged; the
 * commands return 2 for usage and option errors. main's kCommands table binds each of these
 * functions to its command word and usage text.
 */
#pragma once

#include <string>
#include <vector>

// Entry points of the sub-commands, one per file in this folder.
namespace ardeno::cli {
int runInfo(const std::vector<std::string>& args);
int runSummary(const std::vector<std::string>& args);
int runExport(const std::vector<std::string>& args);
int runConvert(const std::vector<std::string>& args);
int runPorts(const std::vector<std::string>& args);
int runIdentify(const std::vector<std::string>& args);
int runFrame(const std::vector<std::string>& args);
int runConfig(const std::vector<std::string>& args);
int runDownload(const std::vector<std::string>& args);
int runDelete(const std::vector<std::string>& args);
int runClock(const std::vector<std::string>& args);
int runState(const std::vector<std::string>& args);
int runChannels(const std::vector<std::string>& args);
int runRealtime(const std::vector<std::string>& args);
int runDbConfig(const std::vector<std::string>& args);
int runDbWrite(const std::vector<std::string>& args);
int runService(const std::vector<std::string>& args);
int runInputScaling(const std::vector<std::string>& args);
int runWatch(const std::vector<std::string>& args);
}  // namespace ardeno::cli
