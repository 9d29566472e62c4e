/*
 * Tests the log file list: the pure name helpers that group, validate and classify log names, and
 * the CFileListPane tree built over a temporary Logfiles folder. The fixture writes three logs of
 * two serial numbers plus a text file, each holding its own name as content, so a later read shows
 * which file ended up where. It then points the pane at the folder and refreshes it. Rename and
 * delete act on the name last passed to setTarget.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "gui_helpers.h"
#include "shell/dialogs/msg_dlg.h"
#include "shell/panes/file_list_pane.h"
#include "shell/panes/log_file_names.h"

namespace ardeno {
namespace {

TEST(LogFileNamesTest, GroupsByTheTextBeforeTheFirstUnderscoreInNameOrder) {
  const QList<LogFileGroup> groups =
      groupLogFiles({"2000000001_20240101_0800.ardx", "x_1.ardx", "1000000001_20240305_1430.ardx",
                     "_abc.ardx", "1000000001_20240101_0900.ardx", "X_2.ardx", "a_1.ard"});
  // Group prefixes in the order groupLogFiles returned them.
  QStringList prefixes;
  for (const LogFileGroup& group : groups) prefixes << group.prefix;
  // "a_1.ard" has only 7 characters and is left out; x and X are different serial numbers.
  EXPECT_EQ(prefixes, (QStringList{"1000000001", "2000000001", "", "x", "X"}));
  // Within a group, files are sorted by name: the 0900 file comes before the 1430 one, although it
  // was passed in later.
  EXPECT_EQ(groups[0].files, (QStringList{"1000000001_20240101_0900.ardx", "1000000001_20240305_1430.ardx"}));
  // A name starting with "_" still forms a group, with the empty prefix.
  EXPECT_EQ(groups[2].files, QStringList{"_abc.ardx"});
  EXPECT_EQ(groups[3].files, QStringList{"x_1.ardx"});
}

TEST(LogFileNamesTest, RenameAcceptsOnlyPlainLogNames) {
  struct Case {
    const char* name;
    bool accepted;
  };
  const Case cases[] = {
      {"a_b.ardx", true},      {"a_b.ardx.bak", true},  // ".ardx" is found inside the name
      {"abc.ardx", false},                              // no "_"
      {"a_b.txt", false},                               // no ".ardx"
      {"_ab.ardx", false},                              // "_" at the first position
      {"../x_1.ardx", false},                           // would leave the log folder
      {"sub/x_1.ardx", false}, {"sub\\x_1.ardx", false}, {"/tmp/x_1.ardx", false}, {"x_1..ardx", false},
  };
  // Each name goes straight to isValidNewLogName; on failure the message shows which name was
  // judged wrongly.
  for (const Case& c : cases) EXPECT_EQ(isValidNewLogName(c.name), c.accepted) << c.name;
}

TEST(LogFileNamesTest, OnlyFileTextsOpenAndOfferTheMenu) {
  EXPECT_TRUE(isLogFileText("x_1.ardx"));
  // A name with a leading "_" is grouped by groupLogFiles but is not treated as a file that opens.
  EXPECT_FALSE(isLogFileText("_abc.ardx"));
  EXPECT_FALSE(isLogFileText("1000000001"));
  // Group texts and the root text "Files" neither open nor offer the menu.
  EXPECT_FALSE(isLogFileText("Files"));
  EXPECT_TRUE(isContextMenuTarget("x_1.ardx"));
  EXPECT_FALSE(isContextMenuTarget("1000000001"));
}

class FileListPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The logs live in a Logfiles subfolder, so the temporary folder itself is the parent that
    // "../" names would reach.
    QDir(dir.path()).mkdir("Logfiles");
    folder = dir.filePath("Logfiles");
    // Each file's content is its own name, so reading a file back shows which original it came
    // from; notes.txt checks that non-log files stay out of the tree.
    for (const char* name : {"1000000001_20240305_1430.ardx", "1000000001_20240101_0900.ardx",
                             "2000000002_20240101_0800.ardx", "notes.txt"})
      write(name, name);
    pane.setLogFolder(folder);
    pane.refresh();
    pane.resize(320, 400);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
  }
  void TearDown() override { test::closeAllDialogs(); }

  // The QFile closes when it goes out of scope, so the content is on disk when write returns.
  void write(const QString& name, const QByteArray& content) {
    QFile file(folder + '/' + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  // A missing or unreadable file reads as an empty array, so comparisons fail rather than crash.
  QByteArray read(const QString& name) {
    QFile file(folder + '/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // File names under the group at that index of the root, in tree order.
  QStringList filesOf(int group) {
    QStringList names;
    QTreeWidgetItem* item = pane.tree()->topLevelItem(0)->child(group);
    for (int i = 0; i < item->childCount(); ++i) names << item->child(i)->text(0);
    return names;
  }

  QTemporaryDir dir;
  QString folder;
  // Declared after dir, so the pane is destroyed before the temporary folder is removed.
  CFileListPane pane;
};

TEST_F(FileListPaneTest, TreeHasTheRootThenOneGroupPerSerialNumber) {
  ASSERT_EQ(pane.tree()->topLevelItemCount(), 1);
  QTreeWidgetItem* root = pane.tree()->topLevelItem(0);
  EXPECT_EQ(root->text(0), "Files");
  EXPECT_TRUE(root->font(0).bold());
  // Two groups for two serial numbers; notes.txt adds none.
  ASSERT_EQ(root->childCount(), 2);
  EXPECT_EQ(root->child(0)->text(0), "1000000001");
  EXPECT_EQ(filesOf(0), (QStringList{"1000000001_20240101_0900.ardx", "1000000001_20240305_1430.ardx"}));
  EXPECT_EQ(filesOf(1), QStringList{"2000000002_20240101_0800.ardx"});
}

TEST_F(FileListPaneTest, DoubleClickOpensFilesButNotGroups) {
  QSignalSpy opened(&pane, &CFileListPane::openRequested);
  QTreeWidgetItem* group = pane.tree()->topLevelItem(0)->child(0);
  QTreeWidgetItem* file = group->child(1);
  // A double-click also folds a group, so the file goes first.
  for (QTreeWidgetItem* item : {file, group, pane.tree()->topLevelItem(0)}) {
    const QRect cell = pane.tree()->visualItemRect(item);
    // The click selects the item before the double-click, as a user would.
    QTest::mouseClick(pane.tree()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(pane.tree()->viewport(), Qt::LeftButton, {}, cell.center());
  }
  // Only the file emits openRequested, and it carries the bare file name rather than a path.
  ASSERT_EQ(opened.count(), 1);
  EXPECT_EQ(opened.at(0).at(0).toString(), "1000000001_20240305_1430.ardx");
}

TEST_F(FileListPaneTest, RenameMovesTheFileAndRefreshesTheList) {
  pane.setTarget("2000000002_20240101_0800.ardx");
  // An empty result means success; the moved content and the refreshed group show that the file
  // really moved.
  EXPECT_TRUE(pane.renameTargetTo("2000000002_kept.ardx").isEmpty());
  EXPECT_EQ(read("2000000002_kept.ardx"), "2000000002_20240101_0800.ardx");
  EXPECT_EQ(filesOf(1), QStringList{"2000000002_kept.ardx"});
}

TEST_F(FileListPaneTest, RenameRefusesNamesThatLeaveTheLogFolder) {
  pane.setTarget("2000000002_20240101_0800.ardx");
  for (const char* name : {"../2000000002_out.ardx", "sub/x_1.ardx", "abc.ardx"}) {
    EXPECT_EQ(pane.renameTargetTo(name), "Invalid new file name.") << name;
  }
  // dir is the parent of Logfiles, where "../2000000002_out.ardx" would have landed.
  EXPECT_FALSE(QFile::exists(dir.filePath("2000000002_out.ardx")));
  EXPECT_EQ(read("2000000002_20240101_0800.ardx"), "2000000002_20240101_0800.ardx");
}

TEST_F(FileListPaneTest, RenameNeverReplacesAnotherLog) {
  pane.setTarget("2000000002_20240101_0800.ardx");
  // The new name is taken by another log, so the rename is refused and the message names the file
  // that was to be renamed.
  const QString message = pane.renameTargetTo("1000000001_20240305_1430.ardx");
  EXPECT_TRUE(message.contains("2000000002_20240101_0800.ardx")) << message.toStdString();
  EXPECT_EQ(read("1000000001_20240305_1430.ardx"), "1000000001_20240305_1430.ardx");
  EXPECT_EQ(read("2000000002_20240101_0800.ardx"), "2000000002_20240101_0800.ardx");
}

TEST_F(FileListPaneTest, RenameThroughTheDialogShowsTheRefusal) {
  pane.setTarget("2000000002_20240101_0800.ardx");
  // Fills the rename dialog's "newName" field with a name that leaves the folder, then accepts it.
  test::onNextModal<QDialog>([](QDialog* dialog) {
    dialog->findChild<QLineEdit*>("newName")->setText("../evil_1.ardx");
    dialog->accept();
  });
  pane.renameTarget();
  // The refusal is shown in a CMsgDlg that is still open after renameTarget returns.
  const auto messages = test::visibleWindows<CMsgDlg>();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0]->message(), "Invalid new file name.");
}

TEST_F(FileListPaneTest, DeleteAsksFirstAndRemovesOnlyOnOk) {
  pane.setTarget("2000000002_20240101_0800.ardx");
  QString question;
  test::onNextModal<CMsgDlg>([&question](CMsgDlg* dialog) {
    question = dialog->message();
    dialog->cancelButton()->click();
  });
  pane.deleteTarget();
  EXPECT_EQ(question, "Are you sure to delete the log file 2000000002_20240101_0800.ardx?");
  EXPECT_TRUE(QFile::exists(folder + "/2000000002_20240101_0800.ardx"));

  // OK removes the file, and the refreshed tree drops the group of 2000000002, which held only
  // this log.
  test::onNextModal<CMsgDlg>([](CMsgDlg* dialog) { dialog->okButton()->click(); });
  pane.deleteTarget();
  EXPECT_FALSE(QFile::exists(folder + "/2000000002_20240101_0800.ardx"));
  EXPECT_EQ(pane.tree()->topLevelItem(0)->childCount(), 1);
}

}  // namespace
}  // namespace ardeno
