// The Summary pane in the real window against a simulated logger: it follows a download, a query
// and the activation energy set in the Options dialog.
#include <QFile>
#include <QRegularExpression>

#include "logdata/summary/log_summary.h"
#include "logdata/summary/summary_table.h"
#include "shell/dialogs/graph_setup_dlg.h"
#include "shell/panes/summary_pane.h"
#include "sim/hazel_device.h"
#include "sim_frame_fixture.h"
#include "families/hazel/hazel_pane.h"

namespace ardeno {
namespace {

using test::onNextModal;
using test::waitUntil;

// Every test starts with a type-3 simulated logger of 400 logs, served to the shared fixture's
// window.
class SummaryPaneTest : public test::SimulatedLoggerFrame {
 protected:
  void SetUp() override {
    sim::DeviceOptions options;
    options.loggerType = 3;
    options.modelCode = 37;
    options.serial = "HZ00000003";
    options.familyOptions = {{"logs", "400"}, {"per-group", "100"}};
    start(sim::makeHazelDevice(options), kHazelPaneId);
  }

  // Finds the row by its vertical header label and returns column 0. A missing label adds a
  // non-fatal failure and returns an empty string, so the caller's comparison fails as well.
  QString recording(const QString& label) {
    QTableWidget* table = frame->summaryPane()->recordingTable();
    for (int r = 0; r < table->rowCount(); ++r)
      if (table->verticalHeaderItem(r)->text() == label) return table->item(r, 0)->text();
    ADD_FAILURE() << "no line " << label.toStdString();
    return {};
  }

  // Same lookup in the channel table, where the column index is the channel.
  QString channelCell(const QString& label, int channel) {
    QTableWidget* table = frame->summaryPane()->channelTable();
    for (int r = 0; r < table->rowCount(); ++r)
      if (table->verticalHeaderItem(r)->text() == label) return table->item(r, channel)->text();
    ADD_FAILURE() << "no row " << label.toStdString();
    return {};
  }

  // Formats the stamp with the same summaryStampText the pane uses, so the expected text does not
  // depend on the format.
  QString stampShown(std::uint32_t sample) {
    return QString::fromStdString(summaryStampText(frame->data().timeStamps[sample]));
  }
};

TEST_F(SummaryPaneTest, FollowsADownloadAQueryAndTheActivationEnergy) {
  // Before any download there are no samples, and the Summary command is disabled.
  EXPECT_FALSE(frame->action(cmd::kSummary)->isEnabled()) << "no samples yet";
  test::SimulatedLoggerFrame::connectLogger(hazel_item::kSerial, "HZ00000003");
  ASSERT_FALSE(downloadUntil("Succeeded to download all the logs.").empty());
  test::closeAllDialogs();
  ASSERT_EQ(frame->data().sampleCount, 400u);

  ASSERT_TRUE(frame->runCommand(cmd::kSummary));
  ASSERT_NE(frame->summaryPane(), nullptr);
  EXPECT_TRUE(frame->panes().visiblePaneIds().contains(pane::kSummary));
  EXPECT_EQ(frame->panes().findPane(pane::kSummary)->windowTitle(), "Summary");
  EXPECT_EQ(recording("Samples"), "400");
  EXPECT_EQ(recording("First sample"), stampShown(0));
  EXPECT_EQ(recording("Last sample"), stampShown(399));
  EXPECT_EQ(recording("Verdict"), "no limits set") << "a type-3 logger tells no alarm limits";
  QTableWidget* channels = frame->summaryPane()->channelTable();
  ASSERT_EQ(channels->columnCount(), static_cast<int>(frame->data().channelCount));
  EXPECT_EQ(channels->horizontalHeaderItem(0)->text(), "Temp(oC)");
  const QString wholeMkt = channelCell("MKT", 0);
  // Expects an optional minus sign, digits and exactly two decimals, for example "-3.25" or
  // "21.07".
  EXPECT_TRUE(wholeMkt.contains(QRegularExpression("^-?\\d+\\.\\d\\d$"))) << wholeMkt.toStdString();

  // A query narrows the log to samples 100..199; the pane follows it.
  const auto dateOf = [&](std::uint32_t i) {
    // The stamp's first 8 characters are the date and the next 6 the time, each parsed as a
    // number; "20260301101500" gives 20260301 and 101500.
    return std::stoi(std::string(frame->data().timeStamps[i].data(), 8));
  };
  const auto timeOf = [&](std::uint32_t i) {
    return std::stoi(std::string(frame->data().timeStamps[i].data() + 8, 6));
  };
  const QString first = stampShown(100);
  const QString last = stampShown(199);
  // The query ends at sample 200's stamp, yet the test expects 100 samples ending with 199, so the
  // end bound is expected to exclude that sample.
  frame->runQuery({dateOf(100), timeOf(100), dateOf(200), timeOf(200)});
  ASSERT_EQ(frame->data().sampleCount, 100u);
  EXPECT_EQ(recording("Samples"), "100");
  EXPECT_EQ(recording("First sample"), first);
  EXPECT_EQ(recording("Last sample"), last);

  // A larger activation energy weights the warm readings more; OK stores it in config.ini.
  const double before = channelCell("MKT", 0).toDouble();
  onNextModal<CGraphSetupDlg>([](CGraphSetupDlg* dialog) {
    // The dialog opens with 83.144, the value the test expects before any change.
    EXPECT_DOUBLE_EQ(dialog->activationEnergy()->value(), 83.144);
    dialog->activationEnergy()->setValue(2000);  // above the range: the box keeps 1000
    EXPECT_DOUBLE_EQ(dialog->activationEnergy()->value(), 1000.0);
    dialog->activationEnergy()->setValue(150);
    dialog->accept();
  });
  ASSERT_TRUE(frame->runCommand(cmd::kOptions));
  EXPECT_DOUBLE_EQ(settings.activationEnergy, 150.0);
  // The assertion allows the value to stay equal as well as to rise.
  EXPECT_GE(channelCell("MKT", 0).toDouble(), before);
  QFile ini(home.filePath("config.ini"));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  // The ini file is expected to use CRLF line endings under a [Summary] section.
  EXPECT_TRUE(ini.readAll().contains("[Summary]\r\nActivationEnergy=150\r\n"));
}

}  // namespace
}  // namespace ardeno
