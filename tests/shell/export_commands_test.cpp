/*
 * Drives the Save To Excel and Save To PDF commands of a real main window end to end. ModalScript
 * polls every 20 ms for the active modal widget, answers file dialogs, replace questions, outcome
 * boxes and message dialogs as scripted, and records what each one showed. It also counts chart
 * repaints while the progress dialog is up. ExportCommandsTest builds a fresh frame over a
 * temporary folder with no serial ports listed, and loadLog puts a generated log straight into the
 * frame's data. Each test creates its ModalScript before running the command, because the
 * command's dialogs block inside runCommand and only the polling timer can answer them.
 */
#include <gtest/gtest.h>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "../export/export_readers.h"
#include "display/export/export_texts.h"
#include "gui_helpers.h"
#include "shell/dialogs/file_output_progress_dlg.h"
#include "shell/dialogs/msg_dlg.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/main_frame.h"
#include "shell/view/logger_view.h"

// Failures show texts, not their characters' bytes.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace ardeno {
namespace {

using test_support::makeLog;
using test_support::readWorkbook;
using test_support::runTool;

// Answers the modal windows of an export as a user would, and notes what they showed.
class ModalScript : public QObject {
 public:
  QString fileName;  // typed into the file dialog
  int filter = 1;    // chosen in the file dialog, 1-based
  // The answer to the replace question: Yes when true, No when false.
  bool replace = true;

  // Title and filters of the last file dialog seen; an earlier dialog's values are overwritten.
  QString dialogTitle;
  QStringList dialogFilters;
  // Texts of the message boxes named replaceQuestion, in the order they came up.
  QStringList questions;
  QStringList messages;  // outcome boxes and the message dialog
  // Informative text of the last outcome box; each new box overwrites it.
  QString detail;
  // The file field of the progress dialog at the last tick that saw it.
  QString progressFile;
  QList<int> progressValues;  // bar positions seen while the progress dialog was up
  // Paint events on the chart view counted while the last tick saw the progress dialog.
  int paintsDuringExport = 0;

  // Filters the chart view's events and starts polling at once. Polling lasts as long as the
  // script, so one script answers every modal window of a command.
  explicit ModalScript(CMainFrame* frame) : frame_(frame) {
    frame->chartView()->installEventFilter(this);
    connect(&poll_, &QTimer::timeout, this, &ModalScript::step);
    poll_.start(20);
  }

 protected:
  // Returning false lets each paint go on; the filter only counts.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && progressUp_) ++paintsDuringExport;
    return false;
  }

 private:
  void step() {
    QWidget* modal = QApplication::activeModalWidget();
    // Cleared on every tick, so progressUp_ is true only from a tick that saw the progress dialog
    // until the next tick.
    progressUp_ = false;
    if (auto* progress = qobject_cast<CFileOutputProgressDlg*>(modal)) {
      progressUp_ = true;
      progressFile = progress->fileField()->text();
      // Appends only when the bar's value changes, so progressValues lists distinct positions in
      // the order seen; the worker test checks they never go down.
      if (progressValues.isEmpty() || progressValues.back() != progress->bar()->value())
        progressValues.append(progress->bar()->value());
      frame_->chartView()->update();  // the window is asked to repaint while the worker runs
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      dialogTitle = dialog->windowTitle();
      dialogFilters = dialog->nameFilters();
      // With no name scripted, the dialog is cancelled and the command ends there.
      if (fileName.isEmpty()) {
        static_cast<QDialog*>(dialog)->reject();
        return;
      }
      // filter is 1-based, so filter 3 selects the third name filter, the xlsx one.
      dialog->selectNameFilter(dialogFilters.value(filter - 1));
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText(fileName);
      static_cast<QDialog*>(dialog)->accept();
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      // The object name separates the replace question from outcome boxes, which are accepted and
      // noted in messages.
      if (box->objectName() == "replaceQuestion") {
        questions.append(box->text());
        box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
      } else {
        messages.append(box->text());
        detail = box->informativeText();
        box->accept();
      }
    } else if (auto* message = qobject_cast<CMsgDlg*>(modal)) {
      messages.append(message->message());
      message->accept();
    }
  }

