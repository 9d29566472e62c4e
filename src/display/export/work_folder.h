#pragma once

#include <string>

namespace ardeno {

// A private folder below $TMPDIR (or /tmp) for the files an export makes on its way; removed with
// everything in it when the object goes. Such folders that a killed export left there are removed
// once they are an hour old.
class WorkFolder {
 public:
  WorkFolder();
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace ardeno
