#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ardeno::test_support {

// The two ways a save meets a disk that will not take it.
enum class DiskTrouble { full, readOnly };

const char* troubleName(DiskTrouble trouble);

// What a writer told its user.
struct WriterOutcome {
  bool reportedSuccess = false;
  std::string shown;  // every text the user gets: the message and any detail
};

struct SmallDiskRun {
  std::string skipped;  // why no disk of its own could be made (user namespaces not allowed)
  std::string broken;   // the run itself went wrong (set-up failed, the child crashed)
  WriterOutcome outcome;
  std::vector<std::string> changed;   // files there before whose bytes differ afterwards
  std::vector<std::string> leftOver;  // files that were not there before
};

// Runs `write` in a child process that mounts a small tmpfs of its own (`diskBytes`, in a private user
// and mount namespace, so this works for root, for whom permissions never refuse a write) over an
// empty folder. `prepare` first puts the earlier files there; then the disk is filled to the last
// byte or made read-only, and `write` runs. Every file below the folder is compared before and
// after; the child reports back through a pipe. `prepare` returns what went wrong, empty when nothing.
SmallDiskRun runOnSmallDisk(DiskTrouble trouble,
                            const std::function<std::string(const std::string& folder)>& prepare,
                            const std::function<WriterOutcome(const std::string& folder)>& write,
                            std::size_t diskBytes = 64 * 1024);

}  // namespace ardeno::test_support
