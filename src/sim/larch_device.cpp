/*
 * Simulates infrared loggers of type 4, which answer configuration read and write on top of the
 * stream download of StreamDevice. Model 23 gets a one-channel segment layout and every other
 * model a package layout. Settings come from the stream keys first and then the Larch keys, and
 * the stream interval seeds the logging interval.
 */
#include "sim/larch_device.h"

#include <stdexcept>

#include "link/frame_codec.h"
#include "sim/setting_table.h"
#include "sim/sim_bytes.h"

namespace ardeno::sim {

namespace {

constexpr int kSegmentModel = 23;

constexpr std::size_t at(std::size_t frameOffset) {
  return frameOffset - kParameterOffset;
}

std::string applyLarchSettings(const std::map<std::string, std::string>& settings, LarchOptions& o) {
  return applySettings(
      settings,
      {textSetting("name", o.name), textSetting("model-text", o.modelText),
       textSetting("firmware", o.firmware), numberSetting("sampling", o.samplingInterval, 0, 255),
       numberSetting("firerate", o.fireRate, 0, 255), numberSetting("unit", o.temperatureUnit, 0, 255),
       numberSetting("start-mode", o.startMode, 0, 255),
       numberSetting("start-value", o.startValue, -1000000, 1000000)});
}

}  // namespace

LarchDevice::LarchDevice(DeviceOptions device, StreamOptions stream, LarchOptions larch)
    : StreamDevice(std::move(device), stream), larch_(std::move(larch)) {
  // The reported logging interval starts equal to the stored samples' interval, and only a
  // configuration write changes it.
  larch_.loggingInterval = stream.interval;
}

StreamLayout LarchDevice::layout() const {
  if (options().modelCode == kSegmentModel) return {true, 2, 1, false};
  return {false, 8, 1, false};
}

std::vector<std::uint8_t> LarchDevice::configurationReply() const {
  // The name at frame offset 16 lands at payload index 1. The firmware field has five characters
  // at offsets 47..51, so the default text fills it exactly.
  std::vector<std::uint8_t> p(79 - kEnvelopeLength, 0);  // a 79-byte reply
  p[0] = 1;
  putText(p, at(16), larch_.name, 24);
  p[at(40)] = static_cast<std::uint8_t>(options().modelCode);
  putText(p, at(41), larch_.modelText, 6);
  putText(p, at(47), larch_.firmware, 5);
  p[at(52)] = static_cast<std::uint8_t>(larch_.samplingInterval);
  put32(p, at(53), larch_.loggingInterval);
  put32(p, at(57), stream().samples);
  // Capacity is sent as a count of records, with no multiplication into bytes.
  put32(p, at(61), larch_.capacity);
  // The offset goes out in tenths, so -0.5 becomes -5.
  put16(p, at(65), static_cast<std::int32_t>(larch_.offset * 10.0f));
  p[at(67)] = larch_.fireRate;
  p[at(68)] = larch_.temperatureUnit;
  p[at(69)] = larch_.startMode;
  put32(p, at(70), larch_.startValue);
  return replyFrame(replyCodeOf(cmd::kReadConfig), p);
}

// The caller has checked the 61-byte length. The write layout differs from the reply: sampling is
// at 40, the logging interval at 41..44, the offset at 45..46, the fire rate at 47 and the unit at
// 48. Bytes 49 and 50 are not read, then the start mode is at 51 and the start value at 52..55.
void LarchDevice::applyWrite(std::span<const std::uint8_t> r) {
  std::string name(r.begin() + 16, r.begin() + 40);
  larch_.name = name.substr(0, name.find('\0'));
  larch_.samplingInterval = r[40];
  larch_.loggingInterval = get32(r, 41);
  larch_.offset = static_cast<float>(get16(r, 45)) / 10.0f;
  larch_.fireRate = r[47];
  larch_.temperatureUnit = r[48];
  larch_.startMode = r[51];
  larch_.startValue = get32(r, 52);
}

std::vector<std::uint8_t> LarchDevice::answerFamily(std::span<const std::uint8_t> request) {
  switch (request[kCommandOffset]) {
    case cmd::kReadConfig:
      return configurationReply();
    case cmd::kWriteConfig:
      // A write of any other length gets no reply.
      if (request.size() != 61) return {};
      applyWrite(request);
      return acknowledgement(replyCodeOf(cmd::kWriteConfig));
    default:
      return {};
  }
}

std::unique_ptr<DeviceModel> makeLarchDevice(const DeviceOptions& options) {
  std::map<std::string, std::string> settings = options.familyOptions;
  StreamOptions stream;
  std::string error = applyStreamSettings(settings, stream);
  LarchOptions larch;
  // The stream keys are checked first, and the first error stops parsing and is thrown as
  // invalid_argument.
  if (error.empty()) error = applyLarchSettings(settings, larch);
  if (!error.empty()) throw std::invalid_argument(error);
  return std::make_unique<LarchDevice>(options, stream, larch);
}

}  // namespace ardeno::sim
