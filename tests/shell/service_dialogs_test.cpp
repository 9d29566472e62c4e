// The service dialogs on the real main window against simulated loggers: each reads the logger's
// settings, writes edited ones back and shows the logger's answer; the passwords guard calibration.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "gui_helpers.h"
#include "link/service/service_texts.h"
#include "shell/dialogs/service/cali_dlg.h"
#include "shell/dialogs/service/gprs_dlg.h"
#include "shell/dialogs/service/gsm_dlg.h"
#include "shell/dialogs/msg_dlg.h"
#include "shell/dialogs/small_dialogs.h"
#include "shell/host/qt_host.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/main_frame.h"
#include "sim/logger_server.h"

namespace ardeno {
namespace {

// start() is used instead of SetUp, so each test chooses the logger type and model. The dialogs
// are used only once the link is connected and no reply is pending.
class ServiceDialogsTest : public ::testing::Test {
 protected:
  void start(int loggerType, int modelCode) {
    ASSERT_TRUE(home.isValid());
    settings.programFolder = home.path().toStdString() + "/";
    settings.dataFolder = settings.programFolder;
    sim::DeviceOptions logger;
    logger.loggerType = loggerType;
    logger.modelCode = modelCode;
    server = std::make_unique<sim::LoggerServer>(sim::makeDeviceModel(logger));
    server->start();
    FrameOptions options;
    const std::string device = server->path();
    options.portLister = [device] { return std::vector<PortEntry>{{0, device}}; };
    frame = std::make_unique<CMainFrame>(settings, options);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    ASSERT_TRUE(frame->runCommand(cmd::kConnect));
    ASSERT_TRUE(test::waitUntil([&] { return frame->linkState().connected; }));
    ASSERT_TRUE(test::waitUntil([&] { return frame->linkState().expectedReply == 0; }));
  }

  void TearDown() override {
    test::closeAllDialogs();
    frame.reset();
    // server stays null when a test ends before start() has built it.
    if (server) server->stop();
  }

  // Runs an action that ends with a message box (blocking or not) and gives its text; the box is
  // closed as soon as it is up.
  static QString messageAfter(const std::function<void()>& action) {
    // The handler is registered before the action, so a box opened modally inside the action is
    // caught. The wait covers a box that shows later. If no box appears, the text stays empty and
    // the caller's check fails.
    QString text;
    bool seen = false;
    test::onNextModal<QMessageBox>([&](QMessageBox* box) {
      text = box->text();
      seen = true;
      box->done(QMessageBox::Ok);
    });
    action();
    test::waitUntil([&] { return seen; });
    return text;
  }

  // Runs a service command and acts on its dialog while it is open.
  template <typename Dialog>
  void withDialog(int command, std::function<void(Dialog*)> act) {
    // The handler acts, then rejects the dialog so runCommand can return. acted shows that the
    // dialog really opened.
    bool acted = false;
    test::onNextModal<Dialog>([&](Dialog* dialog) {
      act(dialog);
      acted = true;
      dialog->reject();
    });
    ASSERT_TRUE(frame->runCommand(command));
    EXPECT_TRUE(acted);
  }

  static void click(QWidget* dialog, const char* name) {
    // Buttons are found by object name. A failed ASSERT returns only from this helper.
    auto* button = dialog->findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    button->click();
  }

