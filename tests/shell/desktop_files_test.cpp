// The desktop entry and the file type, checked with the freedesktop tools a desktop uses.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The desktop entry, MIME description and icon live two directories above the test data folder.
const QString kDataDir = QStringLiteral(ARDENO_TEST_DATA "/../../data");

// Returns an empty string when the file cannot be opened, so the contains checks then fail instead
// of erroring.
QString readText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The MIME description is copied into a temporary share tree and compiled there, so the system
// database is never touched. The desktop entry's keys are matched together with their surrounding
// newlines, so each one must be a whole line.
TEST(DesktopFilesTest, MimeTypeClaimsArdxFilesAndTheDesktopEntryOpensIt) {
  const QString tool = QStandardPaths::findExecutable("update-mime-database");
  if (tool.isEmpty()) GTEST_SKIP() << "update-mime-database (shared-mime-info) is not installed";
  QTemporaryDir share;
  ASSERT_TRUE(share.isValid());
  ASSERT_TRUE(QDir().mkpath(share.filePath("mime/packages")));
  ASSERT_TRUE(QFile::copy(kDataDir + "/ardeno-mime.xml", share.filePath("mime/packages/ardeno.xml")));
  QProcess update;
  update.start(tool, {share.filePath("mime")});
  ASSERT_TRUE(update.waitForFinished(30000));
  ASSERT_EQ(update.exitCode(), 0) << update.readAllStandardError().toStdString();
  EXPECT_TRUE(readText(share.filePath("mime/globs2")).contains("application/x-ardeno-log:*.ardx"));

  const QString entry = readText(kDataDir + "/ardeno.desktop");
  EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
  EXPECT_TRUE(entry.contains("\nExec=ardeno %f\n"));
  EXPECT_TRUE(entry.contains("\nMimeType=application/x-ardeno-log;\n"));
  EXPECT_TRUE(entry.contains("\nIcon=ardeno\n"));
  EXPECT_TRUE(QFile::exists(kDataDir + "/ardeno.svg"));
}

}  // namespace
