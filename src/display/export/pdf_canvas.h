#pragma once

#include <hpdf.h>

#include <string>

namespace ardeno {

// Text and ruled lines on one page of the report, in Helvetica. Text goes between beginText() and
// endText(); the font and the fill colour are set only when they change, which keeps a page of a
// long table small.
class PdfCanvas {
 public:
  enum class Align { left, centre, right };

  PdfCanvas(HPDF_Page page, HPDF_Font font) : page_(page), font_(font) {}

  void beginText() { HPDF_Page_BeginText(page_); }
  void endText() { HPDF_Page_EndText(page_); }

  // One line of WinAnsi text in the box, shrunk where it would not fit the box's width.
  void fitText(const std::string& text, double left, double right, double bottom, double height, double fontSize,
               Align align = Align::left);
  void setRed(bool red);

  void line(double x1, double y1, double x2, double y2);
  void stroke() { HPDF_Page_Stroke(page_); }

  HPDF_Page page() const { return page_; }

 private:
  HPDF_Page page_;
  HPDF_Font font_;
  double fontSize_ = 0;  // 0 = not set yet on this page
  bool red_ = false;     // a page starts in black
};

}  // namespace ardeno
