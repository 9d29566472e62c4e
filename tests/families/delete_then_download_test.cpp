#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "sim/device_model.h"
#include "stream_session.h"

namespace ardeno {
namespace {

using AnySession = test::StreamSession<sim::DeviceModel>;

struct Ending {
  std::string text;
  ExchangeOutcome outcome;
  bool saved;
  std::int64_t waitedMs;
};

// Downloads and tells how the download ended and how long, on the virtual clock, it took.
Ending downloadOnce(AnySession& s) {
  s.host.dialogTexts.clear();
  const std::int64_t start = s.loop.now();
  s.data->currentFilePath.clear();
  s.downloadAndReadBack();
  return {s.host.dialogTexts.empty() ? "" : s.host.dialogTexts.back(), s.link.outcome,
          !s.data->currentFilePath.empty(), s.loop.now() - start};
}

// A logger that confirmed a delete holds nothing, whatever its configuration said when it was read
// before: the next download in the same session ends as it would on a logger connected empty,
// without waiting for the logs the earlier read announced and without calling the log incomplete.
TEST(DeleteThenDownload, EndsLikeALoggerConnectedEmpty) {
  struct Case {
    int type;
    int model;
  };
  const Case cases[] = {{2, 1}, {3, 38}, {4, 23}, {5, 13}, {16, 39}, {18, 22}, {21, 21}};
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " model " + std::to_string(c.model));
    AnySession empty(sim::makeDeviceModel(test::streamDevice(c.type, c.model, "DL00000001", {{"logs", "0"}})));
    ASSERT_TRUE(empty.connect());
    const Ending expected = downloadOnce(empty);

    AnySession s(sim::makeDeviceModel(test::streamDevice(c.type, c.model, "DL00000001", {{"logs", "300"}})));
    ASSERT_TRUE(s.connect());
    ASSERT_EQ(s.config.storedLogs, 300);
    s.controller->deleteLogs();
    ASSERT_TRUE(s.settle());
    ASSERT_EQ(s.link.outcome, ExchangeOutcome::Succeeded);
    const Ending after = downloadOnce(s);
    EXPECT_EQ(after.text, expected.text);
    EXPECT_EQ(after.outcome, expected.outcome);
    EXPECT_EQ(after.saved, expected.saved);
    EXPECT_FALSE(after.saved);
    EXPECT_LT(after.waitedMs, kDownloadStallMs) << "waited for logs the logger no longer holds";
  }
}

}  // namespace
}  // namespace ardeno
