#pragma once

#include <string>

namespace ardeno {

// What a Save To Excel file becomes: a comma-separated text file, the legacy workbook produced
// through LibreOffice, or a workbook written directly.
enum class ExcelFormat { Csv, Xls, Xlsx };

// Filters of the Save To Excel file dialog, 1-based as the dialog numbers them.
inline constexpr int kCsvFilter = 1;
inline constexpr int kXlsFilter = 2;
inline constexpr int kXlsxFilter = 3;

struct ExcelFileChoice {
  bool refused = false;  // a file name whose only '.' is its first character
  ExcelFormat format = ExcelFormat::Csv;
  std::string path;
};

// The name rules of Save To Excel, applied to the file name part of `chosenPath`: ".csv", ".xls" and
// ".xlsx" (any case) decide the format whatever the filter; any other name gets the extension of
// the chosen filter appended (".xls" with filter 2, ".xlsx" with filter 3, ".csv" otherwise).
ExcelFileChoice chooseExcelFile(const std::string& chosenPath, int filterIndex);

// Save To PDF appends ".pdf" unless the name already ends in it (any case).
std::string pdfFileName(const std::string& chosenPath);

// The export worker chooses its writer by the extension after the last '.', in any case.
enum class ExportKind { Pdf, Xls, Xlsx, Unknown };
ExportKind exportKindOf(const std::string& path);

}  // namespace ardeno
