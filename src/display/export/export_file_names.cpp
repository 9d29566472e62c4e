/*
 * Applies the naming rules of the export dialogs and maps a finished path back to a writer.
 * extensionOf looks for an extension only within the name after the last '/', and
 * equalsIgnoringCase compares extensions in any case; chooseExcelFile, pdfFileName and
 * exportKindOf build on both.
 */
#include "display/export/export_file_names.h"

#include <algorithm>
#include <cctype>

namespace ardeno {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // Bytes are cast to unsigned char because std::tolower on a negative char is undefined.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The extension of the file name part, from its last '.' on; empty when there is none.
std::string_view extensionOf(std::string_view path) {
  const std::size_t nameStart = path.find_last_of('/') + 1;  // npos + 1 == 0
  const std::size_t dot = path.find_last_of('.');
  // A '.' before nameStart belongs to a folder, as in "/a.b/log", so that name has no extension.
  if (dot == std::string_view::npos || dot < nameStart) return {};
  return path.substr(dot);
}

}  // namespace

ExcelFileChoice chooseExcelFile(const std::string& chosenPath, int filterIndex) {
  const std::size_t nameStart = chosenPath.find_last_of('/') + 1;
  const std::string_view extension = extensionOf(chosenPath);
  // Refused when the extension starts the name: "/tmp/.csv" has nameStart 5, and 9 - 4 == 5.
  if (!extension.empty() && chosenPath.size() - extension.size() == nameStart)
    return {true, ExcelFormat::Csv, {}};
  if (equalsIgnoringCase(extension, ".xls")) return {false, ExcelFormat::Xls, chosenPath};
  if (equalsIgnoringCase(extension, ".xlsx")) return {false, ExcelFormat::Xlsx, chosenPath};
  if (equalsIgnoringCase(extension, ".csv")) return {false, ExcelFormat::Csv, chosenPath};
  switch (filterIndex) {
    case kXlsFilter:
      return {false, ExcelFormat::Xls, chosenPath + ".xls"};
    case kXlsxFilter:
      return {false, ExcelFormat::Xlsx, chosenPath + ".xlsx"};
    default:
      // Any other extension is kept and the filter's extension is added, so "log.txt" with filter
      // 1 becomes "log.txt.csv".
      return {false, ExcelFormat::Csv, chosenPath + ".csv"};
  }
}

std::string pdfFileName(const std::string& chosenPath) {
  const std::string_view path = chosenPath;
  // Checks the end of the whole path, so "a.PDF" is kept as it is.
  if (path.size() >= 4 && equalsIgnoringCase(path.substr(path.size() - 4), ".pdf")) return chosenPath;
  return chosenPath + ".pdf";
}

ExportKind exportKindOf(const std::string& path) {
  const std::string_view extension = extensionOf(path);
  if (equalsIgnoringCase(extension, ".pdf")) return ExportKind::Pdf;
  if (equalsIgnoringCase(extension, ".xls")) return ExportKind::Xls;
  if (equalsIgnoringCase(extension, ".xlsx")) return ExportKind::Xlsx;
  // ".csv" names and names without an extension give Unknown.
  return ExportKind::Unknown;
}

}  // namespace ardeno
