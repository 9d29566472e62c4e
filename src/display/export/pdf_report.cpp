#include "display/export/pdf_report.h"

#include <hpdf.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <memory>
#include <vector>

#include "display/export/export_texts.h"
#include "display/export/pdf_layout.h"

namespace ardeno {

namespace {

using Box = PdfTableBox;

// Progress reports go out when units × 73 / total grows by one.
constexpr std::uint64_t kProgressSteps = 73;
constexpr std::uint32_t kSamplesPerUnit = 500;
// Helvetica's cap height, for centring a line of text in its row.
constexpr double kCapHeight = 0.718;

struct LibraryError {
  HPDF_STATUS number = HPDF_OK;
  HPDF_STATUS detail = 0;
};

void HPDF_STDCALL recordError(HPDF_STATUS number, HPDF_STATUS detail, void* userData) {
  auto* error = static_cast<LibraryError*>(userData);
  if (error->number == HPDF_OK) *error = {number, detail};
}

struct DocFree {
  void operator()(HPDF_Doc doc) const { HPDF_Free(doc); }
};

class UnitProgress {
 public:
  UnitProgress(std::uint64_t total, const ExportProgress& report) : total_(total), report_(report) {}
  void add() {
    ++units_;
    const std::uint64_t step = units_ * kProgressSteps / total_;
    if (step != step_ && report_) report_(units_, total_);
    step_ = step;
  }
  void finish() {
    if (report_) report_(total_, total_);
  }

 private:
  std::uint64_t total_;
  std::uint64_t units_ = 0;
  std::uint64_t step_ = 0;
  const ExportProgress& report_;
};

// One cell of a row: its text and whether it is drawn in red.
struct Cell {
  std::string text;
  bool red = false;
};

class ReportPages {
 public:
  ReportPages(HPDF_Doc doc, HPDF_Font font, const LogDataSet& data, const ChannelLimits& limits)
      : doc_(doc), font_(font), data_(data), limits_(limits) {
    channels_ = std::min<std::size_t>(data.channelCount, kMaxChannels);
    const PdfColumnShares shares = pdfColumnShares(data.channelCount);
    columnEdges_.push_back(Box::kLeft);
    columnEdges_.push_back(columnEdges_.back() + Box::kWidth * shares.sn / 100.0);
    columnEdges_.push_back(columnEdges_.back() + Box::kWidth * shares.time / 100.0);
    for (std::size_t j = 0; j < channels_; ++j)
      columnEdges_.push_back(columnEdges_.back() + Box::kWidth * shares.value / 100.0);
    title_ = winAnsiText(pdfTitle(loggerNameText(data)));
    heads_.push_back({"SN"});
    heads_.push_back({"Time"});
    for (std::size_t j = 0; j < channels_; ++j)
      heads_.push_back({winAnsiText(channelHeaderText(data, j, data.channelLabel[j]))});
  }

  // Draws the page whose first sample is `first`; returns the first sample of the next page.
  std::uint32_t drawPage(std::uint32_t first, UnitProgress& progress) {
    page_ = HPDF_AddPage(doc_);
    if (page_ == nullptr) return data_.sampleCount;
    HPDF_Page_SetSize(page_, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
    fontSize_ = 0;  // a page starts without font, in black
    red_ = false;
    const std::uint32_t last = std::min<std::uint32_t>(data_.sampleCount, first + pdfRowsPerPage());
    const double tableBottom = Box::kTop - Box::kTitleRowHeight - Box::kRowHeight * (1 + last - first);

    HPDF_Page_BeginText(page_);
    fitText(title_, Box::kLeft, columnEdges_.back(), Box::kTop - Box::kTitleRowHeight, Box::kTitleRowHeight,
            Box::kTitleFontSize, true);
    double rowTop = Box::kTop - Box::kTitleRowHeight;
    drawRow(heads_, rowTop - Box::kRowHeight);
    for (std::uint32_t i = first; i < last; ++i) {
      rowTop -= Box::kRowHeight;
      sampleRow(i);
      drawRow(row_, rowTop - Box::kRowHeight);
      if (i % kSamplesPerUnit == 0) progress.add();
    }
    HPDF_Page_EndText(page_);
    setColour(false);
    drawRules(tableBottom);
    return last;
  }

 private:
  void sampleRow(std::uint32_t i) {
    row_.resize(2 + channels_);
    char number[16];
    row_[0].text.assign(number, std::to_chars(number, number + sizeof number, i + 1).ptr);
    std::string& time = row_[1].text;
    time.clear();
    appendDate(time, data_.timeStamps[i]);
    time += ' ';
    appendTime(time, data_.timeStamps[i]);
    for (std::size_t j = 0; j < channels_; ++j) {
      const float value = data_.sampleValues[i][j];
      row_[2 + j].text = formatExportValue(value, data_.channelDecimals[j], false, ' ').substr(1);
      row_[2 + j].red = beyondChannelLimits(limits_, j, value);
    }
  }

  void drawRow(const std::vector<Cell>& cells, double bottom) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
      setColour(cells[c].red);
      fitText(cells[c].text, columnEdges_[c], columnEdges_[c + 1], bottom, Box::kRowHeight, Box::kFontSize,
              false);
    }
  }

