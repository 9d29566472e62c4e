/*
 * Writes single lines of text into cells, and ruled-line paths, onto one libharu page. fitText
 * measures the text in the page's font, shrinks it when it overflows the cell, aligns it and
 * centres it on the cap height. The font and the fill colour are sent only when they change, and
 * line() only adds to the path that stroke() paints.
 */
#include "display/export/pdf_canvas.h"

namespace ardeno {

namespace {

// Helvetica's cap height, for centring a line of text in its row.
constexpr double kCapHeight = 0.718;
constexpr double kCellMargin = 2;

}  // namespace

void PdfCanvas::fitText(const std::string& text, double left, double right, double bottom, double height,
                        double fontSize, Align align) {
  if (text.empty()) return;
  const double room = right - left - 2 * kCellMargin;
  const HPDF_TextWidth measured =
      HPDF_Font_TextWidth(font_, reinterpret_cast<const HPDF_BYTE*>(text.data()), HPDF_UINT(text.size()));
  double width = measured.width * fontSize / 1000.0;
  double size = fontSize;
  // Width is in thousandths of the size. For example, 5000 units at size 10 give 50 pt; with 40 pt
  // of room the size drops to 8 and the text fills the room exactly.
  if (width > room && room > 0) {
    size = fontSize * room / width;
    width = room;
  }
  // fontSize_ starts at 0 on each new canvas, so the first text drawn on a page always sets the
  // font.
  if (size != fontSize_) {
    HPDF_Page_SetFontAndSize(page_, font_, static_cast<HPDF_REAL>(size));
    fontSize_ = size;
  }
  double x = left + kCellMargin;
  if (align == Align::centre) x = left + (right - left - width) / 2;
  if (align == Align::right) x = right - kCellMargin - width;
  // The baseline sits so that the cap height is centred in the box: a 15 pt row at size 10 puts it
  // (15 − 7.18) / 2 ≈ 3.9 pt above the bottom.
  const double y = bottom + (height - kCapHeight * size) / 2;
  HPDF_Page_TextOut(page_, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y), text.c_str());
}

void PdfCanvas::setRed(bool red) {
  if (red == red_) return;
  HPDF_Page_SetRGBFill(page_, red ? 1 : 0, 0, 0);
  red_ = red;
}

void PdfCanvas::line(double x1, double y1, double x2, double y2) {
  HPDF_Page_MoveTo(page_, static_cast<HPDF_REAL>(x1), static_cast<HPDF_REAL>(y1));
  HPDF_Page_LineTo(page_, static_cast<HPDF_REAL>(x2), static_cast<HPDF_REAL>(y2));
}

}  // namespace ardeno
