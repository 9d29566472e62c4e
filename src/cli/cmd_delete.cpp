#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/commands.h"
#include "cli/connected_logger.h"
#include "cli/link_runner.h"
#include "link/link_texts.h"

namespace ardeno::cli {

int runDelete(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = arguments;
  std::string error;
  const bool manual = takeFlag(args, "--manual");
  const bool yes = takeFlag(args, "--yes");
  const auto port = takePortOption(args, error);
  if (!error.empty()) return fail(error, 2);
  auto settings = loadCliSettings(args, error);
  if (!settings) return fail(error, 2);
  if (!args.empty()) return fail("delete: unexpected argument '" + args.front() + "'", 2);

  // Deleting cannot be undone: without --yes the question is asked on the terminal, and a run
  // without a terminal deletes nothing. Once confirmed, the link's own questions are answered.
  TerminalHost asker;
  if (!yes && !asker.askYesNo(text::kDeleteAllQuestion, text::kDeleteCaption))
    return fail("delete: not confirmed (use --yes to delete without asking)");
  ScriptedAnswers answers;
  answers.yesNo = true;
  answers.deleteMode = manual ? DeleteMode::Manual : DeleteMode::Auto;
  LinkSession session(*settings, port, answers);
  if (!connectAndReadSetup(session)) return 1;
  if (!session.controller().canDelete()) return fail("delete: the logger is busy");
  if (manual && !session.controller().canDeleteManual())
    return fail("delete: --manual is for the loggers that keep manual logs (types 1 and 19)");
  session.link().outcome = ExchangeOutcome::Pending;
  if (manual) {
    session.controller().deleteManual();
  } else {
    session.controller().deleteLogs();
  }
  // The automatic-log delete is repeated until the logger answers; give it a minute.
  const bool ended = waitForExchange(session, 60);
  const bool lost = linkLost(session);
  session.controller().disconnect();
  if (lost) return failLostLink("delete");
  if (!ended) return fail("delete: the logger did not answer");
  return session.link().outcome == ExchangeOutcome::Succeeded ? 0 : 1;
}

}  // namespace ardeno::cli
