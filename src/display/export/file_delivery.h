#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace ardeno {

// Writes the file at `path` through `write`. The new content replaces an earlier file only when
// `write` returned true and everything reached the disk; otherwise the earlier file stays as it
// was. Returns an empty string on success, otherwise what went wrong (also when `write` returned
// false, so a copy that broke off is never taken for a delivered file).
std::string writeFileReplacing(const std::string& path, const std::function<bool(std::ostream&)>& write);

// Copies the finished file `made` to `path` by the same rule.
std::string deliverFile(const std::string& made, const std::string& path);

}  // namespace ardeno
