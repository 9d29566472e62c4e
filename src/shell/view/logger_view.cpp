/*
 * Shows the chart and handles the mouse over it. ensureChartPicture draws the chart into
 * chartPicture_ only when refresh or a resize has invalidated it or the size changed, and keeps
 * the PlotMap from that drawing; paintEvent copies the picture and adds the hover line and rubber
 * band on top. Each mouse handler calls ensureChartPicture first, so hit tests use a map that
 * matches the current size. A left drag cuts the data set to the dragged samples, a right click
 * reloads the file or picks channels, and the same drawing code also renders BMP files and printed
 * pages.
 */
#include "shell/view/logger_view.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>

#include "display/bmp_file.h"
#include "display/chart/chart_image.h"
#include "logdata/derived.h"
#include "logdata/log_file.h"
#include "shell/dialogs/replace_question.h"
#include "shell/view/hover_readout.h"
#include "shell/view/show_channel_dlg.h"

namespace ardeno {

namespace {

// Turns a path held as file-system bytes back into text for messages; saveBmpAs encodes the chosen
// name the opposite way.
QString pathText(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace

CLoggerView::CLoggerView(LogDataSet& data, AppSettings& settings, QWidget* parent)
    : QWidget(parent), data_(data), settings_(settings) {
  // Tracking delivers moves without a pressed button, which the hover line and status texts need.
  setMouseTracking(true);
  // paintEvent covers every exposed pixel from the picture, so Qt need not clear the background
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setObjectName(QStringLiteral("CLoggerView"));
}

CLoggerView::~CLoggerView() = default;

void CLoggerView::refresh() {
  // The old cursor line's x may not fit the redrawn chart, so it is forgotten rather than erased.
  chartValid_ = false;
  hoverX_ = 0;
  update();
}

void CLoggerView::ensureChartPicture() {
  if (chartValid_ && chartPicture_.size() == size()) return;
  // A zero-size widget still gets a 1x1 picture, so the painter always has a non-null image.
  chartPicture_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  chartPicture_.fill(Qt::white);
  QPainter painter(&chartPicture_);
  // map_ is replaced on every drawing and locates plots and samples for the mouse until the next
  // one.
  map_ = chart::drawChart(painter, data_, chart::ChartTarget{rect()});
  ++chartDrawCount_;
  chartValid_ = true;
}

void CLoggerView::paintEvent(QPaintEvent* event) {
  ensureChartPicture();
  QPainter painter(this);
  // Only the exposed part is copied, so the small updates from the hover line or rubber band stay
  // cheap.
  painter.drawImage(event->rect(), chartPicture_, event->rect());
  QPen dotted(Qt::black, 1, Qt::DotLine);
  painter.setPen(dotted);
  // The line spans the stored plot's full height, whatever the mouse's y.
  if (hoverX_ != 0) painter.drawLine(hoverX_, hoverPlot_.top, hoverX_, hoverPlot_.bottom);
  if (dragging_ && dragEnd_ != dragStart_) {
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(dragStart_, dragEnd_).normalized());
  }
}

void CLoggerView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  chartValid_ = false;
  hoverX_ = 0;
  skipNextHover_ = true;
  update();
}

QRect CLoggerView::hoverLineRect(int x) const {
  // Example: x 100 with top 20 and bottom 220 gives QRect(99, 19, 3, 203), a pixel of margin on
  // every side of the one-pixel line.
  return QRect(x - 1, hoverPlot_.top - 1, 3, hoverPlot_.bottom - hoverPlot_.top + 3);
}

QRect CLoggerView::rubberBandRect() const {
  // The two points are opposite corners in either order; normalized makes the size positive, and
  // the one-pixel growth covers the outline drawn on the edges.
  return QRect(dragStart_, dragEnd_).normalized().adjusted(-1, -1, 1, 1);
}

void CLoggerView::eraseHoverLine() {
  if (hoverX_ == 0) return;
  // Repainting the strip once hoverX_ is 0 restores the chart picture there, because paintEvent
  // then draws no line.
  update(hoverLineRect(hoverX_));
  hoverX_ = 0;
}

void CLoggerView::updateRubberBand(QPoint end) {
  // The old outline's area is repainted as well as the new one, so the previous rectangle
  // disappears.
  update(rubberBandRect());
  dragEnd_ = end;
  update(rubberBandRect());
}

void CLoggerView::setPlotCursor(bool insidePlot) {
  setCursor(insidePlot ? Qt::CrossCursor : Qt::ArrowCursor);
}

void CLoggerView::showHoverTexts(int x) {
  // sampleAt turns the x into a sample index; hoverTexts blanks the fields when that index lies
  // outside the log.
  const auto texts = hoverTexts(data_, chart::sampleAt(map_, data_, x));
  for (std::size_t k = 0; k < texts.size(); ++k) {
    emit statusTextChanged(kStatusSampleTime + static_cast<int>(k), texts[k]);
  }
}

void CLoggerView::mouseMoveEvent(QMouseEvent* event) {
  ensureChartPicture();
  const QPoint pos = event->position().toPoint();
  // While the logger is busy or the log is empty, the overlay is cleared and the status texts are
  // left alone.
  if (busy() || data_.sampleCount == 0) {
    eraseHoverLine();
    setCursor(Qt::ArrowCursor);
    return;
  }
  const chart::PlotRect* plot = plotAt(pos);
  setPlotCursor(plot != nullptr);
  // Outside every plot the rubber band and line stay where they were, so a drag ends at the last
  // point inside a plot.
  if (plot == nullptr) return;
  if (dragging_) {
    updateRubberBand(pos);
  } else {
    eraseHoverLine();
    if (skipNextHover_) {
      skipNextHover_ = false;
    } else {
      hoverPlot_ = *plot;
      hoverX_ = pos.x();
      update(hoverLineRect(hoverX_));
    }
  }
  showHoverTexts(pos.x());
}

void CLoggerView::mousePressEvent(QMouseEvent* event) {
  ensureChartPicture();
  const QPoint pos = event->position().toPoint();
  const bool inside = plotAt(pos) != nullptr;
  // A zoom starts only on a log of at least two samples and not during realtime sampling; a right
  // press only shows the plot cursor, and its action comes on release.
  if (event->button() == Qt::LeftButton && inside && !busy() && data_.sampleCount > 1 && !realtime()) {
    setPlotCursor(true);
    dragStart_ = dragEnd_ = pos;
    dragging_ = true;
  } else if (event->button() == Qt::RightButton && inside && data_.sampleCount > 1) {
    setPlotCursor(true);
  }
}

void CLoggerView::mouseReleaseEvent(QMouseEvent* event) {
  ensureChartPicture();
  const QPoint pos = event->position().toPoint();
  const bool inside = plotAt(pos) != nullptr;
  if (event->button() == Qt::LeftButton) {
    setPlotCursor(inside);
    if (!dragging_) return;
    dragging_ = false;
    skipNextHover_ = true;
    if (dragEnd_ == dragStart_) return;  // a click, not a drag
    update(rubberBandRect());
    zoomToDrag();
    return;
  }
  if (event->button() != Qt::RightButton || busy() || data_.sampleCount == 0) return;
  if (!inside) {
    // Outside the plots, a right click opens the channel choice only when the log has at least
    // four channels.
    if (data_.channelCount >= 4) chooseChannels();
    return;
  }
  setPlotCursor(true);
  // Inside a plot, a data set with fewer samples than reloadMark is read again from the file;
  // otherwise the click only removes the cursor line.
  if (data_.sampleCount < data_.reloadMark) {
    reloadCurrentFile();
  } else {
    eraseHoverLine();
  }
}

// The end point is the last one inside the plot, so both boundaries lie within the log.
void CLoggerView::zoomToDrag() {
  // samplesLeftOf counts the samples left of each x; equal counts, from a drag between two
  // neighbouring samples, leave the data set unchanged, but the chart is still redrawn.
  const int x1 = std::min(dragStart_.x(), dragEnd_.x());
  const int x2 = std::max(dragStart_.x(), dragEnd_.x());
  const std::uint32_t first = chart::samplesLeftOf(map_, data_, x1);
  const std::uint32_t last = chart::samplesLeftOf(map_, data_, x2);
  if (first < last) {
    takeSubset(data_, first, last);
    emit dataSetChanged();
  }
  refresh();
  skipNextHover_ = true;
}

bool CLoggerView::reloadCurrentFile() {
  if (data_.currentFilePath.empty()) return false;
  // The flag is raised only for this read so that readLogFile keeps channelShown; later loads
  // start with it cleared.
  data_.keepChannelSelection = true;
  const LogFileResult result = readLogFile(data_, settings_, data_.currentFilePath);
  data_.keepChannelSelection = false;
  if (!result.ok()) {
    QMessageBox::critical(this, QStringLiteral("Ardeno"),
                          QString::fromLatin1(result.message.c_str()).trimmed());
    return false;
  }
  refresh();
  emit dataSetChanged();
  return true;
}

void CLoggerView::chooseChannels() {
  CShowChannelDlg dialog(data_.channelShown, data_.channelCount, this);
  if (dialog.exec() != QDialog::Accepted) return;
  const auto states = dialog.checkedStates();
  // At least one channel must stay shown; an all-unchecked choice is refused with a warning and
  // the old selection kept, though statistics are still recomputed.
  if (std::count(states.begin(), states.end(), 1) > 0) {
    data_.channelShown = states;
  } else {
    QMessageBox::warning(this, QStringLiteral("Ardeno"), QStringLiteral("The channels cannot be null."));
  }
  computeStatistics(data_, settings_);
  refresh();
  emit dataSetChanged();
}

void CLoggerView::saveToBmp(const QString& folder) {
  if (data_.sampleCount == 0) return;
  const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("Save To BMP"), folder,
                                                      QStringLiteral("Microsoft BMP File(*.bmp)"));
  if (!chosen.isEmpty()) saveBmpAs(chosen);
}

