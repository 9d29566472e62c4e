/*
 * Simulates a logger on the serial link. answerCommand picks a reply builder by the command byte;
 * configuration, acknowledgement, record, download and realtime replies are built from
 * AlderOptions and wrapped by replyFrame. Readings are computed from the record index and channel
 * slot, so the same options always give the same values. A download is split into packages that
 * fault settings may drop, repeat, split, cut or pad; the first piece is the direct reply and the
 * rest wait for takeFollowUps with their pauses. Writes and deletes change state only when
 * ackStatus is 1.
 */
#include "sim/alder_device.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <utility>

#include "link/frame_codec.h"
#include "sim/sim_bytes.h"

namespace ardeno::sim {

namespace {

// Models whose automatic records are 20 bytes long with wide values; all others use 14-byte
// records.
bool wideRecords(int model) {
  switch (model) {
    case 40:
    case 41:
    case 50:
    case 51:
    case 53:
    case 54:
    case 57:
    case 80:
    case 81:
      return true;
    default:
      return false;
  }
}

// Wide records in 32-bit values: hundredths (40, 41) or ten-thousandths (51, 53, 54, 57).
std::int32_t wideScale(int model) {
  return model == 40 || model == 41 ? 10 : 1000;
}

// Model codes whose third channel is a dew point the logger works out itself.
bool sendsDewPoint(int model) {
  return model == 5 || model == 13;
}

// Field layout of a packed stamp, low bits first: 6 bits seconds, 6 minutes, 5 hours, 5 day, 4
// month counted from 1, and the remaining top bits the years after 2000.
std::tm unpackTime(std::uint32_t w) {
  std::tm t{};
  t.tm_sec = static_cast<int>(w & 0x3F);
  t.tm_min = static_cast<int>((w >> 6) & 0x3F);
  t.tm_hour = static_cast<int>((w >> 12) & 0x1F);
  t.tm_mday = static_cast<int>((w >> 17) & 0x1F);
  // std::tm counts months from 0 and years from 1900, hence the -1 and +100.
  t.tm_mon = static_cast<int>((w >> 22) & 0x0F) - 1;
  t.tm_year = static_cast<int>(w >> 26) + 100;
  return t;
}

}  // namespace

std::tm alderRecordTm(const AlderOptions& o, int index) {
  std::tm first{};
  // A zero firstStamp falls back to a fixed start time at 08:00.
  if (o.firstStamp != 0) {
    first = unpackTime(o.firstStamp);
  } else {
    first.tm_year = 126;
    first.tm_mon = 0;
    first.tm_mday = 10;
    first.tm_hour = 8;
  }
  // timegm treats the fields as UTC, so the offset is plain seconds; e.g. a logging interval of 60
  // puts record 3 three minutes after the first, with gmtime_r carrying over into hours and days.
  const std::time_t t = timegm(&first) + static_cast<std::time_t>(index) * o.loggingInterval;
  std::tm out{};
  gmtime_r(&t, &out);
  return out;
}

std::string applyAlderSettings(const std::map<std::string, std::string>& settings, AlderOptions& o) {
  try {
    // std::map visits keys in sorted order; an unknown key stops the loop with the earlier keys
    // already set in o, and an empty result means every key was applied.
    for (const auto& [key, value] : settings) {
      if (key == "config-length")
        o.configLength = static_cast<std::size_t>(settingNumber(key, value, 20, 512));
      else if (key == "name")
        o.name = value;
      else if (key == "model-text")
        o.modelText = value;
      else if (key == "firmware")
        o.firmware = value;
      else if (key == "sampling")
        o.samplingInterval = settingNumber(key, value, 0, 255);
      else if (key == "logging")
        o.loggingInterval = settingNumber(key, value, 1, 86400);
      else if (key == "logs")
        o.autoLogs = settingNumber(key, value, 0, 1000000);
      else if (key == "per-package")
        o.recordsPerPackage = settingNumber(key, value, 1, 255);
      else if (key == "manual")
        o.manualLogs = settingNumber(key, value, 0, 255);
      else if (key == "ack-status")
        o.ackStatus = static_cast<std::uint8_t>(settingNumber(key, value, 0, 255));
      else if (key == "wide-realtime")
        o.wideRealtime = settingNumber(key, value, 0, 1) != 0;
      else if (key == "package-pause")
        o.packagePauseMs = settingNumber(key, value, 0, 10000);
      else if (key == "repeat-package")
        o.repeatPackage = settingNumber(key, value, 0, 65535);
      else if (key == "skip-package")
        o.skipPackage = settingNumber(key, value, 0, 65535);
      else if (key == "silent-after")
        o.silentAfterPackage = settingNumber(key, value, 0, 65535);
      else if (key == "split-at")
        o.splitAt = settingNumber(key, value, 0, 65535);
      else if (key == "split-pause")
        o.splitPauseMs = settingNumber(key, value, 0, 10000);
      else if (key == "stray-after")
        o.strayAfterPackage = settingNumber(key, value, 0, 65535);
      else if (key == "stray-count")
        o.strayCount = settingNumber(key, value, 1, 64);
      else if (key == "cut-package")
        o.cutPackage = settingNumber(key, value, 0, 65535);
      else
        return "unknown logger setting " + key;
    }
  } catch (const std::invalid_argument& e) {
    // A value rejected by settingNumber arrives as std::invalid_argument, and its message is
    // returned.
    return e.what();
  }
  return {};
}

std::int32_t alderRawValue(int index, int slot) {
  constexpr double kPi = 3.14159265358979323846;
  // The curve repeats every 1440 records, and each slot is shifted by 0.7 rad.
  const double phase = 2.0 * kPi * (index % 1440) / 1440.0 + slot * 0.7;
  // Values are in tenths: even slots swing 45 around 215 plus 10 per slot, odd slots swing 120
  // around 550; e.g. record 0 gives 215 in slot 0 and 550 + lround(120 cos 0.7) = 642 in slot 1.
  if (slot % 2 == 0) return 215 + slot * 10 + static_cast<std::int32_t>(std::lround(45.0 * std::sin(phase)));
  return 550 + static_cast<std::int32_t>(std::lround(120.0 * std::cos(phase)));
}

std::int32_t alderDewPoint(int index) {
  const double t = alderRawValue(index, 0) / 10.0;
  const double rh = alderRawValue(index, 1) / 10.0;
  // Magnus approximation of the dew point, with slot 0 as temperature and slot 1 as relative
  // humidity; for 21.5 and 64.2, gamma is about 0.988, giving 14.4 and so 144 tenths.
  const double gamma = std::log(rh / 100.0) + 17.62 * t / (243.12 + t);
  return static_cast<std::int32_t>(std::lround(243.12 * gamma / (17.62 - gamma) * 10.0));
}

std::string alderRecordTime(const AlderOptions& options, int index) {
  const std::tm t = alderRecordTm(options, index);
  char text[32];
  // Fourteen digits, year first, down to seconds.
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

AlderDevice::AlderDevice(DeviceOptions device, AlderOptions alder)
    : DeviceModel(std::move(device)), alder_(std::move(alder)), inputScaling_(60, 0) {
  // Channel 1 a 4..20 mA loop shown as 0..100 %, 2 a 0..10 V input, 3 a K thermocouple, 4 a rate.
  const char* symbols[4] = {"mA", "V", "C", "Hz"};
  const std::uint8_t types[4] = {0, 1, 2, 5};
  const std::int32_t measure[4][2] = {{4000, 20000}, {0, 10000}, {-20000, 30000}, {0, 1000}};
  const std::int32_t display[4][2] = {{0, 100000}, {0, 50000}, {-20000, 30000}, {0, 600000}};
  for (std::size_t c = 0; c < 4; ++c) {
    // Block layout for channel c: symbol at 3c, type at 12 + c, measuring range as a 16-bit pair
    // from 20 + 4c, and display range as a 16-bit low and a 32-bit high value from 36 + 6c.
    putText(inputScaling_, 3 * c, symbols[c], 3);
    inputScaling_[12 + c] = types[c];
    put16(inputScaling_, 20 + 4 * c, measure[c][0]);
    put16(inputScaling_, 22 + 4 * c, measure[c][1]);
    put16(inputScaling_, 36 + 6 * c, display[c][0]);
    put32(inputScaling_, 38 + 6 * c, display[c][1]);
  }
  // A config length of 0 becomes 99 for logger type 9 and 101 otherwise; configurationReply picks
  // its layout from this length.
  if (alder_.configLength == 0) alder_.configLength = options().loggerType == 9 ? 99 : 101;
}

std::vector<std::vector<std::uint8_t>> AlderDevice::takeFollowUps() {
  // The queued pieces are handed out once; the list is empty afterwards.
  return std::exchange(followUps_, {});
}

int AlderDevice::pauseBeforeFollowUp(std::size_t index) const {
  // Indices past the stored pauses use packagePauseMs.
  return index < followUpPauses_.size() ? followUpPauses_[index] : alder_.packagePauseMs;
}

std::vector<std::uint8_t> AlderDevice::answerCommand(std::span<const std::uint8_t> request) {
  switch (request[kCommandOffset]) {
    case cmd::kReadConfig:
      return configurationReply();
    case cmd::kWriteConfig:
      // A write of any other length gets no reply at all.
      if (request.size() != 86) return {};
      // The acknowledgement is sent either way and reports ackStatus, so a status other than 1
      // refuses the change.
      if (alder_.ackStatus == 1) applyWrite(request);
      return acknowledgement(replyCodeOf(cmd::kWriteConfig));
    case cmd::kDownload:
      return downloadReplies();
    case cmd::kDownloadManual:
      return manualReply();
    case cmd::kDelete:
    case cmd::kDeleteAll:
      if (alder_.ackStatus == 1) alder_.autoLogs = 0;
      return acknowledgement(replyCodeOf(request[kCommandOffset]));
    case cmd::kDeleteManual:
      if (alder_.ackStatus == 1) alder_.manualLogs = 0;
      return acknowledgement(replyCodeOf(cmd::kDeleteManual));
    case cmd::kRealtime:
      return realtimeReply();
    case cmd::kReadInputScaling:
      // Only models 51 and 53 answer scaling commands; the others stay silent.
      return universalInput() ? inputScalingReply() : std::vector<std::uint8_t>{};
    case cmd::kWriteInputScaling:
      if (request.size() != 81 || !universalInput()) return {};
      if (alder_.ackStatus == 1) applyInputScaling(request);
      return acknowledgement(replyCodeOf(cmd::kWriteInputScaling));
    default:
      return {};
  }
}

std::int32_t AlderDevice::tenthsValue(int index, int slot) const {
  // Models 5 and 13 report a computed dew point in slot 2 instead of the raw curve.
  if (slot == 2 && sendsDewPoint(options().modelCode)) return alderDewPoint(index);
  return alderRawValue(index, slot);
}

bool AlderDevice::universalInput() const {
  return options().modelCode == 51 || options().modelCode == 53;
}

std::vector<std::uint8_t> AlderDevice::inputScalingReply() const {
  // A leading byte 1, then the whole 60-byte block.
  std::vector<std::uint8_t> p = {1};
  p.insert(p.end(), inputScaling_.begin(), inputScaling_.end());
  return replyFrame(replyCodeOf(cmd::kReadInputScaling), p);
}

void AlderDevice::applyInputScaling(std::span<const std::uint8_t> r) {
  // The write carries whole units grouped by channel; the logger keeps thousandths grouped by kind.
  for (std::size_t c = 0; c < 4; ++c) {
    // Write layout: symbols from byte 16, then one 12-byte block per channel from 28 holding a
    // type, a further byte, three 16-bit values and a 32-bit value, each value multiplied by 1000
    // before it is stored.
    for (std::size_t k = 0; k < 3; ++k) inputScaling_[3 * c + k] = r[16 + 3 * c + k];
    const std::size_t block = 28 + 12 * c;
    inputScaling_[12 + c] = r[block];
    inputScaling_[16 + c] = r[block + 1];
    put16(inputScaling_, 20 + 4 * c, get16(r, block + 2) * 1000);
    put16(inputScaling_, 22 + 4 * c, get16(r, block + 4) * 1000);
    put16(inputScaling_, 36 + 6 * c, get16(r, block + 6) * 1000);
    // Widening to 64 bits before multiplying keeps the product from overflowing 32 bits.
    put32(inputScaling_, 38 + 6 * c, std::int64_t{get32(r, block + 8)} * 1000);
  }
}

std::vector<std::uint8_t> AlderDevice::configurationReply() const {
  const int type = options().loggerType;
  const int model = options().modelCode;
  // One byte beyond the final length is allocated while filling; the resize below trims the
  // payload to configLength - kEnvelopeLength.
  std::vector<std::uint8_t> p(alder_.configLength - kEnvelopeLength + 1, 0);
  p[0] = 1;
  putText(p, payloadAt(16), alder_.name, 24);
  p[payloadAt(40)] = static_cast<std::uint8_t>(model);
  // Length 99 selects the layout with a 6-character model text; any other length uses 8 characters
  // and moves the later fields two bytes on.
  if (alder_.configLength == 99) {
    putText(p, payloadAt(41), alder_.modelText, 6);
    putText(p, payloadAt(47), alder_.firmware, 5);
    p[payloadAt(52)] = static_cast<std::uint8_t>(alder_.samplingInterval);
    put32(p, payloadAt(53), alder_.loggingInterval);
    put32(p, payloadAt(57), alder_.autoLogs);
    // Capacity is reported multiplied by 14 for logger type 1 and unchanged otherwise.
    put32(p, payloadAt(61), type == 1 ? std::int64_t{alder_.capacity} * 14 : alder_.capacity);
    p[payloadAt(65)] = static_cast<std::uint8_t>(alder_.manualLogs);
    // Type 1 keeps two spare bytes after each channel-1 limit; type 9 packs them.
    const std::array<std::size_t, 8> type1 = {66, 70, 74, 76, 78, 80, 82, 84};
    const std::array<std::size_t, 8> type9 = {66, 68, 70, 72, 74, 76, 78, 80};
    const auto& limitAt = type == 1 ? type1 : type9;
    for (int i = 0; i < 4; ++i) {
      put16(p, payloadAt(limitAt[2 * i]), alder_.highLimit[i]);
      put16(p, payloadAt(limitAt[2 * i + 1]), alder_.lowLimit[i]);
      // Offsets go out as rounded tenths, e.g. 1.25 becomes lround(12.5) = 13.
      put16(p, payloadAt((type == 1 ? 86 : 82) + 2 * i),
            static_cast<std::int32_t>(std::lround(alder_.offset[i] * 10)));
    }
  } else {
    putText(p, payloadAt(41), alder_.modelText, 8);
    putText(p, payloadAt(49), alder_.firmware, 5);
    p[payloadAt(54)] = static_cast<std::uint8_t>(alder_.samplingInterval);
    put32(p, payloadAt(55), alder_.loggingInterval);
    put32(p, payloadAt(59), alder_.autoLogs);
    // Capacity multiplier: 16 for models 51 and 53, 1 for 50 and 54, and 14 for the rest.
    const int capacityScale = (model == 51 || model == 53) ? 16 : (model == 50 || model == 54) ? 1 : 14;
    put32(p, payloadAt(63), std::int64_t{alder_.capacity} * capacityScale);
    p[payloadAt(67)] = static_cast<std::uint8_t>(alder_.manualLogs);
    // Model 54 sends offsets in hundredths, the others in tenths; model 50's offsets start four
    // bytes earlier.
    const float offsetScale = model == 54 ? 100.0f : 10.0f;
    for (int i = 0; i < 4; ++i)
      put16(p, payloadAt((model == 50 ? 84 : 88) + 2 * i),
            static_cast<std::int32_t>(std::lround(alder_.offset[i] * offsetScale)));
  }
  p.resize(alder_.configLength - kEnvelopeLength);
  return replyFrame(replyCodeOf(cmd::kReadConfig), p);
}

std::vector<std::uint8_t> AlderDevice::acknowledgement(std::uint8_t code) const {
  // Every acknowledgement carries ackStatus as its only payload byte.
  const std::uint8_t status[1] = {alder_.ackStatus};
  return replyFrame(code, status);
}

std::vector<std::uint8_t> AlderDevice::record(int index, std::size_t length, bool manual) const {
  const int model = options().modelCode;
  std::vector<std::uint8_t> r(length, 0);
  // The first 4 bytes hold the packed time of the record.
  put32(r, 0, packTime(alderRecordTm(alder_, index)));
  auto v = [this, index](int slot) { return tenthsValue(index, slot); };
  // Manual records always use the narrow layout, even on wide models.
  if (!manual && wideRecords(model)) {
    if (model == 50 || model == 80 || model == 81) {
      // Models 50, 80 and 81 fill the 20 bytes with eight 16-bit tenths; the other wide models use
      // four scaled 32-bit values. Both skip the dew-point substitution.
      for (int s = 0; s < 8; ++s) put16(r, 4 + 2 * s, alderRawValue(index, s));
    } else {
      for (int s = 0; s < 4; ++s) put32(r, 4 + 4 * s, alderRawValue(index, s) * wideScale(model));
    }
  } else if (model == 2) {
    put16(r, 4, v(0));
    put16(r, 8, v(1));
  } else if (model == 4) {
    put16(r, 4, v(0));
    put16(r, 8, v(1));
    put16(r, 10, v(2));
    put16(r, 12, v(3));
  } else {
    // Default narrow layout: a 32-bit slot 0, then three 16-bit slots, filling bytes 4 to 13.
    put32(r, 4, v(0));
    put16(r, 8, v(1));
    put16(r, 10, v(2));
    put16(r, 12, v(3));
  }
  return r;
}

std::size_t AlderDevice::recordLength() const {
  return wideRecords(options().modelCode) ? 20 : 14;
}

std::vector<std::uint8_t> AlderDevice::downloadReplies() {
  const std::uint8_t code = replyCodeOf(cmd::kDownload);
  // No logs: a single frame whose payload is just status 1.
  if (alder_.autoLogs == 0) {
    const std::uint8_t status[1] = {1};
    return replyFrame(code, status);
  }
  const std::size_t length = recordLength();
  const int per = alder_.recordsPerPackage;
  // The package count rounds up, e.g. 25 logs at 10 per package give 3 packages of 10, 10 and 5
  // records.
  const int total = (alder_.autoLogs + per - 1) / per;
  // What goes on the line, piece by piece, with the silence before each piece.
  std::vector<std::vector<std::uint8_t>> pieces;
  std::vector<int> pauses;
  // Each piece is paired with the silence before it; the first pause is later dropped, since the
  // first piece is the immediate reply.
  auto send = [&](std::vector<std::uint8_t> bytes, int pauseMs) {
    pieces.push_back(std::move(bytes));
    pauses.push_back(pauseMs);
  };
  auto sendPackage = [&](std::vector<std::uint8_t> frame, int number) {
    // strayCount zero bytes are appended after the chosen package.
    if (number == alder_.strayAfterPackage) frame.insert(frame.end(), alder_.strayCount, 0x00);
    const auto cut = static_cast<std::size_t>(alder_.splitAt);
    // A splitAt of 0 or past the frame's end sends it whole; otherwise the first splitAt bytes go
    // after packagePauseMs and the rest after splitPauseMs.
    if (cut == 0 || cut >= frame.size()) {
      send(std::move(frame), alder_.packagePauseMs);
      return;
    }
    send({frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(cut)}, alder_.packagePauseMs);
    send({frame.begin() + static_cast<std::ptrdiff_t>(cut), frame.end()}, alder_.splitPauseMs);
  };
  for (int number = 1; number <= total; ++number) {
    const int first = (number - 1) * per;
    const int count = std::min(per, alder_.autoLogs - first);
    // Header: byte 0 is 1, bytes 1-2 hold the package total, 3-4 the package number from 1, and 5
    // the record count.
    std::vector<std::uint8_t> p = {1, 0, 0, 0, 0, static_cast<std::uint8_t>(count)};
    put16(p, 1, total);
    put16(p, 3, number);
    for (int k = 0; k < count; ++k) {
      const auto r = record(first + k, length, false);
      p.insert(p.end(), r.begin(), r.end());
    }
    std::vector<std::uint8_t> frame = replyFrame(code, p);
    // The cut package goes out with only its first half and ends the download.
    if (number == alder_.cutPackage) {
      frame.resize(frame.size() / 2);
      sendPackage(std::move(frame), number);
      break;
    }
    // Package numbers start at 1, so a fault setting of 0 matches no package; a skipped package is
    // not sent, a repeated one is sent twice, and silentAfterPackage ends the download after that
    // package.
    if (number != alder_.skipPackage) sendPackage(frame, number);
    if (number == alder_.repeatPackage) sendPackage(frame, number);
    if (number == alder_.silentAfterPackage) break;
  }
  if (pieces.empty()) return {};
  // Every piece after the first waits for takeFollowUps, and pauseBeforeFollowUp(k) gives the
  // silence before follow-up k.
  followUps_.assign(pieces.begin() + 1, pieces.end());
  followUpPauses_.assign(pauses.begin() + 1, pauses.end());
  return pieces.front();
}

std::vector<std::uint8_t> AlderDevice::manualReply() const {
  const int count = alder_.manualLogs;
  std::vector<std::uint8_t> p = {1, 0, 0, 0, 0, static_cast<std::uint8_t>(count)};
  if (count > 0) {
    // Total and number are set to 1 only when there is at least one reading.
    put16(p, 1, 1);
    put16(p, 3, 1);
  }
  for (int k = 0; k < count; ++k) {
    // Manual readings are 15-byte narrow records taken from every seventh automatic record index.
    std::vector<std::uint8_t> r = record(k * 7, 15, true);
    // The first manual reading was taken before the logger's clock had been set.
    if (k == 0) std::fill(r.begin(), r.begin() + 4, 0);
    p.insert(p.end(), r.begin(), r.end());
  }
  return replyFrame(replyCodeOf(cmd::kDownloadManual), p);
}

std::vector<std::uint8_t> AlderDevice::realtimeReply() {
  // Each realtime request advances the counter, so successive readings walk along the curve from
  // record 600.
  const int index = 600 + realtimeCount_++;
  std::vector<std::uint8_t> p(1, 1);
  // Logger type 12 with wideRealtime gets 17 payload bytes carrying four 32-bit values; all others
  // get 11 bytes with a 32-bit slot 0 and 16-bit slots 1 to 3.
  if (options().loggerType == 12 && alder_.wideRealtime) {
    // The 37-byte reading is in ten-thousandths.
    p.resize(17);
    for (int s = 0; s < 4; ++s) put32(p, payloadAt(16 + 4 * s), alderRawValue(index, s) * 1000);
  } else {
    p.resize(11);
    put32(p, payloadAt(16), tenthsValue(index, 0));
    for (int s = 1; s < 4; ++s) put16(p, payloadAt(18 + 2 * s), tenthsValue(index, s));
  }
  return replyFrame(replyCodeOf(cmd::kRealtime), p);
}

void AlderDevice::applyWrite(std::span<const std::uint8_t> r) {
  // The name is read from byte 23, at most 24 characters, ending at the first zero byte.
  alder_.name.assign(reinterpret_cast<const char*>(&r[23]),
                     strnlen(reinterpret_cast<const char*>(&r[23]), 24));
  alder_.samplingInterval = r[48];
  alder_.loggingInterval = get32(r, 49);
  // Channel 1 limits are 32-bit; channels 2 to 4 follow as 16-bit high and low pairs from 61, 65
  // and 69.
  alder_.highLimit[0] = get32(r, 53);
  alder_.lowLimit[0] = get32(r, 57);
  for (int i = 1; i < 4; ++i) {
    alder_.highLimit[i] = get16(r, 61 + 4 * (i - 1));
    alder_.lowLimit[i] = get16(r, 63 + 4 * (i - 1));
  }
  // Offsets arrive in tenths, or hundredths for model 54; e.g. 13 becomes 1.3.
  const float scale = options().modelCode == 54 ? 100.0f : 10.0f;
  for (int i = 0; i < 4; ++i) alder_.offset[i] = static_cast<float>(get16(r, 73 + 2 * i)) / scale;
}

std::unique_ptr<DeviceModel> makeAlderDevice(const DeviceOptions& options) {
  AlderOptions alder;
  const std::string error = applyAlderSettings(options.familyOptions, alder);
  // A settings error is thrown with its message, so no device is made.
  if (!error.empty()) throw std::invalid_argument(error);
  return std::make_unique<AlderDevice>(options, alder);
}

}  // namespace ardeno::sim
