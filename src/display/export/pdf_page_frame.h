#pragma once

#include <ctime>
#include <string>

#include "display/export/pdf_canvas.h"
#include "logdata/log_data_set.h"
#include "logdata/summary/log_summary.h"

namespace ardeno {

// The texts around every page of the report, in WinAnsi: a head above the table (name, serial
// number, period) and a foot with what a red value means, the limits that applied, the page
// number, the moment of creation with its UTC offset and the program with its version.
struct PdfPageFrame {
  std::string head;
  std::string limits;
  std::string created;
  std::string program;
  int pages = 1;
};

PdfPageFrame pdfPageFrame(const LogDataSet& data, const LogSummary& summary, std::time_t createdAt, int pages);

// "Page 3 of 12"
std::string pdfPageNumberText(int page, int pages);
// "2026-12-15 01:05:00 +0100": local time with its offset from UTC.
std::string creationTimeText(std::time_t when);

// Draws the foot, and the head when `withHead`; leaves the canvas outside text mode.
void drawPageFrame(PdfCanvas& canvas, const PdfPageFrame& frame, int page, bool withHead);

}  // namespace ardeno
