#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <memory>

#include "display/chart/chart_renderer.h"
#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"

class QPrinter;

namespace ardeno {

// The chart view that fills the main window. The chart is drawn once into an off-screen picture
// and copied to the window; the hover cursor line and the zoom rubber band are drawn over that
// copy, so moving them never redraws the chart itself.
class CLoggerView : public QWidget {
  Q_OBJECT
 public:
  CLoggerView(LogDataSet& data, AppSettings& settings, QWidget* parent = nullptr);
  ~CLoggerView() override;

  // The main frame says when a logger exchange or realtime sampling runs; both block the mouse
  // (realtime only blocks starting a zoom).
  void setExchangeBusy(std::function<bool()> busy) { exchangeBusy_ = std::move(busy); }
  void setRealtimeRunning(std::function<bool()> running) { realtimeRunning_ = std::move(running); }

  // Draws the chart again for a changed data set (download, load, conversion, options).
  void refresh();

  // "Original(100%)": reads the current log file again, keeping the channel selection. False (and
  // the data set unchanged) when there is nothing to reload or the file cannot be read.
  bool reloadCurrentFile();

  // "Save To BMP": asks for a file name (the dialog starts in `folder`) and saves the chart at the
  // view's size.
  void saveToBmp(const QString& folder);
  // Saves under `chosenName` (".bmp" appended by the usual rule) and tells the user the outcome;
  // returns the name written, or an empty string on failure.
  QString saveBmpAs(const QString& chosenName);

  // Print, Print Preview and Printer Setup share one printer so that setup choices stay.
  void print();
  void printPreview();
  void printerSetup();
  // Draws the chart as one landscape page, stretched from the view's size to the page.
  void printPage(QPrinter& printer);
  QPrinter& printer();

  // Left behind by the last drawing; the mouse works in its plots.
  const chart::PlotMap& plotMap() const { return map_; }
  chart::PlotRect plotRect() const { return map_.last(); }
  // How many times the chart itself has been drawn, as opposed to only the overlay.
  int chartDrawCount() const { return chartDrawCount_; }
  int hoverLineX() const { return hoverX_; }

 signals:
  // Status-bar text for position 2 (sample time) or 3..10 (channel values).
  void statusTextChanged(int position, const QString& text);
  // The data set was cut, reloaded or its channel selection changed here.
  void dataSetChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ensureChartPicture();
  bool busy() const { return exchangeBusy_ && exchangeBusy_(); }
  bool realtime() const { return realtimeRunning_ && realtimeRunning_(); }
  void eraseHoverLine();
  void updateRubberBand(QPoint end);
  QRect rubberBandRect() const;
  QRect hoverLineRect(int x) const;
  const chart::PlotRect* plotAt(QPoint pos) const { return map_.plotAt(pos.x(), pos.y()); }
  void showHoverTexts(int x);
  void zoomToDrag();
  void chooseChannels();
  void setPlotCursor(bool insidePlot);

  LogDataSet& data_;
  AppSettings& settings_;
  std::function<bool()> exchangeBusy_;
  std::function<bool()> realtimeRunning_;

  QImage chartPicture_;
  bool chartValid_ = false;
  int chartDrawCount_ = 0;
  chart::PlotMap map_;
  chart::PlotRect hoverPlot_;  // the plot the cursor line is drawn in

  bool dragging_ = false;
  QPoint dragStart_;
  QPoint dragEnd_;
  int hoverX_ = 0;              // x of the cursor line drawn now; 0 = none
  bool skipNextHover_ = false;  // after a zoom, a click or a resize the next hover draws no line

  std::unique_ptr<QPrinter> printer_;
};

}  // namespace ardeno
