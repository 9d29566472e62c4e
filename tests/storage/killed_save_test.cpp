// A program killed while it saves leaves no file behind, and what an older version (or a file
// system without unnamed files) left is swept away once it is stale.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../export/export_readers.h"
#include "../logdata/test_files.h"
#include "display/export/export_job.h"
#include "display/export/work_folder.h"
#include "logdata/atomic_file.h"

namespace ardeno {
namespace {

using test_support::namesIn;
using test_support::readBytes;
using test_support::TempFolder;
using test_support::writeBytes;

// Runs `save` in a child process; `save` calls `halfway` in the middle of its work, which tells
// the parent and waits to be killed. True when the child got that far and was killed there.
bool killHalfway(const std::function<void(const std::function<void()>& halfway)>& save) {
  int ready[2];
  if (::pipe(ready) != 0) return false;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    save([&ready] {
      const char byte = 1;
      if (::write(ready[1], &byte, 1) == 1) ::pause();
      ::_exit(2);
    });
    ::_exit(3);  // the save came back without stopping half way
  }
  ::close(ready[1]);
  char byte = 0;
  const bool reached = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  return reached && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(KilledSave, LeavesOnlyTheEarlierFile) {
  struct Case {
    const char* name;
    const char* target;
    std::function<void(const std::string& path, const std::function<void()>& halfway)> save;
  };
  const Case cases[] = {
      {"file written through the writer", "log.ardx",
       [](const std::string& path, const std::function<void()>& halfway) {
         AtomicFile file(path);
         file.write(std::string(100000, 'n'));
         halfway();
       }},
      {"file made by a library", "log.xlsx",
       [](const std::string& path, const std::function<void()>& halfway) {
         makeFileAtomically(path, [&halfway](const std::string& temporaryPath) {
           writeBytes(temporaryPath, "half a workbook");
           halfway();
           return std::string();
         });
       }},
      {"workbook export", "export.xlsx",
       [](const std::string& path, const std::function<void()>& halfway) {
         const LogDataSet data = test_support::makeLog(2000, 2);
         writeExport(ExportKind::Xlsx, path, data, {}, [&halfway](std::uint64_t done, std::uint64_t) {
           if (done > 1000) halfway();
         });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string path = folder.file(c.target);
    writeBytes(path, "earlier");
    ASSERT_TRUE(killHalfway([&](const std::function<void()>& halfway) { c.save(path, halfway); }));
    EXPECT_EQ(readBytes(path), "earlier");
    EXPECT_EQ(namesIn(folder.folder()), std::vector<std::string>{c.target});
  }
}

void makeOld(const std::string& path) {
  const timespec twoHoursAgo[2] = {{::time(nullptr) - 7200, 0}, {::time(nullptr) - 7200, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), twoHoursAgo, 0);
}

// Temporaries of saves that died, an hour old or more, go the first time a save writes into their
// folder; fresh ones may belong to a save still running, and other files are never ours to remove.
TEST(KilledSave, StaleTemporariesAreSweptFromTheFolderWrittenTo) {
  TempFolder folder;
  const std::vector<std::string> stale = {".log.ardx.4242.0.tmp", ".report.pdf.17.3.tmp"};
  const std::vector<std::string> kept = {".log.ardx.4242.1.tmp", ".hidden.tmp", "notes.txt.4242.0.tmp",
                                         ".log.ardx.x.0.tmp"};
  for (const std::string& name : stale) {
    writeBytes(folder.file(name), "left by a killed save");
    makeOld(folder.file(name));
  }
  for (const std::string& name : kept) {
    writeBytes(folder.file(name), "not stale or not ours");
    if (name != ".log.ardx.4242.1.tmp") makeOld(folder.file(name));
  }
  ASSERT_EQ(writeFileAtomically(folder.file("settings"), "new"), "");
  std::vector<std::string> expected = kept;
  expected.push_back("settings");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(namesIn(folder.folder()), expected);
}

// The private folders of exports (a LibreOffice profile of many megabytes for a legacy workbook)
// that a killed export left below $TMPDIR.
TEST(KilledSave, StaleExportWorkFoldersAreSwept) {
  TempFolder tmp;
  const char* saved = std::getenv("TMPDIR");
  const std::string savedValue = saved ? saved : "";
  ::setenv("TMPDIR", tmp.folder().c_str(), 1);
  for (const char* name : {"ardeno-export-Old001", "ardeno-export-New001", "other-Old001"}) {
    ::mkdir(tmp.file(name).c_str(), 0700);
    writeBytes(tmp.file(std::string(name) + "/log.xlsx"), "left by a killed export");
    if (std::string(name).find("Old") != std::string::npos) makeOld(tmp.file(name));
  }
  std::vector<std::string> names;
  {
    WorkFolder work;
    ASSERT_TRUE(work.ok());
    names = namesIn(tmp.folder());
  }
  if (saved) {
    ::setenv("TMPDIR", savedValue.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  const auto has = [&names](const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  EXPECT_EQ(names.size(), 3u);
  EXPECT_FALSE(has("ardeno-export-Old001"));
  EXPECT_TRUE(has("ardeno-export-New001")) << "may belong to an export still running";
  EXPECT_TRUE(has("other-Old001")) << "not ours";
}

}  // namespace
}  // namespace ardeno
