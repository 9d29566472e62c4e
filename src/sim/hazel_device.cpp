/*
 * Simulates loggers of types 2 and 3, which answer configuration read and write. Type 2 also
 * answers a separate sampling-interval read and set, while downloads come from the StreamDevice
 * base, shaped by layout(). Options come from --set keys, read first by the stream settings and
 * then by the Hazel ones, and the stream's interval becomes the logging interval. A configuration
 * write overwrites the held HazelOptions, so a later read returns what was written.
 */
#include "sim/hazel_device.h"

#include <stdexcept>

#include "link/frame_codec.h"
#include "link/model_catalogue.h"
#include "sim/setting_table.h"
#include "sim/sim_bytes.h"

namespace ardeno::sim {

namespace {

// Frame offset -> payload index (the payload starts at offset 15).
constexpr std::size_t at(std::size_t frameOffset) {
  return frameOffset - kParameterOffset;
}

std::string applyHazelSettings(const std::map<std::string, std::string>& settings, HazelOptions& o) {
  return applySettings(settings, {textSetting("name", o.name), textSetting("model-text", o.modelText),
                                  numberSetting("sampling", o.samplingInterval, 0, 255),
                                  numberSetting("unit", o.temperatureUnit, 0, 255),
                                  numberSetting("start-mode", o.startMode, 0, 255),
                                  numberSetting("start-value", o.startValue, -1000000, 1000000)});
}

}  // namespace

HazelDevice::HazelDevice(DeviceOptions device, StreamOptions stream, HazelOptions hazel)
    : StreamDevice(std::move(device), stream), hazel_(std::move(hazel)) {
  // The configuration's logging interval starts equal to the stream interval, and the two agree
  // until a write changes it.
  hazel_.loggingInterval = stream.interval;
}

unsigned HazelDevice::channelCount() const {
  // The channel count comes from the model catalogue entry for this model code and identify
  // length.
  return lookupModel(options().modelCode, identifyLength(), false).channelCount;
}

StreamLayout HazelDevice::layout() const {
  // Type 2 gets false, with 8 for two channels and 6 for one. Type 3 gets true, with 4 for two
  // channels and, for one channel, 2 on model 4 and 4 on any other model.
  const bool humidity = channelCount() >= 2;
  if (options().loggerType == 2)
    return {false, humidity ? std::size_t{8} : std::size_t{6}, humidity ? 2 : 1, false};
  if (humidity) return {true, 4, 2, false};
  return {true, options().modelCode == 4 ? std::size_t{2} : std::size_t{4}, 1, false};
}

std::vector<std::uint8_t> HazelDevice::configurationReply() const {
  // Fields are placed by frame offset through at(). For example, the name at frame offset 16 lands
  // at payload index 1, right after the status byte.
  std::vector<std::uint8_t> p(76 - kEnvelopeLength, 0);  // a 76-byte reply
  p[0] = 1;
  putText(p, at(16), hazel_.name, 24);
  p[at(40)] = static_cast<std::uint8_t>(options().modelCode);
  putText(p, at(41), hazel_.modelText, 6);
  put32(p, at(47), hazel_.loggingInterval);
  put32(p, at(51), stream().samples);
  // Reported as bytes: 8 per record on model 13 and 6 otherwise, so the default 32000 records give
  // 192000.
  put32(p, at(55), static_cast<std::int64_t>(hazel_.capacity) * (options().modelCode == 13 ? 8 : 6));
  // Offsets go out as tenths: 0.5 becomes 5 and -1.0 becomes -10.
  for (int i = 0; i < 3; ++i) put16(p, at(59 + 2 * i), static_cast<std::int32_t>(hazel_.offset[i] * 10.0f));
  p[at(65)] = hazel_.temperatureUnit;
  p[at(66)] = hazel_.startMode;
  put32(p, at(67), hazel_.startValue);
  return replyFrame(replyCodeOf(cmd::kReadConfig), p);
}

void HazelDevice::applyWrite(std::span<const std::uint8_t> r) {
  // The caller has checked the 65-byte length. The name is frame bytes 16..39, cut at the first
  // NUL, and the later fields sit at other offsets than in the configuration reply.
  std::string name(r.begin() + 16, r.begin() + 40);
  hazel_.name = name.substr(0, name.find('\0'));
  hazel_.loggingInterval = get32(r, 40);
  for (int i = 0; i < 3; ++i) hazel_.offset[i] = static_cast<float>(get16(r, 44 + 2 * i)) / 10.0f;
  hazel_.temperatureUnit = r[50];
  // The written limits are kept only in hazel_, and configurationReply does not send them back.
  for (int i = 0; i < 4; ++i) hazel_.limitBytes[i] = r[51 + i];
  hazel_.startMode = r[55];
  hazel_.startValue = get32(r, 56);
}

std::vector<std::uint8_t> HazelDevice::answerFamily(std::span<const std::uint8_t> request) {
  const bool type2 = options().loggerType == 2;
  switch (request[kCommandOffset]) {
    case cmd::kReadConfig:
      return configurationReply();
    case cmd::kWriteConfig:
      // A write of any other length gets no reply.
      if (request.size() != 65) return {};
      applyWrite(request);
      return acknowledgement(replyCodeOf(cmd::kWriteConfig));
    case cmd::kReadRefreshInterval:
      // Type 3 does not answer either interval command.
      if (!type2) return {};
      return replyFrame(
          replyCodeOf(cmd::kReadRefreshInterval),
          std::vector<std::uint8_t>{1, static_cast<std::uint8_t>(hazel_.samplingInterval), 0, 0, 0});
    case cmd::kSetRefreshInterval:
      if (!type2 || request.size() != 25) return {};
      // The new interval is the single byte at frame offset 16.
      hazel_.samplingInterval = request[16];
      return acknowledgement(replyCodeOf(cmd::kSetRefreshInterval));
    default:
      return {};
  }
}

std::unique_ptr<DeviceModel> makeHazelDevice(const DeviceOptions& options) {
  std::map<std::string, std::string> settings = options.familyOptions;
  StreamOptions stream;
  std::string error = applyStreamSettings(settings, stream);
  HazelOptions hazel;
  // Stream keys are checked before family keys, and the first error skips the rest.
  if (error.empty()) error = applyHazelSettings(settings, hazel);
  // A bad --set value makes the maker throw rather than return a device.
  if (!error.empty()) throw std::invalid_argument(error);
  return std::make_unique<HazelDevice>(options, stream, hazel);
}

}  // namespace ardeno::sim
