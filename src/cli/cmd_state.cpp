#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/commands.h"
#include "cli/connected_logger.h"
#include "cli/link_runner.h"

namespace ardeno::cli {

namespace {

struct StateCommand {
  const char* name;
  void (LinkController::*run)();
  bool (LinkController::*offered)() const;
};

// The work-state commands of the loggers that log, stand by and stop on request (types 7 and 8).
constexpr StateCommand kStates[] = {
    {"log", &LinkController::startLogging, &LinkController::canLogOrStop},
    {"stop", &LinkController::stopLogging, &LinkController::canLogOrStop},
    {"standby", &LinkController::standby, &LinkController::canStandby},
    {"reset", &LinkController::reset, &LinkController::canReset},
};

const char* stateName(std::uint8_t state) {
  switch (state) {
    case 1:
      return "log";
    case 2:
      return "standby";
    case 3:
      return "stop";
    default:
      return "unknown";
  }
}

}  // namespace

int runState(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = arguments;
  const StateCommand* command = nullptr;
  if (!args.empty())
    for (const StateCommand& c : kStates)
      if (args[0] == c.name) command = &c;
  if (command == nullptr) return fail("state: use 'state log|standby|stop|reset --port P'", 2);
  args.erase(args.begin());
  std::string error;
  const auto port = takePortOption(args, error);
  if (!error.empty()) return fail(error, 2);
  auto settings = loadCliSettings(args, error);
  if (!settings) return fail(error, 2);
  if (!args.empty()) return fail("state: unexpected argument '" + args.front() + "'", 2);

  LinkSession session(*settings, port);
  if (!connectAndReadSetup(session)) return 1;
  LinkController& controller = session.controller();
  const int type = session.link().loggerType;
  if (type != 7 && type != 8)
    return fail("state: logger type " + std::to_string(type) + " has no work state to set");
  // Connecting leaves a logger in standby, so Standby itself is not offered then: it is done.
  if (!(controller.*command->offered)()) {
    if (command->run != &LinkController::standby) return fail("state: the logger is busy");
    std::printf("state: %s\n", stateName(session.link().workState));
    return 0;
  }
  session.link().outcome = ExchangeOutcome::Pending;
  (controller.*command->run)();
  const bool ended = waitForExchange(session, 30);
  const bool lost = linkLost(session);
  controller.disconnect();
  if (lost) return failLostLink("state");
  if (!ended || session.link().outcome == ExchangeOutcome::Pending)
    return fail("state: the logger did not answer");
  if (session.link().outcome != ExchangeOutcome::Succeeded) return 1;
  std::printf("state: %s\n", stateName(session.link().workState));
  return 0;
}

}  // namespace ardeno::cli
