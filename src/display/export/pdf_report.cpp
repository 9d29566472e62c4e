/*
 * Builds the PDF report in memory with libharu and copies it to an output stream. writePdfReport
 * creates the document with an error handler that keeps the first library error, draws the summary
 * page, then has ReportPages draw one table page per pdfRowsPerPage() samples. After each step it
 * checks that error and turns it into a message. UnitProgress counts one unit per page and one per
 * 500th sample. The saved document is read back in chunks and written out.
 */
#include "display/export/pdf_report.h"

#include <hpdf.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "display/export/export_texts.h"
#include "display/export/pdf_canvas.h"
#include "display/export/pdf_layout.h"
#include "display/export/pdf_page_frame.h"
#include "display/export/pdf_summary_page.h"

namespace ardeno {

namespace {

using Box = PdfTableBox;

// Progress reports go out when units × 73 / total grows by one.
constexpr std::uint64_t kProgressSteps = 73;
constexpr std::uint32_t kSamplesPerUnit = 500;

HPDF_Page newPage(HPDF_Doc doc) {
  HPDF_Page page = HPDF_AddPage(doc);
  if (page != nullptr) HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
  return page;
}

struct LibraryError {
  HPDF_STATUS number = HPDF_OK;
  HPDF_STATUS detail = 0;
};

void HPDF_STDCALL recordError(HPDF_STATUS number, HPDF_STATUS detail, void* userData) {
  auto* error = static_cast<LibraryError*>(userData);
  // Only the first error is kept, so the message names the failure that happened first.
  if (error->number == HPDF_OK) *error = {number, detail};
}

struct DocFree {
  // Lets unique_ptr free the document on every return path of writePdfReport.
  void operator()(HPDF_Doc doc) const { HPDF_Free(doc); }
};

class UnitProgress {
 public:
  UnitProgress(std::uint64_t total, const ExportProgress& report) : total_(total), report_(report) {}
  void add() {
    ++units_;
    // With total 225, units 1 to 3 give step 0 and unit 4 gives 292 / 225 = 1, so the first report
    // goes out at unit 4.
    const std::uint64_t step = units_ * kProgressSteps / total_;
    if (step != step_ && report_) report_(units_, total_);
    step_ = step;
  }
  void finish() {
    // Reports completion even when add() never reached the estimated total.
    if (report_) report_(total_, total_);
  }

 private:
  std::uint64_t total_;
  std::uint64_t units_ = 0;
  std::uint64_t step_ = 0;
  // Refers to the caller's callback, which must outlive this object.
  const ExportProgress& report_;
};

// One cell of a row: its text and whether it is drawn in red.
struct Cell {
  std::string text;
  bool red = false;
};

class ReportPages {
 public:
  ReportPages(HPDF_Doc doc, HPDF_Font font, const LogDataSet& data, const ChannelLimits& limits,
              const PdfPageFrame& frame)
      : doc_(doc), font_(font), data_(data), limits_(limits), frame_(frame) {
    channels_ = std::min<std::size_t>(data.channelCount, kMaxChannels);
    const PdfColumnShares shares = pdfColumnShares(data.channelCount);
    // Edges run from 50 to the table's right side. With 4 channels the shares 15, 25 and 15 give
    // 50, 125, 250, 325, 400, 475 and 550.
    columnEdges_.push_back(Box::kLeft);
    columnEdges_.push_back(columnEdges_.back() + Box::kWidth * shares.sn / 100.0);
    columnEdges_.push_back(columnEdges_.back() + Box::kWidth * shares.time / 100.0);
    for (std::size_t j = 0; j < channels_; ++j)
      columnEdges_.push_back(columnEdges_.back() + Box::kWidth * shares.value / 100.0);
    title_ = winAnsiText(pdfTitle(loggerNameText(data)));
    // The head row and every sample row hold 2 + channels_ cells, one per gap between edges, and
    // drawRow relies on that.
    heads_.push_back({"SN"});
    heads_.push_back({"Time"});
    for (std::size_t j = 0; j < channels_; ++j)
      heads_.push_back({winAnsiText(channelHeaderText(data, j, data.channelLabel[j]))});
  }

