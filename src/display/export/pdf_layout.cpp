/*
 * Derives the report table's fixed layout: how many sample rows fit on a page, how the width is
 * split by channel count, the title text and a progress total.
 */
#include "display/export/pdf_layout.h"

#include <algorithm>

namespace ardeno {

std::uint32_t pdfRowsPerPage() {
  // (800 − 50 − 20 − 15) / 15 = 47.7, so each page holds 47 sample rows.
  constexpr double kSampleSpace =
      PdfTableBox::kTop - PdfTableBox::kBottom - PdfTableBox::kTitleRowHeight - PdfTableBox::kRowHeight;
  return static_cast<std::uint32_t>(kSampleSpace / PdfTableBox::kRowHeight);
}

PdfColumnShares pdfColumnShares(std::uint32_t channelCount) {
  // Each listed case sums to 100 percent for its channel count, for example 8 + 28 + 8 × 8; the
  // default does so for two channels.
  switch (channelCount) {
    case 1:
      return {30, 40, 30};
    case 3:
      return {15, 25, 20};
    case 4:
      return {15, 25, 15};
    case 5:
      return {15, 25, 12};
    case 6:
      return {15, 25, 10};
    case 7:
      return {10, 20, 10};
    case 8:
      return {8, 28, 8};
    default:
      return {20, 30, 25};
  }
}

std::string pdfTitle(const std::string& loggerName) {
  std::string title = loggerName;
  title.erase(std::remove(title.begin(), title.end(), ' '), title.end());
  return title;
}

std::uint64_t pdfProgressTotal(std::uint32_t sampleCount) {
  std::uint64_t p = sampleCount / 50;
  // For 10000 samples: p = 200, then 200 + 20 + 2 = 222, and the result is 222 + 2 + 1 = 225.
  p = p + (p + 1) / 10 + 2;
  return p + p / 100 + 1;
}

}  // namespace ardeno
