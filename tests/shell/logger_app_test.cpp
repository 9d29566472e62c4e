/*
 * Tests the command-line parser against a table of argument lists, then starts CLoggerApp with
 * ARDENO_HOME pointed at a temporary folder. The fixture saves that variable in SetUp and restores
 * or unsets it in TearDown, so each test starts from an empty home. The start-up tests check
 * several things. A start makes the log folder, and the settings and ODBC.INI files it writes are
 * read back by a second instance in the same home. A log named on the command line is opened, a
 * demo start serves a simulated logger, and a bad simulator option stops the start with no frame.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "gui_helpers.h"
#include "store/odbc_settings.h"
#include "logdata/log_file.h"
#include "shell/app/logger_app.h"
#include "shell/frame/main_frame.h"

namespace ardeno {
namespace {

// Options between --demo and a lone "--" go to simArgs, and the first plain word after "--"
// becomes the log file. An unknown option or a second log file sets error.
TEST(CommandLineTest, ReadsTheDemoTheSimulatorOptionsAndOneLogFile) {
  struct Case {
    QStringList arguments;
    bool demo;
    std::vector<std::string> simArgs;
    QString logFile;
    bool error;
  };
  const Case cases[] = {
      {{"ardeno"}, false, {}, "", false},
      {{"ardeno", "a_1.ardx"}, false, {}, "a_1.ardx", false},
      {{"ardeno", "--demo"}, true, {}, "", false},
      {{"ardeno", "--demo", "--type", "1", "--model", "54"},
       true,
       {"--type", "1", "--model", "54"},
       "",
       false},
      {{"ardeno", "--demo", "--type", "9", "--", "a_1.ardx"}, true, {"--type", "9"}, "a_1.ardx", false},
      {{"ardeno", "--verbose"}, false, {}, "", true},
      {{"ardeno", "a_1.ardx", "b_2.ardx"}, false, {}, "a_1.ardx", true},
  };
  for (const Case& c : cases) {
    // Each failure is labelled with the joined arguments of its case, so one failing row of the
    // table can be told apart from the others.
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const StartOptions options = parseCommandLine(c.arguments);
    EXPECT_EQ(!options.error.isEmpty(), c.error);
    // For the error rows only the error flag is checked. Their other fields are left unchecked, so
    // a partly filled logFile there does not matter.
    if (c.error) continue;
    EXPECT_EQ(options.demo, c.demo);
    EXPECT_EQ(options.simArgs, c.simArgs);
    EXPECT_EQ(options.logFile, c.logFile);
  }
}

class LoggerAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    // qgetenv gives an empty array when the variable is unset, so TearDown unsets it in that case
    // instead of setting it to an empty value.
    previousHome = qgetenv("ARDENO_HOME");
    qputenv("ARDENO_HOME", (home.path() + "/").toLocal8Bit());
  }
  void TearDown() override {
    test::closeAllDialogs();
    if (previousHome.isEmpty())
      qunsetenv("ARDENO_HOME");
    else
      qputenv("ARDENO_HOME", previousHome);
  }

  QTemporaryDir home;
  QByteArray previousHome;
};

TEST_F(LoggerAppTest, StartsWithTheLogFolderAndKeepsTheChosenDataFolderAcrossARestart) {
  const QString data = home.filePath("data");
  ASSERT_TRUE(QDir().mkpath(data));
  {
    CLoggerApp app(*qApp);
    ASSERT_TRUE(app.initInstance({}));
    EXPECT_TRUE(QDir(home.filePath("Logfiles")).exists()) << "the log folder is made at start";
    EXPECT_EQ(app.frame()->panes().visiblePaneIds(), QList<int>{132});
    app.settings().dataFolder = data.toStdString() + "/";
    app.settings().baudRate = 115200;
    // An empty string from exitInstance means the save succeeded; any text would be the error.
    EXPECT_TRUE(app.exitInstance().isEmpty());
  }
  QFile ini(home.filePath("ardeno.ini"));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  const QByteArray bytes = ini.readAll();
  // The settings file is a fixed 1024-byte block whatever the settings hold, so only the bytes at
  // known offsets are compared.
  ASSERT_EQ(bytes.size(), 1024);
  EXPECT_EQ(bytes.mid(1, 4), QByteArray("\x00\xC2\x01\x00", 4));

  // A fresh instance on the same home has to read back the data folder and baud rate set before
  // the restart.
  CLoggerApp again(*qApp);
  ASSERT_TRUE(again.initInstance({}));
  EXPECT_EQ(again.settings().dataFolder, data.toStdString() + "/");
  EXPECT_EQ(again.settings().baudRate, 115200);
  // The second start makes Logfiles under the chosen data folder, not under home.
  EXPECT_TRUE(QDir(data + "/Logfiles").exists());
}

TEST_F(LoggerAppTest, FirstStartWritesTheDefaultDatabaseSettingsAndLaterStartsKeepThem) {
  {
    CLoggerApp app(*qApp);
    ASSERT_TRUE(app.initInstance({}));
  }
  const auto ini = readOdbcIni(home.path().toStdString() + "/");
  ASSERT_TRUE(ini) << "ODBC.INI is written at first start";
  EXPECT_EQ(ini->kind, kOdbcKindDefault);
  // The default written at first start is replaced here with a data-source entry; an empty result
  // means the write succeeded.
  ASSERT_EQ(writeOdbcIni(home.path().toStdString() + "/", {kOdbcKindDataSource, "plant", "u", "p"}), "");
  CLoggerApp again(*qApp);
  ASSERT_TRUE(again.initInstance({}));
  // The second start must keep the user's entry rather than write the default again.
  EXPECT_EQ(readOdbcIni(home.path().toStdString() + "/")->dataSource, "plant");
}

TEST_F(LoggerAppTest, OpensTheLogNamedOnTheCommandLine) {
  CLoggerApp app(*qApp);
  ASSERT_TRUE(app.initInstance(parseCommandLine({"ardeno", ARDENO_TEST_DATA "/demo_th.ardx"})));
  EXPECT_EQ(app.frame()->windowTitle(), "demo_th.ardx - Ardeno");
  EXPECT_EQ(app.frame()->data().sampleCount, 144u);
}

TEST_F(LoggerAppTest, DemoServesASimulatedLoggerThatConnectFinds) {
  CLoggerApp app(*qApp);
  StartOptions options;
  options.demo = true;
  ASSERT_TRUE(app.initInstance(options));
  CMainFrame* frame = app.frame();
  ASSERT_TRUE(frame->runCommand(32771));
  // The timeout is twice the default of waitUntil, because the demo link has to connect and
  // identify the simulated logger before the check holds.
  ASSERT_TRUE(test::waitUntil([&] { return frame->linkState().connected; }, 30000));
  EXPECT_EQ(frame->linkState().loggerType, 1);
}

// A non-numeric --type makes initInstance fail before any window is built, so frame() stays null.
TEST_F(LoggerAppTest, ABadDemoOptionStopsTheStart) {
  CLoggerApp app(*qApp);
  StartOptions options;
  options.demo = true;
  options.simArgs = {"--type", "no-number"};
  EXPECT_FALSE(app.initInstance(options));
  EXPECT_EQ(app.frame(), nullptr);
}

}  // namespace
}  // namespace ardeno
