/*
 * Builds the inputs and checks that the chart tests share. A gtest global environment makes sure a
 * QGuiApplication exists before any test draws text. makeLog turns a recipe of channel kinds and
 * per-channel values into a filled LogDataSet with statistics and time stamps. showsText compares
 * a rendered picture against a reference drawn with the chart font over the region's most common
 * colour, so the region must be mostly background for the check to mean anything.
 */
#include "chart_fixtures.h"

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>

#include "display/chart/chart_style.h"

namespace ardeno::test {

namespace {

// Fonts need a GUI application; the offscreen platform gives one without a display.
class GuiApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Qt allows one application object per process, so one made elsewhere is kept as it is.
    if (QGuiApplication::instance() != nullptr) return;
    // The last argument 0 leaves an already set QT_QPA_PLATFORM untouched, so a run can still
    // choose a real display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    app_ = new QGuiApplication(argc_, argv_);
  }

 private:
  // QGuiApplication keeps using argc and argv while it lives, so they are members rather than
  // locals of SetUp.
  int argc_ = 1;
  // A writable array because argv needs char*; 14 bytes hold the 13 letters and the terminating
  // nul.
  char name_[14] = "display_tests";
  char* argv_[2] = {name_, nullptr};
  QGuiApplication* app_ = nullptr;
};

// Registering during static initialisation puts the environment in place before RUN_ALL_TESTS
// calls SetUp; gtest owns the environment from here on.
const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

