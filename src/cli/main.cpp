/*
 * Entry point of ardeno-cli. It answers --version and help itself; otherwise it looks up the first
 * argument in kCommands, passes the remaining arguments to that command's function and returns its
 * status. The same table produces the usage text.
 */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ardeno_version.h"
#include "cli/cli_command.h"
#include "cli/commands.h"

namespace {

using ardeno::cli::CliCommand;

// Each sub-command lives in its own file; this table is the one place that lists them.
const CliCommand kCommands[] = {
    {"help", "help", nullptr},
    {"ports", "ports [--json]", ardeno::cli::runPorts},
    {"identify", "identify [--port P] [--json] [--trace]", ardeno::cli::runIdentify},
    {"frame", "frame identify | frame command CODE --address TEXT", ardeno::cli::runFrame},
    {"config",
     "config read --port P [--json] | config write --port P KEY=VALUE... (name, sampling, logging, "
     "high1..4, low1..4, offset1..8 and the logger family's keys, see docs/cli.md; "
     "ARDENO_MANAGEMENT_PASSWORD unlocks offsets)",
     ardeno::cli::runConfig},
    {"download", "download --port P [--manual]", ardeno::cli::runDownload},
    {"delete", "delete --port P [--manual] [--yes]", ardeno::cli::runDelete},
    {"clock", "clock set --port P", ardeno::cli::runClock},
    {"watch",
     "watch [--ports LIST] [--database] [--clear] [--sync-clock] [--once] [--json] (offloads every logger "
     "plugged in; LIST: paths, port numbers and patterns such as /dev/ttyACM*; defaults from config.ini [Watch])",
     ardeno::cli::runWatch},
    {"state", "state log|standby|stop|reset --port P (loggers of types 7 and 8)", ardeno::cli::runState},
    {"channels",
     "channels read --port P [--json] | channels write --port P KEY=VALUE... (current-low1/2, current-high1/2, "
     "display-low1/2, display-high1/2, unit1..3, mode=COUNT|RATE, multiplier; loggers of type 21)",
     ardeno::cli::runChannels},
    {"realtime", "realtime --port P [--count N] [--save] (without --count: until Ctrl+C)",
     ardeno::cli::runRealtime},
    {"service",
     "service gsm|gprs|gprs-print|calibration read --port P [--json] | service ... write --port P KEY=VALUE... "
     "(gsm: number1..3, interval; gprs: ip, port, apn; gprs-print: text1, text2; calibration: points, stdC.P, "
     "meterC.P; ARDENO_MANAGEMENT_PASSWORD and ARDENO_SERVICE_PASSWORD unlock calibration)",
     ardeno::cli::runService},
    {"input-scaling",
     "input-scaling read --port P [--json] | input-scaling write --port P KEY=VALUE... (inputC, "
     "thermocoupleC, measure-lowC, measure-highC, display-lowC, display-highC, unitC for channels "
     "C = 1..4; type 12, model codes 51 and 53)",
     ardeno::cli::runInputScaling},
    {"db-config", "db-config [--kind 0|1|2|111|default] [--dsn NAME] [--user ID] [--password-stdin]",
     ardeno::cli::runDbConfig},
    {"db-write", "db-write FILE.ardx", ardeno::cli::runDbWrite},
    {"info", "info [--json] FILE.ardx", ardeno::cli::runInfo},
    {"summary", "summary FILE.ardx [--json] [--low L1,L2.. --high H1,H2..] [--activation-energy KJ]",
     ardeno::cli::runSummary},
    {"export",
     "export FILE.ardx [--csv OUT.csv [--excel-comma|--no-excel-comma]] [--xlsx OUT.xlsx] [--xls OUT.xls] "
     "[--pdf OUT.pdf] "
     "[--low L1,L2.. --high H1,H2..] [--bmp OUT.bmp] [--png OUT.png] [--size WxH]",
     ardeno::cli::runExport},
    {"convert", "convert FILE.ardx", ardeno::cli::runConvert},
};

// Prints one usage line per table entry, in table order.
void printUsage(std::FILE* out) {
  std::fprintf(out, "usage: ardeno-cli COMMAND [ARGS]\n\ncommands:\n");
  for (const CliCommand& c : kCommands) std::fprintf(out, "  %s\n", c.usage);
}

}  // namespace

int main(int argc, char** argv) {
  // --version is recognized only as the sole argument.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("ardeno-cli %s\n", ARDENO_VERSION_LINE);
    return 0;
  }
  // With no command the usage goes to stderr with status 2; an explicit help request goes to
  // stdout with status 0.
  if (argc < 2 || std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0) {
    printUsage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  // The program name and the command word are not passed on.
  std::vector<std::string> args(argv + 2, argv + argc);
  for (const CliCommand& c : kCommands) {
    // The "help" entry has no function and is handled above, so it is skipped here.
    if (c.run != nullptr && std::strcmp(c.name, argv[1]) == 0) return c.run(args);
  }
  // An unknown command prints the usage too and exits with status 2.
  std::fprintf(stderr, "ardeno-cli: unknown command '%s'\n", argv[1]);
  printUsage(stderr);
  return 2;
}
