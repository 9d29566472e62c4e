/*
 * Paints every command picture in code on a transparent 32 by 32 pixmap and adds a pale grey copy
 * for the disabled state. commandIcon() first asks hasPicture() whether the id has a picture, then
 * lets draw() paint it with the small helpers for pages, arrows, text and plugs, and finally
 * passes the result through disabledPicture(). Every coordinate in draw() is in pixels of that 32
 * by 32 square, and the colours are shared by all pictures.
 */
#include "shell/frame/command_icons.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "families/common/pane_model.h"
#include "shell/frame/command_ids.h"

namespace ardeno {

namespace {

// Width and height of every picture; all coordinates in draw() assume this size.
constexpr int kSide = 32;

const QColor kInk(40, 48, 60);
const QColor kPaper(250, 250, 246);
const QColor kBlue(30, 110, 200);
const QColor kGreen(40, 150, 70);
const QColor kRed(200, 50, 40);
const QColor kAmber(235, 160, 40);

// A sheet of paper with its top right corner cut off 6 pixels each way, outlined in ink and filled
// with the given colour.
void page(QPainter& p, QRectF r, const QColor& fill = kPaper) {
  QPainterPath path;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - 6, r.top());
  path.lineTo(r.right(), r.top() + 6);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(fill);
  p.drawPath(path);
}

// Draws the shaft, then two 7-pixel-back, 6-pixel-wide head strokes from the unit direction d and
// its normal n. For the download arrow from (16,3) to (16,22), d is (0,1) and n is (-1,0), so the
// strokes end at (10,15) and (22,15).
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
  p.setPen(QPen(colour, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(from, to);
  const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
  const QPointF n(-d.y(), d.x());
  p.drawLine(to, to - d * 7 + n * 6);
  p.drawLine(to, to - d * 7 - n * 6);
}

// Bold text of the given pixel size, centred in r; the pixel size rather than a point size keeps
// the text the same on every screen.
void label(QPainter& p, QRectF r, const QString& text, const QColor& colour, int pixelSize) {
  QFont font("Sans");
  font.setBold(true);
  font.setPixelSize(pixelSize);
  p.setFont(font);
  p.setPen(colour);
  p.drawText(r, Qt::AlignCenter, text);
}

// The blue plug and the green socket of the connect pictures. Apart, the gap is 5: the blue body
// shrinks to 8.5 wide, the prongs run from 11.5 to 14.5 and the socket starts at 19.5 with width
// 9.5, so its right edge stays at 29 as in the joined picture.
void plug(QPainter& p, bool joined) {
  p.setPen(QPen(kInk, 2));
  p.setBrush(kBlue);
  const double gap = joined ? 0 : 5;
  p.drawRoundedRect(QRectF(3, 11, 11 - gap / 2, 10), 2, 2);
  p.drawLine(QPointF(14 - gap / 2, 13), QPointF(17 - gap / 2, 13));
  p.drawLine(QPointF(14 - gap / 2, 19), QPointF(17 - gap / 2, 19));
  p.setBrush(kGreen);
  p.drawRoundedRect(QRectF(17 + gap / 2, 10, 12 - gap / 2, 12), 2, 2);
  p.drawLine(QPointF(29, 16), QPointF(31, 16));
}

// An id with no case here paints nothing and leaves the pixmap transparent; hasPicture() decides
// whether such an icon is made at all.
void draw(QPainter& p, int id) {
  switch (id) {
    case cmd::kFileOpen:
      p.setPen(QPen(kInk, 1.5));
      p.setBrush(kAmber.lighter(130));
      p.drawRect(QRectF(3, 8, 24, 18));
      p.setBrush(kAmber);
      p.drawPolygon(QPolygonF({{3, 26}, {8, 14}, {30, 14}, {27, 26}}));
      break;
    case cmd::kFileSave:
      p.setPen(QPen(kInk, 1.5));
      p.setBrush(kBlue);
      p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
      p.setBrush(kPaper);
      p.drawRect(QRectF(9, 4, 14, 9));
      p.setBrush(kInk);
      p.drawRect(QRectF(9, 18, 14, 10));
      break;
    case cmd::kFilePrint:
      page(p, QRectF(9, 3, 14, 12));
      // Drawing order gives the layering: the paper entering the printer first, then the grey
      // printer body over it, then the printed sheet in front.
      p.setBrush(QColor(170, 175, 185));
      p.drawRoundedRect(QRectF(3, 13, 26, 11), 2, 2);
      page(p, QRectF(9, 20, 14, 9));
      break;
    case cmd::kFilePrintPreview:
      page(p, QRectF(4, 3, 19, 25));
      p.setPen(QPen(kInk, 3));
      p.setBrush(QColor(200, 225, 255));
      p.drawEllipse(QRectF(13, 13, 11, 11));
      p.drawLine(QPointF(22, 22), QPointF(29, 29));
      break;
    case cmd::kConnect:
      plug(p, true);
      break;
    case cmd::kDisconnect:
      plug(p, false);
      p.setPen(QPen(kRed, 2.5));
      p.drawLine(QPointF(12, 5), QPointF(20, 27));
      break;
    case cmd::kProperty:
      page(p, QRectF(5, 3, 22, 26));
      p.setPen(QPen(kBlue, 2));
      // Three text lines, at y 10, 15 and 20; 25 is past the limit of 24.
      for (int y = 10; y <= 24; y += 5) p.drawLine(QPointF(9, y), QPointF(22, y));
      break;
    case cmd::kDownload:
      p.setPen(QPen(kInk, 2));
      p.setBrush(QColor(210, 215, 225));
      p.drawRect(QRectF(4, 20, 24, 8));
      arrow(p, QPointF(16, 3), QPointF(16, 22), kGreen);
      break;
    case cmd::kDelete:
      p.setPen(QPen(kInk, 1.5));
      p.setBrush(QColor(215, 215, 220));
      p.drawRect(QRectF(8, 9, 16, 20));
      p.drawRect(QRectF(5, 5, 22, 4));
      p.setPen(QPen(kRed, 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(11, 13), QPointF(21, 25));
      p.drawLine(QPointF(21, 13), QPointF(11, 25));
      break;
    case cmd::kRealtime: {
      p.setPen(QPen(kInk, 1.5));
      p.setBrush(QColor(20, 30, 40));
      p.drawRect(QRectF(2, 5, 28, 22));
      p.setPen(QPen(QColor(80, 230, 120), 2));
      p.drawPolyline(QPolygonF({{3, 17}, {9, 17}, {12, 9}, {16, 24}, {19, 14}, {22, 17}, {29, 17}}));
      break;
    }
    case cmd::kRealtimeStop:
      p.setPen(QPen(kInk, 1.5));
      p.setBrush(kRed);
      p.drawRoundedRect(QRectF(6, 6, 20, 20), 3, 3);
      break;
    case cmd::kFileList:
      p.setPen(QPen(kInk, 1.5));
      p.setBrush(kAmber);
      p.drawRect(QRectF(3, 3, 10, 7));
      p.drawLine(QPointF(8, 10), QPointF(8, 26));
      p.drawLine(QPointF(8, 17), QPointF(14, 17));
      p.drawLine(QPointF(8, 26), QPointF(14, 26));
      page(p, QRectF(14, 13, 13, 8));
      page(p, QRectF(14, 22, 13, 8));
      break;
    case cmd::kDataList:
      p.setPen(QPen(kInk, 1.5));
      p.setBrush(kPaper);
      p.drawRect(QRectF(3, 4, 26, 24));
      p.fillRect(QRectF(4, 5, 25, 5), kBlue);
      // Row lines at y 15, 20 and 25 under the blue header band, and one column line at x 13.
      for (int y = 15; y < 28; y += 5) p.drawLine(QPointF(3, y), QPointF(29, y));
      p.drawLine(QPointF(13, 4), QPointF(13, 28));
      break;
    case cmd::kSummary:
      page(p, QRectF(5, 3, 22, 26));
      p.setPen(QPen(kInk, 1.5));
      // Two text lines, at y 10 and 16, above the green tick.
      for (int y = 10; y <= 16; y += 6) p.drawLine(QPointF(9, y), QPointF(22, y));
      p.setPen(QPen(kGreen, 2.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(10, 22), QPointF(14, 26));
      p.drawLine(QPointF(14, 26), QPointF(23, 19));
      break;
    case cmd::kQuery:
      p.setPen(QPen(kInk, 2));
      p.setBrush(kPaper);
      p.drawEllipse(QRectF(3, 3, 26, 26));
      p.setPen(QPen(kBlue, 2.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(16, 16), QPointF(16, 7));
      p.drawLine(QPointF(16, 16), QPointF(23, 19));
      break;
    case cmd::kOriginal:
      p.setPen(QPen(kInk, 1.5, Qt::DashLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(3, 5, 26, 22));
      label(p, QRectF(0, 5, 32, 22), "1:1", kBlue, 12);
      break;
    case cmd::kSaveToExcel:
      page(p, QRectF(5, 3, 22, 26), QColor(225, 245, 230));
      label(p, QRectF(5, 6, 22, 22), "X", kGreen, 17);
      break;
    case cmd::kSaveToPdf:
      page(p, QRectF(5, 3, 22, 26), QColor(252, 230, 228));
      label(p, QRectF(5, 6, 22, 22), "PDF", kRed, 8);
      break;
    case cmd::kSaveToBmp:
      p.setPen(QPen(kInk, 1.5));
      p.setBrush(QColor(190, 225, 250));
      p.drawRect(QRectF(3, 5, 26, 22));
      p.setBrush(kGreen);
      p.drawPolygon(QPolygonF({{4, 26}, {12, 14}, {18, 22}, {22, 17}, {28, 26}}));
      p.setBrush(kAmber);
      p.drawEllipse(QRectF(20, 8, 5, 5));
      break;
    case cmd::kAbout:
      p.setPen(QPen(kInk, 1.5));
      p.setBrush(kBlue);
      p.drawEllipse(QRectF(3, 3, 26, 26));
      label(p, QRectF(3, 3, 26, 26), "i", Qt::white, 18);
      break;
    // Read points from the page down to the lower left and Write points from the lower left up
    // into the page, so the pair differs only by the arrow's direction and colour.
    case kButtonRead:
      page(p, QRectF(12, 3, 17, 22));
      arrow(p, QPointF(14, 13), QPointF(4, 27), kGreen);
      break;
    case kButtonWrite:
      page(p, QRectF(12, 3, 17, 22));
      arrow(p, QPointF(4, 27), QPointF(15, 12), kBlue);
      break;
    case kButtonSyncTime:
      p.setPen(QPen(kInk, 2));
      p.setBrush(kPaper);
      p.drawEllipse(QRectF(3, 3, 26, 26));
      p.setPen(QPen(kGreen, 2.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(16, 16), QPointF(16, 8));
      p.drawLine(QPointF(16, 16), QPointF(22, 16));
      break;
    default:
      break;
  }
}

// Must list exactly the ids that draw() has a case for: an id listed here without a case gives a
// blank icon instead of a null one, and a case missing here is never drawn.
bool hasPicture(int id) {
  switch (id) {
    case cmd::kFileOpen:
    case cmd::kFileSave:
    case cmd::kFilePrint:
    case cmd::kFilePrintPreview:
    case cmd::kConnect:
    case cmd::kDisconnect:
    case cmd::kProperty:
    case cmd::kDownload:
    case cmd::kDelete:
    case cmd::kRealtime:
    case cmd::kRealtimeStop:
    case cmd::kFileList:
    case cmd::kDataList:
    case cmd::kQuery:
    case cmd::kOriginal:
    case cmd::kSummary:
    case cmd::kSaveToExcel:
    case cmd::kSaveToPdf:
    case cmd::kSaveToBmp:
    case cmd::kAbout:
    case kButtonRead:
    case kButtonWrite:
    case kButtonSyncTime:
      return true;
    default:
      return false;
  }
}

// A disabled command is drawn in pale grey. The style's own disabled picture keeps the dark parts of
// an icon dark, so dark icons such as Realtime and Stop looked the same in both states.
QPixmap disabledPicture(const QPixmap& picture) {
  // Converting to non-premultiplied ARGB32 lets each scan line be read and written as plain QRgb
  // values. Brightness is squeezed into 150 to 240, so black becomes 150 and white 240, and alpha
  // is cut to two fifths, so a fully opaque pixel gets 102 and a transparent one stays
  // transparent.
  QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int grey = 150 + qGray(line[x]) * 90 / 255;
      line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 2 / 5);
    }
  }
  return QPixmap::fromImage(image);
}

}  // namespace

// Unknown ids give a null icon, so callers can test isNull() to leave a button without a picture.
QIcon commandIcon(int commandId) {
  if (!hasPicture(commandId)) return {};
  QPixmap pixmap(kSide, kSide);
  pixmap.fill(Qt::transparent);
  {
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, commandId);
  }
  QIcon icon(pixmap);
  icon.addPixmap(disabledPicture(pixmap), QIcon::Disabled);
  return icon;
}

}  // namespace ardeno
