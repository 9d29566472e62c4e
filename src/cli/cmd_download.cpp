#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/commands.h"
#include "cli/connected_logger.h"
#include "cli/link_runner.h"

namespace ardeno::cli {

int runDownload(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = arguments;
  std::string error;
  const bool manual = takeFlag(args, "--manual");
  const auto port = takePortOption(args, error);
  if (!error.empty()) return fail(error, 2);
  auto settings = loadCliSettings(args, error);
  if (!settings) return fail(error, 2);
  if (!args.empty()) return fail("download: unexpected argument '" + args.front() + "'", 2);

  // --manual answers the Auto/Manu choice that loggers of type 1 offer.
  ScriptedAnswers answers;
  answers.downloadMode = manual ? DownloadMode::Manual : DownloadMode::Auto;
  LinkSession session(*settings, port, answers);
  if (!connectAndReadSetup(session)) return 1;
  if (!session.controller().canDownload()) return fail("download: the logger is busy");
  if (manual && !session.controller().canDownloadManual())
    return fail("download: --manual is for the loggers that keep manual logs (types 1 and 19)");
  if (manual) {
    session.controller().downloadManual();
  } else {
    session.controller().download();
  }
  const bool ended = waitForExchange(session, 600);
  const bool lost = linkLost(session);
  session.controller().disconnect();

  const LogDataSet& data = session.data();
  const std::string result = lastShownText(session);
  // A log counts as downloaded once its file is written; the family sets the path only then.
  if (!data.currentFilePath.empty() && std::filesystem::is_regular_file(data.currentFilePath)) {
    std::printf("saved: %s\nsamples: %u\n", data.currentFilePath.c_str(), data.sampleCount);
    // What arrived is kept, but a script must not take it for the whole log.
    if (lost) return failLostLink("download");
    if (session.link().downloadCut)
      return fail("download: the logger sent more than the download buffer holds");
    if (session.link().downloadIncomplete)
      return fail("download: the saved log is incomplete, not every log of the logger arrived");
    return 0;
  }
  if (lost) return failLostLink("download");
  if (!ended) return fail("download: the logger did not finish within 10 minutes");
  // An empty logger is an answer, not a failure.
  if (result == "No logs." || result == "No MANU logs." || result == "No logs were found.") {
    std::printf("samples: 0\n");
    return 0;
  }
  return fail("download: nothing was saved");
}

}  // namespace ardeno::cli
