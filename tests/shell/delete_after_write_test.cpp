// The delete a setup Write offers ("Show Delete dialogue after SYNC", on by default), in the real
// main window against simulated loggers: the question waits until the "Success!" message is
// closed, and Enter, pressed as a user presses it to close that message, never deletes.
#include <gtest/gtest.h>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "families/alder/alder_pane.h"
#include "families/birch/birch_pane.h"
#include "families/spruce_t8/spruce_t8_pane.h"
#include "shell/dialogs/mode_dialogs.h"
#include "sim/alder_device.h"
#include "sim_frame_fixture.h"

namespace ardeno {
namespace {

class DeleteAfterWriteFrame : public test::SimulatedLoggerFrame {
 protected:
  // Enter as the keyboard delivers it: to the focus of the window on top.
  static void pressEnter() {
    QWidget* top = QApplication::activeModalWidget();
    ASSERT_NE(top, nullptr) << "no window to take the key";
    QWidget* focus = top->focusWidget() != nullptr ? top->focusWidget() : top;
    QTest::keyClick(focus, Qt::Key_Return);
  }
};

TEST_F(DeleteAfterWriteFrame, EnterTwiceAfterAWriteLeavesTheLogsInTheLogger) {
  struct Case {
    int type;
    int model;
    int paneId;
    const char* question;  // the class of the delete question the logger is asked with
  };
  const Case cases[] = {
      {1, 4, kAlderPaneId, "ardeno::CDeleModeDlg"},
      {12, 51, kAlderPaneId, "QMessageBox"},
      {17, 80, kSpruceT8PaneId, "QMessageBox"},
      {19, 64, kBirchPaneId, "QMessageBox"},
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

    test::onNextModal<CMsgDlg>([](CMsgDlg* question) { question->okButton()->click(); });
    QTest::mouseClick(pane()->button(kButtonWrite), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return messageText() == "Success!"; })) << messageText().toStdString();
    CMsgDlg* success = frame->host().messageDialog();
    ASSERT_TRUE(success->buttonsEnabled());
    // Nothing opens over the success message while it is up.
    QTest::qWait(300);
    EXPECT_EQ(QApplication::activeModalWidget(), success);

    pressEnter();
    ASSERT_TRUE(test::waitUntil([&] {
      QWidget* top = QApplication::activeModalWidget();
      return top != nullptr && top != success;
    })) << "the delete is still offered once the message is closed";
    QWidget* question = QApplication::activeModalWidget();
    EXPECT_EQ(frame->host().messageDialog(), nullptr) << "the success message is closed";
    EXPECT_STREQ(question->metaObject()->className(), c.question);
    pressEnter();
    ASSERT_TRUE(test::waitUntil([&] { return QApplication::activeModalWidget() == nullptr; }));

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
