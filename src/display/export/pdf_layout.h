#pragma once

#include <cstdint>
#include <string>

namespace ardeno {

// The report's table on an A4 page: the box from (50, 50) to (550, 800) in points, filled from the
// top; the title row and the column heads start every page.
struct PdfTableBox {
  static constexpr double kLeft = 50, kBottom = 50, kRight = 550, kTop = 800;
  static constexpr double kTitleRowHeight = 20;
  static constexpr double kRowHeight = 15;
  static constexpr double kTitleFontSize = 12;
  static constexpr double kFontSize = 10;
  static constexpr double kCellMargin = 2;
  static constexpr double kWidth = kRight - kLeft;
};

// Sample rows below the two head rows of a page.
std::uint32_t pdfRowsPerPage();

// Percent of the table width taken by the SN column, the time column and each value column.
struct PdfColumnShares {
  int sn, time, value;
};
PdfColumnShares pdfColumnShares(std::uint32_t channelCount);

// The title row: the logger name with every blank removed.
std::string pdfTitle(const std::string& loggerName);

// The progress total estimated before the report is made: one unit per 500 samples and one per
// page, with a margin.
std::uint64_t pdfProgressTotal(std::uint32_t sampleCount);

}  // namespace ardeno