QString CLoggerView::saveBmpAs(const QString& chosenName) {
  const std::string path = bmpFileName(QFile::encodeName(chosenName).toStdString());
  const QString shown = pathText(path);
  if (!mayReplace(this, chosenName, shown)) return QString();
  // saveChartBmp returns an empty string on success and otherwise the error text, shown in the
  // local encoding.
  if (const std::string failed = chart::saveChartBmp(data_, size(), path); !failed.empty()) {
    QMessageBox::critical(this, QStringLiteral("Ardeno"), QString::fromLocal8Bit(failed));
    return QString();
  }
  QMessageBox::information(this, QStringLiteral("Ardeno"),
                           QStringLiteral("Save logs to %1 successfully!").arg(shown));
  return shown;
}

QPrinter& CLoggerView::printer() {
  if (!printer_) {
    // Created on first use and then kept, so choices from the setup dialog carry over to printing
    // and preview.
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setPageOrientation(QPageLayout::Landscape);
  }
  return *printer_;
}

void CLoggerView::printPage(QPrinter& printer) {
  // Landscape is set again for every page because the setup or print dialog may have changed it.
  printer.setPageOrientation(QPageLayout::Landscape);
  QPainter painter(&printer);
  // The painter is inactive when printing could not begin; nothing is drawn then.
  if (!painter.isActive()) return;
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  const QSize screen = size().expandedTo(QSize(1, 1));
  // The chart is laid out on the page with one page-to-view ratio per axis, e.g. an 800x600 view
  // on a 3300x2550 page gives 4.125 and 4.25.
  const chart::ChartTarget target{QRect(QPoint(0, 0), page.size()),
                                  static_cast<double>(page.width()) / screen.width(),
                                  static_cast<double>(page.height()) / screen.height()};
  chart::drawChart(painter, data_, target);
}

void CLoggerView::print() {
  if (data_.sampleCount == 0) return;
  QPrintDialog dialog(&printer(), this);
  if (dialog.exec() == QDialog::Accepted) printPage(printer());
}

void CLoggerView::printPreview() {
  if (data_.sampleCount == 0) return;
  QPrintPreviewDialog preview(&printer(), this);
  // The preview asks for its pages through this signal each time it renders, and each request goes
  // through printPage.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this,
          [this](QPrinter* target) { printPage(*target); });
  preview.exec();
}

void CLoggerView::printerSetup() {
  QPageSetupDialog dialog(&printer(), this);
  dialog.exec();
}

}  // namespace ardeno