  // One line of text in a cell, shrunk where it would not fit the cell's width.
  void fitText(const std::string& text, double left, double right, double bottom, double height,
               double fontSize, bool centred) {
    if (text.empty()) return;
    const double room = right - left - 2 * Box::kCellMargin;
    const HPDF_TextWidth measured =
        HPDF_Font_TextWidth(font_, reinterpret_cast<const HPDF_BYTE*>(text.data()), HPDF_UINT(text.size()));
    double width = measured.width * fontSize / 1000.0;
    double size = fontSize;
    if (width > room && room > 0) {
      size = fontSize * room / width;
      width = room;
    }
    if (size != fontSize_) {
      HPDF_Page_SetFontAndSize(page_, font_, static_cast<HPDF_REAL>(size));
      fontSize_ = size;
    }
    const double x = centred ? left + (right - left - width) / 2 : left + Box::kCellMargin;
    const double y = bottom + (height - kCapHeight * size) / 2;
    HPDF_Page_TextOut(page_, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y), text.c_str());
  }

  void setColour(bool red) {
    if (red == red_) return;
    HPDF_Page_SetRGBFill(page_, red ? 1 : 0, 0, 0);
    red_ = red;
  }

  // Ruled lines round every cell; the title row spans all columns.
  void drawRules(double tableBottom) {
    const double left = columnEdges_.front();
    const double right = columnEdges_.back();
    const double headTop = Box::kTop - Box::kTitleRowHeight;
    HPDF_Page_SetLineWidth(page_, 0.5);
    for (double y = headTop; y > tableBottom - 0.5; y -= Box::kRowHeight) line(left, y, right, y);
    line(left, Box::kTop, right, Box::kTop);
    line(left, Box::kTop, left, tableBottom);
    line(right, Box::kTop, right, tableBottom);
    for (std::size_t c = 1; c + 1 < columnEdges_.size(); ++c)
      line(columnEdges_[c], headTop, columnEdges_[c], tableBottom);
    HPDF_Page_Stroke(page_);
  }

  void line(double x1, double y1, double x2, double y2) {
    HPDF_Page_MoveTo(page_, static_cast<HPDF_REAL>(x1), static_cast<HPDF_REAL>(y1));
    HPDF_Page_LineTo(page_, static_cast<HPDF_REAL>(x2), static_cast<HPDF_REAL>(y2));
  }

  HPDF_Doc doc_;
  HPDF_Font font_;
  const LogDataSet& data_;
  const ChannelLimits& limits_;
  std::size_t channels_ = 0;
  std::vector<double> columnEdges_;
  std::string title_;
  std::vector<Cell> heads_;
  std::vector<Cell> row_;
  HPDF_Page page_ = nullptr;
  double fontSize_ = 0;  // of the current page; 0 = not set yet
  bool red_ = false;
};

std::string libraryMessage(const char* api, const LibraryError& error) {
  char text[160];
  std::snprintf(text, sizeof text, "[%u] %s: PDF library error 0x%04X, detail %u\n",
                static_cast<unsigned>(error.number), api, static_cast<unsigned>(error.number),
                static_cast<unsigned>(error.detail));
  return text;
}

}  // namespace

std::string writePdfReport(std::ostream& out, const LogDataSet& data, const ChannelLimits& limits,
                           const ExportProgress& progress) {
  LibraryError error;
  std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, DocFree> doc(HPDF_New(recordError, &error));
  if (!doc) return "Failed to create pdf document!";
  HPDF_SetCompressionMode(doc.get(), HPDF_COMP_ALL);
  HPDF_SetInfoAttr(doc.get(), HPDF_INFO_CREATOR, "KELDA");
  HPDF_SetInfoAttr(doc.get(), HPDF_INFO_TITLE, "Data Logs");
  HPDF_Font font = HPDF_GetFont(doc.get(), "Helvetica", "WinAnsiEncoding");
  if (font == nullptr) return libraryMessage("HPDF_GetFont", error);

  UnitProgress units(pdfProgressTotal(data.sampleCount), progress);
  ReportPages pages(doc.get(), font, data, limits);
  std::uint32_t next = 0;
  do {
    next = pages.drawPage(next, units);
    if (error.number != HPDF_OK) return libraryMessage("HPDF_AddPage", error);
    units.add();
  } while (next < data.sampleCount);

  if (HPDF_SaveToStream(doc.get()) != HPDF_OK) return libraryMessage("HPDF_SaveToStream", error);
  std::vector<HPDF_BYTE> chunk(1 << 16);
  for (;;) {
    HPDF_UINT32 size = static_cast<HPDF_UINT32>(chunk.size());
    const HPDF_STATUS read = HPDF_ReadFromStream(doc.get(), chunk.data(), &size);
    out.write(reinterpret_cast<const char*>(chunk.data()), size);
    if (read == HPDF_STREAM_EOF) break;
    if (read != HPDF_OK) return libraryMessage("HPDF_ReadFromStream", error);
  }
  if (!out) return "Error: the report could not be written";
  units.finish();
  return {};
}

}  // namespace ardeno
