#include <gtest/gtest.h>

#include <sys/stat.h>

#include "logdata/atomic_file.h"
#include "test_files.h"

namespace ardeno {
namespace {

using test_support::FileSizeLimit;
using test_support::namesIn;
using test_support::readBytes;
using test_support::TempFolder;
using test_support::writeBytes;

TEST(AtomicFile, NewContentAppearsWholeOnCommitOnly) {
  TempFolder folder;
  const std::string path = folder.file("log.ardx");
  writeBytes(path, "earlier");
  {
    AtomicFile file(path);
    ASSERT_TRUE(file.write("new "));
    ASSERT_TRUE(file.write("content"));
    EXPECT_EQ(readBytes(path), "earlier");  // nothing shows before the commit
    ASSERT_TRUE(file.commit()) << file.error();
  }
  EXPECT_EQ(readBytes(path), "new content");
  EXPECT_EQ(namesIn(folder.folder()), std::vector<std::string>{"log.ardx"});
}

TEST(AtomicFile, AbandonedWriteLeavesNothing) {
  TempFolder folder;
  { AtomicFile(folder.file("never.ardx")).write("half"); }
  EXPECT_TRUE(namesIn(folder.folder()).empty());
}

TEST(AtomicFile, ReplacedFileKeepsItsPermissions) {
  TempFolder folder;
  const std::string path = folder.file("settings");
  writeBytes(path, "old");
  ::chmod(path.c_str(), 0640);
  ASSERT_EQ(writeFileAtomically(path, "new"), "");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// Both ways a save fails in the field, made so that they fail for root too: a disk that fills up
// part way, and a folder that cannot take files (a file stands where the folder should be).
TEST(AtomicFile, FailedWriteKeepsTheEarlierFileAndRemovesTheTemporaryOne) {
  TempFolder folder;
  const std::string path = folder.file("log.ardx");
  writeBytes(path, "earlier log");
  const std::string big(64 * 1024, 'x');
  {
    FileSizeLimit full(4096);
    const std::string error = writeFileAtomically(path, big);
    EXPECT_NE(error.find("Cannot write the file " + path), std::string::npos) << error;
  }
  EXPECT_EQ(readBytes(path), "earlier log");
  EXPECT_EQ(namesIn(folder.folder()), std::vector<std::string>{"log.ardx"});

  writeBytes(folder.file("Logfiles"), "a file, not a folder");
  const std::string error = writeFileAtomically(folder.file("Logfiles/x.ardx"), "data");
  EXPECT_NE(error.find("Cannot create the file " + folder.file("Logfiles/x.ardx")), std::string::npos)
      << error;
  EXPECT_EQ(readBytes(folder.file("Logfiles")), "a file, not a folder");
}

// A library that opens the file itself writes at the temporary name; the name shows its file only
// when it reports success.
TEST(AtomicFile, FileMadeByALibraryAppearsOnlyWhenTheLibrarySucceeds) {
  TempFolder folder;
  const std::string path = folder.file("log.xlsx");
  writeBytes(path, "earlier");
  const std::string error = makeFileAtomically(path, [](const std::string& temporaryPath) {
    writeBytes(temporaryPath, "half a workbook");
    return std::string("the library gave up");
  });
  EXPECT_EQ(error, "Cannot write the file " + path + ": the library gave up");
  EXPECT_EQ(readBytes(path), "earlier");
  EXPECT_EQ(namesIn(folder.folder()), std::vector<std::string>{"log.xlsx"});

  ASSERT_EQ(makeFileAtomically(path,
                               [&path](const std::string& temporaryPath) {
                                 EXPECT_NE(temporaryPath, path);
                                 EXPECT_EQ(readBytes(path), "earlier") << "nothing shows while it is made";
                                 writeBytes(temporaryPath, "whole workbook");
                                 return std::string();
                               }),
            "");
  EXPECT_EQ(readBytes(path), "whole workbook");
  EXPECT_EQ(namesIn(folder.folder()), std::vector<std::string>{"log.xlsx"});
}

// Run as root, a rename would replace the device node itself; such targets are refused untouched.
TEST(AtomicFile, RefusesToReplaceWhatIsNotARegularFile) {
  TempFolder folder;
  ::mkdir(folder.file("folder").c_str(), 0755);
  for (const std::string& path :
       {std::string("/dev/full"), std::string("/dev/null"), folder.file("folder")}) {
    SCOPED_TRACE(path);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const std::string error = writeFileAtomically(path, "data");
    EXPECT_EQ(error, "Cannot replace the file " + path + ": not a regular file");
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
  }
  EXPECT_EQ(namesIn(folder.folder()), std::vector<std::string>{"folder"});
}

}  // namespace
}  // namespace ardeno