  QTemporaryDir home;
  AppSettings settings;
  std::unique_ptr<sim::LoggerServer> server;
  std::unique_ptr<CMainFrame> frame;
};

TEST_F(ServiceDialogsTest, GsmDialogReadsWritesAndReadsBackTheNumbers) {
  start(7, 1);
  withDialog<CGsmDlg>(cmd::kGsmSetup, [&](CGsmDlg* dialog) {
    click(dialog, "read1068");
    // A read fills the fields from the simulated logger; waiting on the first number shows that
    // the reply arrived.
    ASSERT_TRUE(test::waitUntil([&] { return dialog->phoneEdit(0)->text() == "+15550100"; }));
    EXPECT_EQ(dialog->intervalEdit()->text(), "300");

    // With all three numbers empty, the write is refused.
    for (int i = 0; i < 3; ++i) dialog->phoneEdit(i)->clear();
    EXPECT_EQ(messageAfter([&] { click(dialog, "sync1069"); }), text::kNoPhoneNumber);

    dialog->phoneEdit(1)->setText("+15550199");
    dialog->intervalEdit()->setText("30");
    EXPECT_EQ(messageAfter([&] { click(dialog, "sync1069"); }), text::kGsmSetSucceeded);

    // The interval is cleared so the wait below sees the values from the new read. After writing
    // 30, the read back shows 60.
    dialog->intervalEdit()->clear();
    click(dialog, "read1068");
    ASSERT_TRUE(test::waitUntil([&] { return dialog->intervalEdit()->text() == "60"; }));
    EXPECT_EQ(dialog->phoneEdit(0)->text(), "");
    EXPECT_EQ(dialog->phoneEdit(1)->text(), "+15550199");
  });
}

TEST_F(ServiceDialogsTest, GprsAndPrintDialogsWriteWhatTheyReadBack) {
  start(7, 1);
  withDialog<CGprsDlg>(cmd::kGprsSetup, [&](CGprsDlg* dialog) {
    click(dialog, "read1070");
    ASSERT_TRUE(test::waitUntil([&] { return dialog->ipEdit()->text() == "203.0.113.10"; }));
    EXPECT_EQ(dialog->apnEdit()->text(), "iot.example");
    dialog->ipEdit()->setText("198.51.100.7");
    const QString apn32 = "a-thirty-two-character-apn-name.";
    // Guards the case: the APN must be exactly 32 characters.
    ASSERT_EQ(apn32.size(), 32);
    dialog->apnEdit()->setText(apn32);  // the short form's field, filled
    EXPECT_EQ(messageAfter([&] { click(dialog, "write1071"); }), text::kGprsSetSucceeded);
    // The IP is cleared so the wait can tell that the read back has arrived.
    dialog->ipEdit()->clear();
    click(dialog, "read1070");
    ASSERT_TRUE(test::waitUntil([&] { return dialog->ipEdit()->text() == "198.51.100.7"; }));
    EXPECT_EQ(dialog->apnEdit()->text(), apn32);
  });
  withDialog<CGprsPrintDlg>(cmd::kGprsPrint, [&](CGprsPrintDlg* dialog) {
    click(dialog, "read1000");
    ASSERT_TRUE(test::waitUntil([&] { return dialog->textEdit(1)->text() == "Cold room"; }));
    dialog->textEdit(0)->setText("Freezer 2");
    EXPECT_EQ(messageAfter([&] { click(dialog, "write1076"); }), text::kGprsSetSucceeded);
    dialog->textEdit(0)->clear();
    click(dialog, "read1000");
    ASSERT_TRUE(test::waitUntil([&] { return dialog->textEdit(0)->text() == "Freezer 2"; }));
  });
}

// An entry that does not fit its field is refused with the field's name and limit, and the logger
// keeps what it had: a read afterwards shows the values from before.
TEST_F(ServiceDialogsTest, GsmAndGprsEntriesThatDoNotFitAreRefusedAndNothingIsWritten) {
  start(7, 1);
  withDialog<CGsmDlg>(cmd::kGsmSetup, [&](CGsmDlg* dialog) {
    click(dialog, "read1068");
    ASSERT_TRUE(test::waitUntil([&] { return dialog->intervalEdit()->text() == "300"; }));
    // Too large, empty, text with a unit and hex all get the same refusal.
    for (const char* typed : {"65536", "", "5 min", "0x10"}) {
      SCOPED_TRACE(typed);
      // A phone number is set so the refusal comes from the interval and not from the
      // missing-number check.
      dialog->phoneEdit(1)->setText("+15550199");
      dialog->intervalEdit()->setText(typed);
      EXPECT_EQ(messageAfter([&] { click(dialog, "sync1069"); }),
                "Alarm interval must be a number from 0 to 65535.");
    }
    dialog->phoneEdit(1)->clear();
    // The number typed before was never sent, so the read shows phone 2 still empty.
    click(dialog, "read1068");
    ASSERT_TRUE(test::waitUntil([&] { return dialog->intervalEdit()->text() == "300"; }));
    EXPECT_EQ(dialog->phoneEdit(1)->text(), "");
  });
  withDialog<CGprsDlg>(cmd::kGprsSetup, [&](CGprsDlg* dialog) {
    click(dialog, "read1070");
    ASSERT_TRUE(test::waitUntil([&] { return dialog->ipEdit()->text() == "203.0.113.10"; }));
    struct Case {
      QLineEdit* edit;
      QString typed;
      QString refusal;
    };
    const Case cases[] = {
        {dialog->portEdit(), "65535", "Remote port holds at most 4 bytes; the text typed has 5."},
        {dialog->apnEdit(), QString(41, 'a'), "APN holds at most 32 bytes; the text typed has 41."},
        {dialog->ipEdit(), "203.0.113.100.12", "Remote IP holds at most 15 bytes; the text typed has 16."},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed.toStdString());
      const QString before = c.edit->text();
      c.edit->setText(c.typed);
      EXPECT_EQ(messageAfter([&] { click(dialog, "write1071"); }), c.refusal);
      // The field is restored before the next case, so only one field is wrong at a time.
      c.edit->setText(before);
    }
    // Fifteen characters fill the IP field exactly and are accepted.
    const QString ip15 = "203.0.113.100.1";  // the short form's field, filled
    dialog->ipEdit()->setText(ip15);
    EXPECT_EQ(messageAfter([&] { click(dialog, "write1071"); }), text::kGprsSetSucceeded);
    dialog->ipEdit()->clear();
    click(dialog, "read1070");
    ASSERT_TRUE(test::waitUntil([&] { return dialog->ipEdit()->text() == ip15; }));
    // Port and APN keep the values read at the start.
    EXPECT_EQ(dialog->portEdit()->text(), "5000");
    EXPECT_EQ(dialog->apnEdit()->text(), "iot.example");
  });
}

TEST_F(ServiceDialogsTest, CalibrationAsksEachPasswordOnceAndRefusesAWrongOne) {
  start(5, 2);
  withDialog<CCaliDlg>(cmd::kCalibration, [&](CCaliDlg* dialog) {
    // Queues an answer for the next password prompt; it must be set before each read or sync that
    // asks for a password.
    const auto typePassword = [](const char* password) {
      test::onNextModal<CPasswordDlg>([password](CPasswordDlg* prompt) {
        prompt->passwordEdit()->setText(password);
        prompt->accept();
      });
    };
    typePassword("wrong");
    EXPECT_EQ(messageAfter([&] { dialog->read(); }), text::kInvalidManagementPassword);
    // After the refused management password, the read fills nothing.
    EXPECT_EQ(dialog->channelsEdit()->text(), "");

    typePassword("ZEPHY");
    dialog->read();
    ASSERT_TRUE(test::waitUntil([&] { return dialog->channelsEdit()->text() == "2"; }));
    EXPECT_EQ(dialog->pointsBox()->currentText(), "3");
    EXPECT_EQ(dialog->standardEdit(0, 0)->text(), "0.0");

    typePassword("brumel-typo");
    EXPECT_EQ(messageAfter([&] { dialog->sync(); }), text::kInvalidServicePassword);

    // Points typed as no number, or beyond the logger's tenths, are refused; nothing is written.
    typePassword("brumel");
    // Not a number, a comma decimal, empty, hex and one tenth above the top are all refused.
    // meterEdit(1, 2) is named with 1-based numbers as Channel 02 Point 3.
    for (const char* typed : {"abc", "1,5", "", "0x10", "3276.8"}) {
      SCOPED_TRACE(typed);
      dialog->meterEdit(1, 2)->setText(typed);
      EXPECT_EQ(messageAfter([&] { dialog->sync(); }),
                "Channel 02 Point 3 Meter must be a number from -3276.8 to 3276.7.");
    }
    // The meter gets back a valid value before the real write.
    dialog->meterEdit(1, 2)->setText("0.0");

    dialog->pointsBox()->setCurrentIndex(2);  // 4 points
    dialog->standardEdit(0, 0)->setText("-12.36");
    dialog->meterEdit(1, 4)->setText("2.3");
    // No password is queued: the service password was accepted just above.
    dialog->sync();
    // Success is shown in the host's message dialog, not a QMessageBox, so the wait polls it.
    ASSERT_TRUE(test::waitUntil([&] {
      const CMsgDlg* shown = frame->host().messageDialog();
      return shown != nullptr && shown->message() == "Succeeded adjust maple";
    }));
    frame->host().messageDialog()->close();

    // Both passwords were accepted: neither is asked again in this run.
    dialog->standardEdit(0, 0)->clear();
    dialog->read();
    // The standard is read back with one decimal: -12.36 becomes -12.4.
    ASSERT_TRUE(test::waitUntil([&] { return dialog->standardEdit(0, 0)->text() == "-12.4"; }));  // rounded
    EXPECT_EQ(dialog->meterEdit(1, 4)->text(), "2.3");
    EXPECT_EQ(dialog->pointsBox()->currentText(), "4");
    EXPECT_TRUE(test::visibleWindows<CPasswordDlg>().isEmpty());
  });
}

TEST_F(ServiceDialogsTest, GprsCommandsFollowTheLoggerType) {
  // On this type-5 logger, GSM setup and calibration are enabled and both GPRS commands are
  // disabled.
  start(5, 2);
  frame->updateCommandStates();
  EXPECT_FALSE(frame->action(cmd::kGprsSetup)->isEnabled());
  EXPECT_FALSE(frame->action(cmd::kGprsPrint)->isEnabled());
  EXPECT_TRUE(frame->action(cmd::kGsmSetup)->isEnabled());
  EXPECT_TRUE(frame->action(cmd::kCalibration)->isEnabled());
}

}  // namespace
}  // namespace ardeno
