#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../logdata/test_files.h"
#include "display/export/file_delivery.h"

namespace ardeno {
namespace {

// A finished workbook is copied to the name the user chose; a copy the disk cannot take, or one
// whose writer gives up, is a failure that leaves the earlier file and no stray file behind.
TEST(FileDelivery, ACopyThatDoesNotReachTheDiskIsAFailure) {
  test_support::TempFolder folder;
  const std::string made = folder.file("made.xlsx");
  test_support::writeBytes(made, std::string(64 * 1024, 'w'));
  const std::string path = folder.file("out.xlsx");
  test_support::writeBytes(path, "earlier workbook");
  {
    test_support::FileSizeLimit full(8 * 1024);
    EXPECT_NE(deliverFile(made, path), "");
  }
  EXPECT_NE(
      writeFileReplacing(path, [](std::ostream& out) {
        out << "half";
        return false;
      }),
      "");
  EXPECT_EQ(test_support::readBytes(path), "earlier workbook");
  EXPECT_EQ(test_support::namesIn(folder.folder()), (std::vector<std::string>{"made.xlsx", "out.xlsx"}));

  EXPECT_EQ(deliverFile(made, path), "");
  EXPECT_EQ(test_support::readBytes(path), std::string(64 * 1024, 'w'));
}

}  // namespace
}  // namespace ardeno
