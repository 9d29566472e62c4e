/*
 * Builds the head and foot texts once for the whole report and draws them on each page.
 * pdfPageFrame assembles the strings from the log and its summary. drawPageFrame then places the
 * head just above the table box and two foot lines below it. The lower foot line is split into
 * thirds for the page number, the creation time and the program.
 */
#include "display/export/pdf_page_frame.h"

#include "display/export/export_texts.h"
#include "display/export/pdf_layout.h"
#include "display/export/program_version.h"
#include "logdata/summary/summary_table.h"

namespace ardeno {

namespace {

using Box = PdfTableBox;

constexpr double kFrameFontSize = 8;
constexpr double kFrameLineHeight = 11;
// At 806 pt the head line sits just above the table's top edge at 800; the foot lines at 26 and 14
// sit below its bottom edge at 50.
constexpr double kHeadBottom = Box::kTop + 6;
constexpr double kFootLimitsBottom = 26;
constexpr double kFootPageBottom = 14;

}  // namespace

std::string pdfPageNumberText(int page, int pages) {
  return "Page " + std::to_string(page) + " of " + std::to_string(pages);
}

std::string creationTimeText(std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local);
  return text;
}

PdfPageFrame pdfPageFrame(const LogDataSet& data, const LogSummary& summary, std::time_t createdAt, int pages) {
  PdfPageFrame frame;
  // With no samples there is no first or last time stamp to show, so the period is a dash.
  std::string period = "-";
  if (summary.samples > 0)
    period = summaryStampText(data.timeStamps[summary.first]) + " to " +
             summaryStampText(data.timeStamps[summary.last]);
  frame.head = winAnsiText(loggerNameText(data)) + "     Serial number: " + winAnsiText(serialNumberText(data)) +
               "     Period: " + period;
  frame.limits = std::string(kRedMeaning) + " Limits: " +
                 winAnsiText(limitsAppliedText(data, summary));
  frame.created = "Created " + creationTimeText(createdAt);
  frame.program = programVersionText();
  frame.pages = pages;
  return frame;
}

void drawPageFrame(PdfCanvas& canvas, const PdfPageFrame& frame, int page, bool withHead) {
  // The frame text is drawn in black whatever fill colour the canvas had before.
  canvas.setRed(false);
  canvas.beginText();
  if (withHead) canvas.fitText(frame.head, Box::kLeft, Box::kRight, kHeadBottom, kFrameLineHeight, kFrameFontSize);
  canvas.fitText(frame.limits, Box::kLeft, Box::kRight, kFootLimitsBottom, kFrameLineHeight, kFrameFontSize);
  // Each third is 500 / 3 ≈ 166.7 pt wide; fitText shrinks any text longer than that.
  const double third = Box::kWidth / 3;
  canvas.fitText(pdfPageNumberText(page, frame.pages), Box::kLeft, Box::kLeft + third, kFootPageBottom,
                 kFrameLineHeight, kFrameFontSize);
  canvas.fitText(frame.created, Box::kLeft + third, Box::kRight - third, kFootPageBottom, kFrameLineHeight,
                 kFrameFontSize, PdfCanvas::Align::centre);
  canvas.fitText(frame.program, Box::kRight - third, Box::kRight, kFootPageBottom, kFrameLineHeight,
                 kFrameFontSize, PdfCanvas::Align::right);
  canvas.endText();
}

}  // namespace ardeno