  // The frame being exported from; the script does not own it.
  CMainFrame* frame_;
  QTimer poll_;
  bool progressUp_ = false;
};

class ExportCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    // Program and data folders both point at the temporary folder, with a trailing slash, so
    // everything the frame writes there is removed with it.
    settings.programFolder = home.path().toStdString() + "/";
    settings.dataFolder = settings.programFolder;
    FrameOptions options;
    // Lists no serial ports, so the frame starts without a logger.
    options.portLister = [] { return std::vector<PortEntry>{}; };
    frame = std::make_unique<CMainFrame>(settings, options);
    frame->resize(1000, 700);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  }
  void TearDown() override {
    // Closes any dialog left open before the frame is destroyed.
    test::closeAllDialogs();
    frame.reset();
  }

  // Assigning data directly does not update the actions, so updateCommandStates runs next; the
  // first test shows the export actions switching on only after this.
  void loadLog(std::uint32_t samples, std::uint32_t channels) {
    frame->data() = makeLog(samples, channels);
    frame->updateCommandStates();
  }

  // Absolute path of a name inside the temporary folder.
  QString file(const QString& name) const { return home.filePath(name); }

  QTemporaryDir home;
  AppSettings settings;
  std::unique_ptr<CMainFrame> frame;
};

TEST_F(ExportCommandsTest, CommandsNeedSamplesAndAnswerTheirKeys) {
  frame->updateCommandStates();
  EXPECT_FALSE(frame->action(cmd::kSaveToExcel)->isEnabled());
  EXPECT_FALSE(frame->action(cmd::kSaveToPdf)->isEnabled());
  loadLog(5, 2);
  EXPECT_TRUE(frame->action(cmd::kSaveToExcel)->isEnabled());
  EXPECT_TRUE(frame->action(cmd::kSaveToPdf)->isEnabled());

  ModalScript script(frame.get());  // no name typed: each dialog is cancelled
  frame->activateWindow();
  // The frame must be the active window for the Ctrl+E and Ctrl+T shortcuts to reach it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  QTest::keyClick(frame.get(), Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(script.dialogTitle, "Save To Excel");
  EXPECT_EQ(script.dialogFilters,
            (QStringList{"csv File(*.csv)", "Excel File(*.xls)", "Excel Workbook File(*.xlsx)"}));
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  QTest::keyClick(frame.get(), Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(script.dialogTitle, "Save To PDF");
  EXPECT_EQ(script.dialogFilters, QStringList{"pdf(*.pdf)"});
  // Cancelling either dialog shows no message at all.
  EXPECT_TRUE(script.messages.isEmpty());
}

// The name rules of Save To Excel as the user meets them in the file dialog.
TEST_F(ExportCommandsTest, SaveToExcelNameRulesThroughTheFileDialog) {
  loadLog(3, 2);
  struct Case {
    const char* typed;
    int filter;
    const char* written;  // nullptr: nothing is written and nothing said
  };
  // Worked rules: "report" under the csv filter becomes report.csv, and "data.txt" becomes
  // data.txt.csv. "data.XLSX" and "sheet.CSV" keep a recognised extension in any case, whatever
  // filter is chosen. A bare ".csv" or ".xlsx" writes nothing and shows nothing.
  const Case cases[] = {
      {"report", 1, "report.csv"},   {"data.txt", 1, "data.txt.csv"}, {"book", 3, "book.xlsx"},
      {"data.XLSX", 1, "data.XLSX"}, {"sheet.CSV", 3, "sheet.CSV"},   {".csv", 1, nullptr},
      {".xlsx", 3, nullptr},
  };
  for (const Case& c : cases) {
    // Hidden is included so that a file named ".csv" would show up as a change.
    const QStringList filesBefore = QDir(home.path()).entryList(QDir::Files | QDir::Hidden);
    ModalScript script(frame.get());
    script.fileName = file(c.typed);
    script.filter = c.filter;
    ASSERT_TRUE(frame->runCommand(cmd::kSaveToExcel)) << c.typed;
    if (c.written == nullptr) {
      EXPECT_TRUE(script.messages.isEmpty()) << c.typed;
      EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), filesBefore) << c.typed;
      continue;
    }
    // The success message quotes the final path, with the extension the rules gave it.
    EXPECT_EQ(script.messages, QStringList{QString("Save logs to %1 successfully!").arg(file(c.written))})
        << c.typed;
    EXPECT_TRUE(QFile::exists(file(c.written))) << c.typed;
  }
  const std::string csv = test_support::readBytes(file("report.csv").toStdString());
  // The first 26 bytes are exactly the first CSV row, ending in CR LF.
  EXPECT_EQ(csv.substr(0, 26), "Logger Name:,Cold Room 1\r\n");
  const auto book = readWorkbook(file("book.xlsx").toStdString());
  ASSERT_TRUE(book.is_object());
  // For the 3-sample log the data sheet holds 7 rows.
  EXPECT_EQ(test_support::dataSheets(book)[0]["rows"].size(), 7u);
}

