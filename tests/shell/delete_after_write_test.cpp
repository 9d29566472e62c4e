// The delete a setup Write offers ("Show Delete dialogue after SYNC", on by default), in the real
// main window against simulated loggers: the question waits until the "Success!" message is
// closed, and Enter, pressed as a user presses it to close that message, never deletes.
#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "families/alder/alder_pane.h"
#include "families/birch/birch_pane.h"
#include "families/spruce_t8/spruce_t8_pane.h"
#include "shell/dialogs/mode_dialogs.h"
#include "sim/alder_device.h"
#include "sim_frame_fixture.h"

namespace ardeno {
namespace {

// A user who answers whatever window is on top with Enter, once it has been up for a moment. It
// acts from a timer, so a question the program asks in a loop of its own is answered as well.
class EnterPresser : public QObject {
 public:
  explicit EnterPresser(int presses) : remaining_(presses) {
    connect(&poll_, &QTimer::timeout, this, &EnterPresser::look);
    poll_.start(50);
  }
  bool done() const { return remaining_ == 0; }
  // What each Enter went to: the class of the window, and the text of a message dialog.
  QStringList answered;

 private:
  void look() {
    QWidget* top = QApplication::activeModalWidget();
    if (top != shown_) {
      shown_ = top;
      upFor_.start();
      return;
    }
    if (top == nullptr || upFor_.elapsed() < 300) return;
    QString what = QString::fromLatin1(top->metaObject()->className()).remove("ardeno::");
    if (auto* message = qobject_cast<CMsgDlg*>(top)) what += ": " + message->message();
    answered << what;
    shown_ = nullptr;
    QTest::keyClick(top->focusWidget() != nullptr ? top->focusWidget() : top, Qt::Key_Return);
    if (--remaining_ == 0) poll_.stop();
  }

  QTimer poll_;
  QPointer<QWidget> shown_;
  QElapsedTimer upFor_;
  int remaining_;
};

class DeleteAfterWriteFrame : public test::SimulatedLoggerFrame {};

TEST_F(DeleteAfterWriteFrame, EnterTwiceAfterAWriteLeavesTheLogsInTheLogger) {
  struct Case {
    int type;
    int model;
    int paneId;
    const char* success;   // the message dialog's answer to the write
    const char* question;  // the delete question the logger is asked with
  };
  const Case cases[] = {
      {1, 4, kAlderPaneId, "Success!", "CDeleModeDlg"},
      {12, 51, kAlderPaneId, "Succeed to synchronize the configuration to the logger.", "QMessageBox"},
      {17, 80, kSpruceT8PaneId, "Success!", "QMessageBox"},
      {19, 64, kBirchPaneId, "Success!", "QMessageBox"},
  };
  ASSERT_EQ(settings.showDeleteAfterSync, 1) << "the delete is offered by default";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    TearDown();
    sim::DeviceOptions options;
    options.loggerType = c.type;
    options.modelCode = c.model;
    options.serial = "SW00000001";
    auto device = sim::makeDeviceModel(options);
    const auto* logger = dynamic_cast<const sim::AlderDevice*>(device.get());
    ASSERT_NE(logger, nullptr);
    const int stored = logger->alder().autoLogs;
    ASSERT_GT(stored, 0);
    start(std::move(device), c.paneId);
    connectLogger(alder_item::kSerial, "SW00000001");

    // Enter on the write question, then twice more: on "Success!" and on what comes after it.
    EnterPresser user(3);
    QTest::mouseClick(pane()->button(kButtonWrite), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return user.done() && QApplication::activeModalWidget() == nullptr; },
                                30000))
        << user.answered.join(" | ").toStdString();
    ASSERT_EQ(user.answered.size(), 3);
    EXPECT_TRUE(user.answered[0].startsWith("CMsgDlg: ")) << "the write question";
    EXPECT_EQ(user.answered[1].toStdString(), std::string("CMsgDlg: ") + c.success)
        << "nothing opened over the success message";
    EXPECT_EQ(user.answered[2].toStdString(), c.question) << "the delete is still offered once the message is closed";

    // A delete, had one been sent, is answered before the link is free again.
    QTest::qWait(500);
    ASSERT_TRUE(test::waitUntil([&] { return frame->linkState().expectedReply == 0; }));
    EXPECT_EQ(logger->alder().autoLogs, stored);
  }
}

// The questions themselves: Enter on the delete choice and on a Yes/No delete answers "keep".
TEST(DeleteQuestions, EnterNeverChoosesADeletingButton) {
  QtHost host(nullptr);
  test::onNextModal<CDeleModeDlg>([](CDeleModeDlg* dialog) {
    EXPECT_TRUE(dialog->findChild<QPushButton*>("cancel2")->isDefault());
    QTest::keyClick(dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog, Qt::Key_Return);
  });
  EXPECT_EQ(host.chooseDeleteMode(), DeleteMode::Cancel);

  // Even with a deleting button focused, Enter takes the default.
  test::onNextModal<CDeleModeDlg>([](CDeleModeDlg* dialog) {
    auto* automatic = dialog->findChild<QPushButton*>("auto1038");
    automatic->setFocus();
    QTest::keyClick(automatic, Qt::Key_Return);
  });
  EXPECT_EQ(host.chooseDeleteMode(), DeleteMode::Cancel);

  test::onNextModal<QMessageBox>([](QMessageBox* box) {
    QTest::keyClick(box->focusWidget() != nullptr ? box->focusWidget() : box, Qt::Key_Return);
  });
  EXPECT_FALSE(host.askYesNo("Do you want to delete all logs?", "Delete"));
  test::onNextModal<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
  EXPECT_FALSE(host.askYesNo("Do you want to delete all logs?", "Delete"));
}

}  // namespace
}  // namespace ardeno