  // Draws table page `pageNumber` of the report, whose first sample is `first`; returns the first
  // sample of the next page.
  std::uint32_t drawPage(std::uint32_t first, int pageNumber, UnitProgress& progress) {
    HPDF_Page page = newPage(doc_);
    // Returning sampleCount ends the caller's loop; recordError has already kept the failure, so
    // the caller turns it into a message.
    if (page == nullptr) return data_.sampleCount;
    PdfCanvas canvas(page, font_);
    const std::uint32_t last = std::min<std::uint32_t>(data_.sampleCount, first + pdfRowsPerPage());
    // For a full page of 47 rows: 800 − 20 − 15 × 48 = 60, with the head row counting as one of
    // the 48.
    const double tableBottom = Box::kTop - Box::kTitleRowHeight - Box::kRowHeight * (1 + last - first);

    canvas.beginText();
    canvas.fitText(title_, Box::kLeft, columnEdges_.back(), Box::kTop - Box::kTitleRowHeight, Box::kTitleRowHeight,
                   Box::kTitleFontSize, PdfCanvas::Align::centre);
    double rowTop = Box::kTop - Box::kTitleRowHeight;
    // fitText takes a row's bottom edge, so each row is drawn at its top minus one row height; the
    // head row spans 780 down to 765.
    drawRow(canvas, heads_, rowTop - Box::kRowHeight);
    for (std::uint32_t i = first; i < last; ++i) {
      rowTop -= Box::kRowHeight;
      sampleRow(i);
      drawRow(canvas, row_, rowTop - Box::kRowHeight);
      // One progress unit for every 500th sample, counted from sample 0.
      if (i % kSamplesPerUnit == 0) progress.add();
    }
    // The text object is closed before the rules, because paths cannot be drawn inside a PDF text
    // object.
    canvas.endText();
    canvas.setRed(false);
    drawRules(canvas, tableBottom);
    drawPageFrame(canvas, frame_, pageNumber, true);
    return last;
  }

 private:
  void sampleRow(std::uint32_t i) {
    // row_ and its strings are reused for every sample rather than built anew.
    row_.resize(2 + channels_);
    char number[16];
    // The row number is 1-based; 16 characters hold any 32-bit unsigned number in decimal.
    row_[0].text.assign(number, std::to_chars(number, number + sizeof number, i + 1).ptr);
    std::string& time = row_[1].text;
    time.clear();
    appendDate(time, data_.timeStamps[i]);
    time += ' ';
    appendTime(time, data_.timeStamps[i]);
    for (std::size_t j = 0; j < channels_; ++j) {
      const float value = data_.sampleValues[i][j];
      // substr(1) drops the first character of the formatted value.
      row_[2 + j].text = formatExportValue(value, data_.channelDecimals[j], false, ' ').substr(1);
      row_[2 + j].red = beyondChannelLimits(limits_, j, value);
    }
  }

  void drawRow(PdfCanvas& canvas, const std::vector<Cell>& cells, double bottom) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
      canvas.setRed(cells[c].red);
      canvas.fitText(cells[c].text, columnEdges_[c], columnEdges_[c + 1], bottom, Box::kRowHeight, Box::kFontSize);
    }
  }

  // Ruled lines round every cell; the title row spans all columns.
  void drawRules(PdfCanvas& canvas, double tableBottom) {
    const double left = columnEdges_.front();
    const double right = columnEdges_.back();
    const double headTop = Box::kTop - Box::kTitleRowHeight;
    HPDF_Page_SetLineWidth(canvas.page(), 0.5);
    // The 0.5 pt tolerance keeps the last line at tableBottom in spite of rounding. With headTop
    // 780 and tableBottom 60 this draws 49 lines, from 780 down to 60.
    for (double y = headTop; y > tableBottom - 0.5; y -= Box::kRowHeight) canvas.line(left, y, right, y);
    canvas.line(left, Box::kTop, right, Box::kTop);
    canvas.line(left, Box::kTop, left, tableBottom);
    canvas.line(right, Box::kTop, right, tableBottom);
    // Inner verticals start at the head row, so the title row above is one undivided cell, while
    // the outer borders run the full height.
    for (std::size_t c = 1; c + 1 < columnEdges_.size(); ++c)
      canvas.line(columnEdges_[c], headTop, columnEdges_[c], tableBottom);
    canvas.stroke();
  }

