/*
 * Handles chart pictures for command-line runs. takePictureOptions pulls --bmp, --png and --size
 * out of the argument list, and writeChartPictures draws the chart into each requested file.
 * Drawing text needs a QGuiApplication, so ensureGuiApplication creates one on the offscreen
 * platform at the first call and keeps it for the rest of the process. The bitmap is written
 * first; a failure stops before the PNG and replaces the report with its reason.
 */
#include "display/chart/chart_picture_files.h"

#include <QGuiApplication>
#include <algorithm>
#include <memory>

#include "display/bmp_file.h"
#include "display/chart/chart_image.h"

namespace ardeno::chart {

namespace {

constexpr int kLargestSide = 16384;

std::optional<std::string> takeValue(std::vector<std::string>& args, const std::string& option,
                                     std::string& error) {
  // Only the first occurrence is taken. The option and its value are erased together so that later
  // parsers do not see them.
  const auto it = std::find(args.begin(), args.end(), option);
  if (it == args.end()) return std::nullopt;
  if (it + 1 == args.end()) {
    error = option + " needs a value";
    return std::nullopt;
  }
  std::string value = *(it + 1);
  args.erase(it, it + 2);
  return value;
}

bool parseSide(const std::string& text, int& side) {
  // At most five digits keeps stoi within int range, and digits only rules out signs and spaces.
  // "1024" passes, while "0" and "20000" fail the range check.
  if (text.empty() || text.size() > 5 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  side = std::stoi(text);
  return side > 0 && side <= kLargestSide;
}

// Drawing text needs a GUI application; a command-line run gets one on the offscreen platform.
void ensureGuiApplication() {
  if (QGuiApplication::instance() != nullptr) return;
  // Static because QGuiApplication keeps references to argc and argv for its whole life.
  static int argc = 3;
  static char name[] = "ardeno-cli";
  static char platformOption[] = "-platform";
  static char platform[] = "offscreen";
  static char* argv[] = {name, platformOption, platform, nullptr};
  // Without a desktop session Qt says it chose a runtime folder of its own; a script reading stderr
  // should not see that for every report. Any other message still goes out.
  static QtMessageHandler previous = nullptr;
  // The filter is in place only while the application is constructed, and it passes every other
  // message to the handler it replaced.
  previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains("XDG_RUNTIME_DIR")) return;
    if (previous != nullptr) previous(type, context, text);
  });
  // Kept in a static so the application lives until the process ends; later calls return at the
  // instance check.
  static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(argc, argv);
  qInstallMessageHandler(previous);
}

}  // namespace

PictureRequest takePictureOptions(std::vector<std::string>& args, std::string& error) {
  PictureRequest request;
  request.bmpPath = takeValue(args, "--bmp", error);
  request.pngPath = takeValue(args, "--png", error);
  if (const auto size = takeValue(args, "--size", error)) {
    // "800x600" splits at the first 'x' into 800 and 600. A missing 'x' or a bad side sets error.
    const auto x = size->find('x');
    if (x == std::string::npos || !parseSide(size->substr(0, x), request.width) ||
        !parseSide(size->substr(x + 1), request.height)) {
      error = "--size wants WIDTHxHEIGHT in pixels, each 1 to " + std::to_string(kLargestSide) + ", not '" +
              *size + "'";
    }
  }
  // error may have been set by any of the three options, and then the whole request is dropped.
  if (!error.empty()) return {};
  return request;
}

bool writeChartPictures(LogDataSet& data, const PictureRequest& request, std::string& report) {
  ensureGuiApplication();
  const QSize size(request.width, request.height);
  report.clear();
  if (request.bmpPath) {
    // The bitmap path gets ".bmp" added as bmpFileName decides; the PNG path is used as given.
    const std::string path = bmpFileName(*request.bmpPath);
    if (const std::string failed = saveChartBmp(data, size, path); !failed.empty()) {
      report = failed;
      return false;
    }
    report += "Save logs to " + path + " successfully!\n";
  }
  if (request.pngPath) {
    if (const std::string failed = saveChartPng(data, size, *request.pngPath); !failed.empty()) {
      report = failed;
      return false;
    }
    report += "Save logs to " + *request.pngPath + " successfully!\n";
  }
  return true;
}

RgbPicture reportChartWithoutDisplay(LogDataSet& data) {
  ensureGuiApplication();
  return renderReportChart(data);
}

}  // namespace ardeno::chart