// Counts every pixel of the inclusive region, which must lie inside the picture (callers clip it
// first). On a tie, max_element keeps the first maximum, which in map order is the smallest QRgb
// value.
QRgb mostCommonColour(const QImage& picture, const QRect& region) {
  std::map<QRgb, int> counts;
  for (int y = region.top(); y <= region.bottom(); ++y) {
    for (int x = region.left(); x <= region.right(); ++x) ++counts[picture.pixel(x, y)];
  }
  return std::max_element(counts.begin(), counts.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

}  // namespace

TimeStamp stampAfter(long long seconds) {
  std::tm tm{};
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = 2;
  tm.tm_mday = 1;
  tm.tm_hour = 10;
  // The whole offset goes into the seconds field and mktime carries it over: 3601 gives 11:00:01.
  // The offset must fit in an int.
  tm.tm_sec = static_cast<int>(seconds);
  // -1 lets mktime decide daylight saving itself.
  tm.tm_isdst = -1;
  std::mktime(&tm);
  char text[32];
  // Fourteen digits with no separators; the month is printed plus one because tm_mon counts from
  // 0.
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  TimeStamp stamp;
  // Only kStampLength characters are copied, so the nul that snprintf wrote is left out.
  std::copy(text, text + kStampLength, stamp.begin());
  return stamp;
}

LogDataSet makeLog(const LogRecipe& entry) {
  LogDataSet data;
  const std::string name = "Cellar";
  std::copy(name.begin(), name.end(), data.loggerName.begin());
  const std::string serial = "AB12345678";
  std::copy(serial.begin(), serial.end(), data.serialNumber.begin());
  data.channelCount = static_cast<std::uint32_t>(entry.kinds.size());
  data.shownChannelCount = data.channelCount;
  // Every channel needs at least one value and as many values as the first channel: an empty
  // vector would make front() and max_element dereference an end iterator.
  data.sampleCount = static_cast<std::uint32_t>(entry.values.front().size());
  data.layoutMode = entry.layoutMode;
  const char* units[] = {"oC", "%RH", "PPM", "mBar", "Lux", "F", "I/O", "DP"};
  const char* labels[] = {"Temp(oC)", "Humi(%RH)", "PPM", "mBar", "Lux", "F", "I/O", "Dew Point"};
  float overallMax = -1e30f, overallMin = 1e30f;
  for (std::size_t j = 0; j < entry.kinds.size(); ++j) {
    const int kind = entry.kinds[j];
    data.channelKind[j] = static_cast<std::int8_t>(kind);
    data.channelShown[j] = 1;
    data.channelUnit[j] = kind < 8 ? units[kind] : "Un";
    data.channelLabel[j] = kind < 8 ? labels[kind] : "Un";
    data.channelDecimals[j] = 1;
    const auto& v = entry.values[j];
    data.channelMax[j] = *std::max_element(v.begin(), v.end());
    data.channelMin[j] = *std::min_element(v.begin(), v.end());
    double sum = 0;
    for (float x : v) sum += x;
    // The sum is kept in double and only the average is narrowed to float.
    data.channelAvg[j] = static_cast<float>(sum / v.size());
    overallMax = std::max(overallMax, data.channelMax[j]);
    overallMin = std::min(overallMin, data.channelMin[j]);
    // The recipe holds values by channel then sample; the log holds them by sample then channel.
    for (std::size_t i = 0; i < v.size(); ++i) data.sampleValues[i][j] = v[i];
  }
  for (std::uint32_t i = 0; i < data.sampleCount; ++i) {
    // Without times, sample i falls i minutes in: sample 6 is at 360 s, which is 10:06:00.
    const long long t = entry.secondsFromStart.empty() ? 60LL * i : entry.secondsFromStart[i];
    data.timeStamps[i] = stampAfter(t);
  }
  data.reloadMark = data.sampleCount + 1;
  return data;
}

QRgb blend(QRgb source, QRgb background) {
  const int a = qAlpha(source);
  // Adding 127 before dividing by 255 rounds to nearest. Red 255 at alpha 128 over 0 gives (32640
  // + 127) / 255 = 128. The result is opaque.
  auto mix = [a](int s, int d) { return (s * a + d * (255 - a) + 127) / 255; };
  return qRgb(mix(qRed(source), qRed(background)), mix(qGreen(source), qGreen(background)),
              mix(qBlue(source), qBlue(background)));
}

// Each of red, green and blue may differ by at most the tolerance; alpha is not compared.
bool colourNear(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

bool showsText(const QImage& picture, const QRectF& box, const QString& text, double fontHeight,
               Qt::Alignment horizontal, const QRect& region) {
  const QRect inner = region.intersected(picture.rect());
  // A region that lies wholly outside the picture can show nothing.
  if (inner.isEmpty()) return false;
  QImage expected(picture.size(), QImage::Format_RGB32);
  const QRgb background = mostCommonColour(picture, inner);
  expected.fill(background);
  {
    QPainter painter(&expected);
    painter.setPen(Qt::black);
    painter.setFont(chart::chartFont(fontHeight));
    // TextDontClip lets text wider than the box spill over as the chart's text would; vertical
    // centring is fixed and only the horizontal alignment varies.
    painter.drawText(box, static_cast<int>(Qt::TextDontClip | horizontal | Qt::AlignVCenter), text);
  }
  bool anyText = false;
  for (int y = inner.top(); y <= inner.bottom(); ++y) {
    for (int x = inner.left(); x <= inner.right(); ++x) {
      // Pixels must be exactly equal, antialiasing included, so the chart has to draw this text in
      // black with the same font.
      if (picture.pixel(x, y) != expected.pixel(x, y)) return false;
      anyText = anyText || expected.pixel(x, y) != background;
    }
  }
  // A region that matches but holds no text pixel, such as empty text or text outside the region,
  // counts as a failure.
  return anyText;
}

bool boxShowsText(const QImage& picture, const QRectF& box, const QString& text, double fontHeight,
                  Qt::Alignment horizontal, int margin) {
  // toAlignedRect rounds the box outward to whole pixels; the margin then trims each side, so a
  // 700-wide box with margin 3 checks 694 columns.
  return showsText(picture, box, text, fontHeight, horizontal,
                   box.toAlignedRect().adjusted(margin, margin, -margin, -margin));
}

}  // namespace ardeno::test
