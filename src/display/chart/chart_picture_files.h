#pragma once

#include <optional>
#include <string>
#include <vector>

#include "display/export/report_options.h"
#include "logdata/log_data_set.h"

namespace ardeno::chart {

// Chart pictures asked for on a command line: a 16-bit bitmap and/or a PNG file of one size.
struct PictureRequest {
  std::optional<std::string> bmpPath;
  std::optional<std::string> pngPath;
  int width = 1024;
  int height = 768;
  bool wanted() const { return bmpPath.has_value() || pngPath.has_value(); }
};

// Takes "--bmp OUT.bmp", "--png OUT.png" and "--size WxH" out of `args`. Sets `error` (and returns
// an empty request) when a value is missing or the size is not two positive whole numbers.
PictureRequest takePictureOptions(std::vector<std::string>& args, std::string& error);

// Draws the chart of `data` into every requested file, the bitmap under the name the bitmap export
// uses. Runs without a display. `report` gets one line per file written, or the reason of failure.
bool writeChartPictures(LogDataSet& data, const PictureRequest& request, std::string& report);

// The chart of the report's summary page, drawn without a display.
RgbPicture reportChartWithoutDisplay(LogDataSet& data);

}  // namespace ardeno::chart