TEST_F(ExportCommandsTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  loadLog(3, 1);
  const QString path = file("log.csv");
  test_support::writeBytes(path.toStdString(), "earlier");
  {
    ModalScript script(frame.get());
    script.fileName = path;
    script.replace = false;
    ASSERT_TRUE(frame->runCommand(cmd::kSaveToExcel));
    EXPECT_EQ(script.questions, QStringList{path + " already exists.\nDo you want to replace it?"});
    EXPECT_TRUE(script.messages.isEmpty());
    EXPECT_EQ(test_support::readBytes(path.toStdString()), "earlier");
  }
  ModalScript script(frame.get());
  // The replace question is asked for the name after the extension is added, and with replace left
  // at true the file is overwritten.
  script.fileName = file("log");  // the name rule makes it log.csv: asked about all the same
  ASSERT_TRUE(frame->runCommand(cmd::kSaveToExcel));
  EXPECT_EQ(script.questions.size(), 1);
  EXPECT_NE(test_support::readBytes(path.toStdString()), "earlier");
}

TEST_F(ExportCommandsTest, FailuresAreReported) {
  loadLog(3, 1);
  {
    ModalScript script(frame.get());
    // The folder does not exist, so the file cannot be created.
    script.fileName = file("missing-folder/log.csv");
    ASSERT_TRUE(frame->runCommand(cmd::kSaveToExcel));
    // The message dialog does not block the command; it comes up right after.
    EXPECT_TRUE(test::waitUntil([&script] { return !script.messages.isEmpty(); }, 5000));
    ASSERT_EQ(script.messages.size(), 1);
    EXPECT_TRUE(script.messages[0].startsWith("Failed to save to excel file.\nCannot create the file "))
        << script.messages[0].toStdString();
    EXPECT_TRUE(script.messages[0].endsWith("log.csv: No such file or directory"))
        << script.messages[0].toStdString();
  }
  {
    // The legacy workbook needs LibreOffice; without it the export fails as the Part says.
    const QByteArray path = qgetenv("PATH");
    // With PATH reduced to the empty temporary folder, soffice cannot be found. PATH is restored
    // right after the command so later steps are unaffected.
    qputenv("PATH", home.path().toLocal8Bit());
    ModalScript script(frame.get());
    script.fileName = file("log");
    script.filter = 2;
    ASSERT_TRUE(frame->runCommand(cmd::kSaveToExcel));
    qputenv("PATH", path);
    EXPECT_EQ(script.messages, QStringList{QString("Save logs to %1 Failed!").arg(file("log.xls"))});
    // The informative text names soffice, and no partial .xls is left behind.
    EXPECT_TRUE(script.detail.contains("soffice")) << script.detail.toStdString();
    EXPECT_FALSE(QFile::exists(file("log.xls")));
  }
  {
    ModalScript script(frame.get());
    script.fileName = file("missing-folder/report");
    ASSERT_TRUE(frame->runCommand(cmd::kSaveToPdf));
    // The PDF failure is already shown when runCommand returns, unlike the Excel failure above.
    ASSERT_EQ(script.messages.size(), 1);
    EXPECT_TRUE(script.messages[0].startsWith("Error: ")) << script.messages[0].toStdString();
  }
}

