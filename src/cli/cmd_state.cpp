/*
 * Sets the work state of a type 7 or 8 logger to log, stop, standby or reset; a type 21 logger
 * only reports its state. runState finds the command in kStates, connects, checks the logger type,
 * asks the controller through the `offered` member pointer whether the request is possible now,
 * then calls the `run` pointer and waits up to 30 seconds for the exchange. The link is closed
 * before the result is judged, and the state the link reports afterwards is printed.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/commands.h"
#include "cli/connected_logger.h"
#include "cli/link_runner.h"

namespace ardeno::cli {

namespace {

// Binds a command word to the controller method that sends it and the controller query that says
// whether it can be sent now.
struct StateCommand {
  const char* name;
  void (LinkController::*run)();
  bool (LinkController::*offered)() const;
  std::uint8_t state;  // the work state the command leaves the logger in
};

// The work-state commands of the loggers that log, stand by and stop on request (types 7 and 8).
constexpr StateCommand kStates[] = {
    {"log", &LinkController::startLogging, &LinkController::canLogOrStop, kWorkStateLog},
    {"stop", &LinkController::stopLogging, &LinkController::canLogOrStop, kWorkStateStop},
    {"standby", &LinkController::standby, &LinkController::canStandby, kWorkStateIdle},
    {"reset", &LinkController::reset, &LinkController::canReset, kWorkStateIdle},
};

// Maps work-state codes 1, 2 and 3 to the command words; any other code prints "unknown".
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

// Type 21 reports its work state but takes no request to change it.
int reportFixedState(const StateCommand& command, std::uint8_t state) {
  std::printf("state: %s\n", stateName(state));
  // Succeeds only when the logger already is in the requested state: "log" while it reports 1
  // returns 0, "stop" then fails.
  if (state == command.state) return 0;
  return fail(std::string("state: logger type 21 takes no work-state request, so it stays in ") +
              stateName(state) + "; download, delete, realtime and clock set work in every state");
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
  if (type == 21) return reportFixedState(*command, session.link().workState);
  if (type != 7 && type != 8)
    return fail("state: logger type " + std::to_string(type) + " has no work state to set");
  // Connecting leaves a logger in standby, so Standby itself is not offered then: it is done.
  if (!(controller.*command->offered)()) {
    // Only standby counts as done when not offered; the state is printed and the status is 0.
    if (command->run != &LinkController::standby) return fail("state: the logger is busy");
    std::printf("state: %s\n", stateName(session.link().workState));
    return 0;
  }
  // Cleared before the request so an outcome left by the configuration read cannot pass for this
  // answer.
  session.link().outcome = ExchangeOutcome::Pending;
  (controller.*command->run)();
  const bool ended = waitForExchange(session, 30);
  const bool lost = linkLost(session);
  // Disconnects before any result check, so every path after the request closes the link.
  controller.disconnect();
  if (lost) return failLostLink("state");
  if (!ended || session.link().outcome == ExchangeOutcome::Pending)
    return fail("state: the logger did not answer");
  // A refusal returns 1 with nothing printed here.
  if (session.link().outcome != ExchangeOutcome::Succeeded) return 1;
  std::printf("state: %s\n", stateName(session.link().workState));
  return 0;
}

}  // namespace ardeno::cli
