/*
 * Lays out the summary page from top to bottom with one running position, y_, which every step
 * lowers before it draws. The steps are the title and logger lines, the chart scaled to the box
 * width and at most 210 pt high, the recording figures in two columns, the per-channel table with
 * its rules, and the notes. Text steps open and close their own text objects because the chart
 * image and the table rules have to be drawn outside one.
 */
#include "display/export/pdf_summary_page.h"

#include <algorithm>

#include "display/export/export_texts.h"
#include "display/export/pdf_layout.h"
#include "logdata/summary/summary_table.h"

namespace ardeno {

namespace {

using Box = PdfTableBox;

constexpr double kTitleSize = 14;
constexpr double kTextSize = 9;
constexpr double kNoteSize = 8;
constexpr double kLineHeight = 12;
constexpr double kGap = 8;
constexpr double kChartMaxHeight = 210;
constexpr double kLabelColumn = 120;
constexpr int kRecordingColumns = 2;

class SummaryPage {
 public:
  SummaryPage(HPDF_Doc doc, PdfCanvas& canvas, const LogDataSet& data, const LogSummary& summary)
      : doc_(doc), canvas_(canvas), data_(data), table_(summaryTable(data, summary)) {}

  void draw(const RgbPicture& chart) {
    canvas_.beginText();
    // y_ starts at 810, so the title's 20 pt row spans 790 to 810 and the logger line spans 776 to
    // 790.
    textLine("Summary of " + winAnsiText(loggerNameText(data_)), kTitleSize, 20, PdfCanvas::Align::centre);
    textLine("Logger: " + winAnsiText(loggerNameText(data_)) + "     Serial number: " +
                 winAnsiText(serialNumberText(data_)) + "     Model code: " + std::to_string(data_.modelCode),
             kTextSize, kLineHeight + 2);
    canvas_.endText();
    y_ -= kGap / 2;
    drawChart(chart);
    canvas_.beginText();
    drawRecording();
    canvas_.endText();
    y_ -= kGap;
    drawChannelTable();
    y_ -= kGap;
    canvas_.beginText();
    canvas_.setRed(false);
    for (const std::string& note : table_.notes) textLine(note, kNoteSize, kLineHeight - 1);
    canvas_.endText();
  }

 private:
  void textLine(const std::string& text, double size, double height,
                PdfCanvas::Align align = PdfCanvas::Align::left) {
    y_ -= height;
    canvas_.fitText(text, Box::kLeft, Box::kRight, y_, height, size, align);
  }

  void drawChart(const RgbPicture& chart) {
    if (chart.empty()) return;
    HPDF_Image image = HPDF_LoadRawImageFromMem(doc_, chart.rgb.data(), static_cast<HPDF_UINT>(chart.width),
                                                static_cast<HPDF_UINT>(chart.height), HPDF_CS_DEVICE_RGB, 8);
    // A failed load leaves the page without a chart; recordError has kept the failure for the
    // caller.
    if (image == nullptr) return;
    double width = Box::kWidth;
    // The picture's aspect ratio is kept. A 1000 × 600 chart would be 500 × 300, so it is capped
    // to 350 × 210 and placed at x = 125 to centre it.
    double height = width * chart.height / chart.width;
    if (height > kChartMaxHeight) {
      width = width * kChartMaxHeight / height;
      height = kChartMaxHeight;
    }
    y_ -= height;
    HPDF_Page_DrawImage(canvas_.page(), image, static_cast<HPDF_REAL>(Box::kLeft + (Box::kWidth - width) / 2),
                        static_cast<HPDF_REAL>(y_), static_cast<HPDF_REAL>(width), static_cast<HPDF_REAL>(height));
    y_ -= kGap;
  }

  // The recording's figures as label and value pairs, side by side.
  void drawRecording() {
    const double pairWidth = Box::kWidth / kRecordingColumns;
    // Figures fill column by column. Five figures make 3 rows, with figures 0 to 2 on the left and
    // 3 to 4 on the right; k = 5 in the last row is skipped.
    const std::size_t rows = (table_.recording.size() + kRecordingColumns - 1) / kRecordingColumns;
    for (std::size_t r = 0; r < rows; ++r) {
      y_ -= kLineHeight;
      for (int c = 0; c < kRecordingColumns; ++c) {
        const std::size_t k = r + rows * static_cast<std::size_t>(c);
        if (k >= table_.recording.size()) continue;
        const SummaryLine& line = table_.recording[k];
        const double left = Box::kLeft + pairWidth * c;
        canvas_.setRed(false);
        // Each pair is 250 pt wide: 120 for the label and the rest for the value.
        canvas_.fitText(line.label + ":", left, left + kLabelColumn, y_, kLineHeight, kTextSize);
        canvas_.setRed(line.value.red);
        canvas_.fitText(line.value.text, left + kLabelColumn, left + pairWidth, y_, kLineHeight, kTextSize);
      }
    }
    canvas_.setRed(false);
  }

  void drawChannelTable() {
    if (table_.channelHeads.empty()) return;
    // Channel columns share what the 120 pt label column leaves, for example 380 / 4 = 95 pt for
    // four channels.
    const double columnWidth = (Box::kWidth - kLabelColumn) / static_cast<double>(table_.channelHeads.size());
    const auto columnLeft = [&](std::size_t c) { return Box::kLeft + kLabelColumn + columnWidth * c; };
    const double top = y_;
    canvas_.beginText();
    y_ -= kLineHeight;
    for (std::size_t c = 0; c < table_.channelHeads.size(); ++c)
      canvas_.fitText(winAnsiText(table_.channelHeads[c]), columnLeft(c), columnLeft(c + 1), y_, kLineHeight,
                      kTextSize, PdfCanvas::Align::centre);
    for (const SummaryTable::Row& row : table_.rows) {
      y_ -= kLineHeight;
      canvas_.setRed(false);
      canvas_.fitText(row.label, Box::kLeft, columnLeft(0), y_, kLineHeight, kTextSize);
      for (std::size_t c = 0; c < row.cells.size(); ++c) {
        canvas_.setRed(row.cells[c].red);
        canvas_.fitText(row.cells[c].text, columnLeft(c), columnLeft(c + 1), y_, kLineHeight, kTextSize,
                        PdfCanvas::Align::right);
      }
    }
    canvas_.endText();
    canvas_.setRed(false);
    HPDF_Page_SetLineWidth(canvas_.page(), 0.5);
    // Horizontal rules run from top down to the last row's bottom, and the 0.5 tolerance keeps
    // that last one in spite of rounding. Verticals go at every column edge, the last of them at
    // the box's right side, plus the left border.
    for (double line = top; line > y_ - 0.5; line -= kLineHeight) canvas_.line(Box::kLeft, line, Box::kRight, line);
    for (std::size_t c = 0; c <= table_.channelHeads.size(); ++c) canvas_.line(columnLeft(c), top, columnLeft(c), y_);
    canvas_.line(Box::kLeft, top, Box::kLeft, y_);
    canvas_.stroke();
  }

  HPDF_Doc doc_;
  PdfCanvas& canvas_;
  const LogDataSet& data_;
  SummaryTable table_;
  double y_ = Box::kTop + 10;
};

}  // namespace

void drawSummaryPage(HPDF_Doc doc, PdfCanvas& canvas, const LogDataSet& data, const LogSummary& summary,
                     const RgbPicture& chart) {
  // The canvas is left outside a text object, ready for the caller to draw the foot.
  SummaryPage(doc, canvas, data, summary).draw(chart);
}

}  // namespace ardeno