TEST_F(ExportCommandsTest, SaveToPdfAppendsTheExtensionAndSaysSuccess) {
  loadLog(120, 2);
  {
    ModalScript script(frame.get());
    script.fileName = file("report");
    ASSERT_TRUE(frame->runCommand(cmd::kSaveToPdf));
    EXPECT_EQ(script.messages, QStringList{"Success!"});
    // No progress dialog is left visible after the success message.
    EXPECT_TRUE(test::visibleWindows<CFileOutputProgressDlg>().isEmpty());
    const std::string text = test_support::pdfText(file("report.pdf").toStdString(), 2);
    EXPECT_NE(text.find("ColdRoom1"), std::string::npos) << text;
  }

  ModalScript again(frame.get());
  // An upper-case .PDF counts as the extension, so nothing is appended.
  again.fileName = file("Report.PDF");
  ASSERT_TRUE(frame->runCommand(cmd::kSaveToPdf));
  EXPECT_EQ(again.messages, QStringList{"Success!"});
  EXPECT_TRUE(QFile::exists(file("Report.PDF")));
  EXPECT_FALSE(QFile::exists(file("Report.PDF.pdf")));
}

// A whole log (140000 samples, 8 channels): the progress dialog moves, the window repaints while
// the worker writes, and a change to the data set meanwhile does not reach the file.
TEST_F(ExportCommandsTest, WholeLogOnTheWorkerWithTheProgressDialog) {
  loadLog(kMaxSamples, 8);
  // Captured before the export; the file must end up holding this value, not the one written
  // later.
  const float lastValue = frame->data().sampleValues[kMaxSamples - 1][0];
  ModalScript script(frame.get());
  script.fileName = file("whole.xlsx");
  QTimer change;
  // Once the progress dialog is visible, this overwrites the last sample's first channel once and
  // stops. It shows that a change made during the export reaches memory but not the file.
  QObject::connect(&change, &QTimer::timeout, [&] {
    if (test::visibleWindows<CFileOutputProgressDlg>().isEmpty()) return;
    frame->data().sampleValues[kMaxSamples - 1][0] = 999.0f;  // as a realtime reading would
    change.stop();
  });
  change.start(10);
  ASSERT_TRUE(frame->runCommand(cmd::kSaveToExcel));
  EXPECT_EQ(script.messages, QStringList{QString("Save logs to %1 successfully!").arg(file("whole.xlsx"))});
  EXPECT_EQ(frame->data().sampleValues[kMaxSamples - 1][0], 999.0f) << "the change was made while exporting";
  // At least three distinct bar positions were seen, in non-decreasing order.
  EXPECT_GE(script.progressValues.size(), 3) << "the bar moved";
  EXPECT_TRUE(std::is_sorted(script.progressValues.begin(), script.progressValues.end()));
  EXPECT_GT(script.paintsDuringExport, 0) << "the window repainted while the worker ran";
  EXPECT_EQ(script.progressFile, file("whole.xlsx"));
  EXPECT_TRUE(test::visibleWindows<CFileOutputProgressDlg>().isEmpty()) << "the progress dialog closed";

  // The last value cell, read straight from the XML of the data sheet, which follows the Summary
  // sheet (openpyxl would take minutes here).
  const auto cell = runTool({"/usr/bin/python3", "-c",
                             "import re, sys, zipfile\n"
                             "xml = zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet2.xml').decode()\n"
                             "print(re.search(r'<c r=\"D140004\"[^>]*><v>([^<]*)</v>', xml).group(1))",
                             file("whole.xlsx").toStdString()});
  // re.search returns None when the cell is absent, so .group fails and the status is non-zero.
  ASSERT_EQ(cell.status, 0);
  // Cell D140004 must match the value captured before the change, as formatted by exportedNumber.
  EXPECT_DOUBLE_EQ(std::stod(cell.out), exportedNumber(lastValue, 1));
}

}  // namespace
}  // namespace ardeno