  HPDF_Doc doc_;
  HPDF_Font font_;
  const LogDataSet& data_;
  const ChannelLimits& limits_;
  const PdfPageFrame& frame_;
  std::size_t channels_ = 0;
  std::vector<double> columnEdges_;
  std::string title_;
  std::vector<Cell> heads_;
  std::vector<Cell> row_;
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
                           const ExportProgress& progress, const ReportOptions& options) {
  LibraryError error;
  // recordError writes into error for the document's whole life; because error is declared first,
  // it is destroyed after doc.
  std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, DocFree> doc(HPDF_New(recordError, &error));
  if (!doc) return "Failed to create pdf document!";
  HPDF_SetCompressionMode(doc.get(), HPDF_COMP_ALL);
  HPDF_SetInfoAttr(doc.get(), HPDF_INFO_CREATOR, "KELDA");
  HPDF_SetInfoAttr(doc.get(), HPDF_INFO_TITLE, "Data Logs");
  HPDF_Font font = HPDF_GetFont(doc.get(), "Helvetica", "WinAnsiEncoding");
  if (font == nullptr) return libraryMessage("HPDF_GetFont", error);

  const LogSummary summary = summarizeLog(data, summaryLimitsOf(limits, data.channelCount), options.activationEnergy);
  const std::uint32_t rows = pdfRowsPerPage();
  // Ceiling division with at least one page: 100 samples give (100 + 46) / 47 = 3 table pages, and
  // the frame's total is 4 with the summary page.
  const int tablePages = std::max<int>(1, static_cast<int>((data.sampleCount + rows - 1) / rows));
  const PdfPageFrame frame =
      pdfPageFrame(data, summary, options.createdAt != 0 ? options.createdAt : std::time(nullptr), 1 + tablePages);

  HPDF_Page first = newPage(doc.get());
  if (first == nullptr) return libraryMessage("HPDF_AddPage", error);
  PdfCanvas summaryCanvas(first, font);
  drawSummaryPage(doc.get(), summaryCanvas, data, summary, options.chart);
  drawPageFrame(summaryCanvas, frame, 1, false);
  // Any error recorded while drawing the summary page, such as a failed image load, ends the
  // export here.
  if (error.number != HPDF_OK) return libraryMessage("HPDF_LoadRawImageFromMem", error);

  UnitProgress units(pdfProgressTotal(data.sampleCount), progress);
  ReportPages pages(doc.get(), font, data, limits, frame);
  std::uint32_t next = 0;
  int pageNumber = 2;
  // A do-while loop, so that an empty log still gets one table page with its head rows.
  do {
    next = pages.drawPage(next, pageNumber++, units);
    if (error.number != HPDF_OK) return libraryMessage("HPDF_AddPage", error);
    // One unit per page, on top of the per-sample units that drawPage adds.
    units.add();
  } while (next < data.sampleCount);

  if (HPDF_SaveToStream(doc.get()) != HPDF_OK) return libraryMessage("HPDF_SaveToStream", error);
  std::vector<HPDF_BYTE> chunk(1 << 16);
  for (;;) {
    HPDF_UINT32 size = static_cast<HPDF_UINT32>(chunk.size());
    const HPDF_STATUS read = HPDF_ReadFromStream(doc.get(), chunk.data(), &size);
    // Bytes read are written before the status is checked, because the read that returns
    // HPDF_STREAM_EOF can still carry the last data.
    out.write(reinterpret_cast<const char*>(chunk.data()), size);
    if (read == HPDF_STREAM_EOF) break;
    if (read != HPDF_OK) return libraryMessage("HPDF_ReadFromStream", error);
  }
  if (!out) return "Error: the report could not be written";
  // The final progress report goes out only after the whole document has reached the stream.
  units.finish();
  return {};
}

}  // namespace ardeno
