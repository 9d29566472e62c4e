/*
 * Reads and writes the binary log file, all little-endian. The file holds the name, firmware,
 * counts and layout mode, then four copies of the model code (absent in the legacy layout) and the
 * serial number. Next come each channel's kind or name, units and decimals, and then one row per
 * sample holding a 14-byte stamp and a float per channel. readLogFile parses into a fresh
 * LogDataSet, trying the current layout and then the legacy one, and only on success completes it
 * and swaps it into the caller's data. Writing always produces the current layout through
 * AtomicFile, and saveLogFileBeside looks for a free or identical numbered name.
 */
#include "logdata/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "logdata/archive_string.h"
#include "logdata/atomic_file.h"
#include "logdata/byte_reader.h"
#include "logdata/derived.h"

namespace ardeno {

namespace {

constexpr std::size_t kNameBytes = 24;
constexpr std::size_t kFirmwareBytes = 5;
constexpr std::size_t kSerialBytes = 10;
constexpr std::size_t kUnitBytes = 8;
constexpr int kModelCodeCopies = 4;
constexpr const char* kConvertedMark = "_C.ardx";
constexpr const char* kLogExtension = ".ardx";
// Enough for every download of one minute; a folder with all of them taken is refused.
constexpr unsigned kMaxNumberedNames = 9999;

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

enum class Parse { ok, legacyLayout, formatError };

bool namedChannels(std::uint32_t channelCount, bool legacy, std::uint16_t modelCode) {
  // With all eight channels, or a current-layout file of model kNamedChannelsModel, the file
  // stores a name per channel instead of a kind byte.
  return channelCount == kMaxChannels || (!legacy && modelCode == kNamedChannelsModel);
}

// The four copies of the model code are what tells the current layout from the legacy one, which
// has the serial number at that place instead.
Parse readModelCode(ByteReader& in, LogDataSet& out) {
  std::uint16_t previous = 0;
  if (!in.readU16(previous)) return Parse::formatError;
  for (int copy = 1; copy < kModelCodeCopies; ++copy) {
    std::uint16_t word = 0;
    if (!in.readU16(word)) return Parse::formatError;
    // A mismatch stops reading at once: these eight bytes cannot be a model code, and the result
    // tells the caller that the legacy layout is likely.
    if (word != previous) return Parse::legacyLayout;
  }
  out.modelCode = previous;
  return Parse::ok;
}

Parse readChannels(ByteReader& in, bool legacy, const AppSettings& settings, LogDataSet& out) {
  const std::uint32_t count = out.channelCount;
  const bool named = namedChannels(count, legacy, out.modelCode);
  for (std::size_t j = 0; j < count; ++j) {
    if (named) {
      auto name = decodeArchiveString(in);
      if (!name) return Parse::formatError;
      out.channelName[j] = std::move(*name);
      // Named channels carry no kind in the file. Kind 0 supplies their starting texts, which the
      // stored unit below then replaces unless it matches.
      out.channelKind[j] = 0;
    } else {
      std::uint8_t kind = 0;
      if (!in.readU8(kind)) return Parse::formatError;
      out.channelKind[j] = static_cast<std::int8_t>(kind);
    }
  }
  for (std::size_t j = 0; j < count; ++j)
    setChannelTexts(out, out.channelKind[j], j, settings.customUnitText);
  // The file keeps the unit text only. A unit the kind gives keeps the kind's label too, as the
  // log had it when it was downloaded; any other unit (one the logger or the user named) is both.
  for (std::size_t j = 0; j < count; ++j) {
    // One byte longer than the field and zeroed, so an eight-character unit without a terminator
    // still ends.
    char unit[kUnitBytes + 1] = {};
    if (!in.read(unit, kUnitBytes)) return Parse::formatError;
    // Kind 1 stored with unit %RH keeps its table label, while a unit kPa becomes both the unit
    // and the label.
    if (out.channelUnit[j] != unit) out.channelUnit[j] = out.channelLabel[j] = std::string(unit);
  }
  for (std::size_t j = 0; j < count; ++j) {
    if (!in.readI32(out.channelDecimals[j])) return Parse::formatError;
  }
  return Parse::ok;
}

Parse readSamples(ByteReader& in, LogDataSet& out) {
  const std::uint64_t rowBytes = kStampLength + 4ull * out.channelCount;
  // Checked before reading, so a short file fails without filling the tables: two channels make
  // 22-byte rows, and 1000 samples need 22000 bytes. Extra bytes after the rows pass here and are
  // judged by the caller.
  if (rowBytes * out.sampleCount > in.remaining()) return Parse::formatError;
  for (std::uint32_t i = 0; i < out.sampleCount; ++i) {
    if (!in.read(out.timeStamps[i].data(), kStampLength)) return Parse::formatError;
    for (std::size_t j = 0; j < out.channelCount; ++j) {
      if (!in.readFloat(out.sampleValues[i][j])) return Parse::formatError;
    }
  }
  return Parse::ok;
}

Parse parseLogFile(ByteReader& in, bool legacy, const AppSettings& settings, LogDataSet& out) {
  if (!in.read(out.loggerName.data(), kNameBytes) || !in.read(out.firmwareText.data(), kFirmwareBytes) ||
      !in.readU32(out.sampleCount) || !in.readU32(out.channelCount) || !in.readI32(out.layoutMode)) {
    return Parse::formatError;
  }
  // These bounds keep every index within the fixed tables: at most 8 channels and 140000 samples.
  if (out.channelCount == 0 || out.channelCount > kMaxChannels || out.sampleCount > kMaxSamples) {
    return Parse::formatError;
  }
  if (!legacy) {
    const Parse layout = readModelCode(in, out);
    if (layout != Parse::ok) return layout;
  }
  if (!in.read(out.serialNumber.data(), kSerialBytes)) return Parse::formatError;
  const Parse channels = readChannels(in, legacy, settings, out);
  if (channels != Parse::ok) return channels;
  return readSamples(in, out);
}

LogFileResult formatError() {
  return {LogFileStatus::formatError, kFileFormatError};
}

std::string fileNameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Shown flags, statistics and bookkeeping after a complete read. A reload that keeps the user's
// channel selection also keeps the statistics of hidden channels from the previous pass.
void finishRead(LogDataSet& fresh, const LogDataSet& previous, const AppSettings& settings,
                const std::string& path) {
  fresh.reloadMark = fresh.sampleCount + 1;
  fresh.keepChannelSelection = previous.keepChannelSelection;
  // The shared pass does not recompute the statistics of hidden channels, so carrying them over
  // keeps their last known values.
  if (fresh.keepChannelSelection) {
    fresh.channelShown = previous.channelShown;
    fresh.channelMax = previous.channelMax;
    fresh.channelMin = previous.channelMin;
    fresh.channelAvg = previous.channelAvg;
  }
  // Slots past channelCount are always hidden. Within it, all are shown unless the previous
  // selection is kept.
  for (std::size_t m = 0; m < kMaxChannels; ++m) {
    if (m >= fresh.channelCount) {
      fresh.channelShown[m] = 0;
    } else if (!fresh.keepChannelSelection) {
      fresh.channelShown[m] = 1;
    }
  }
  fresh.shownChannelCount = fresh.channelCount;
  computeStatistics(fresh, settings);
  fresh.currentFilePath = path;
  fresh.currentFileName = fileNameOf(path);
  // Any path containing _C.ardx counts as already converted, so the conversion is not offered
  // again.
  fresh.conversionAllowed = path.find(kConvertedMark) == std::string::npos;
}

void putBytes(std::string& out, const void* src, std::size_t n) {
  out.append(static_cast<const char*>(src), n);
}

void putU32(std::string& out, std::uint32_t v) {
  // Low byte first, the order readU32 expects.
  const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
  out.append(b, 4);
}

void putFloat(std::string& out, float v) {
  std::uint32_t u = 0;
  std::memcpy(&u, &v, sizeof u);
  putU32(out, u);
}

bool fitsAFile(const LogDataSet& data) {
  return data.channelCount <= kMaxChannels && data.sampleCount <= kMaxSamples;
}

LogFileResult tooLarge() {
  return {LogFileStatus::cannotWrite, "The log holds more channels or samples than a file can."};
}

bool endsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "<stem>_<number>.ardx" beside "<stem>.ardx"; a converted log's name keeps its "_C.ardx" ending.
std::string numberedPath(const std::string& path, unsigned number) {
  if (number == 0) return path;
  // log.ardx with 3 gives log_3.ardx, and log_C.ardx with 2 gives log_2_C.ardx. A name with
  // neither ending simply gets _2 appended.
  std::string_view suffix = endsWith(path, kConvertedMark) ? kConvertedMark : kLogExtension;
  if (!endsWith(path, suffix)) suffix = {};
  return path.substr(0, path.size() - suffix.size()) + "_" + std::to_string(number) + std::string(suffix);
}

bool sameBytes(std::FILE* file, const std::string& bytes) {
  std::string held(bytes.size(), '\0');
  // Reads from the start of a freshly opened file; a short read or any differing byte means a
  // different log.
  return std::fread(held.data(), 1, held.size(), file) == held.size() && held == bytes;
}

// Opens a log file for reading. The open does not wait (a FIFO named like a log would block it
// for ever), and only a regular file is read.
FilePtr openLogFile(const std::string& path, std::uint64_t& size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return FilePtr(nullptr, &std::fclose);
  struct stat info {};
  std::FILE* file = nullptr;
  // On success fdopen takes over the descriptor; otherwise the descriptor is closed below. The
  // size comes from fstat, so the ByteReader knows where the file ends.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    ::close(fd);
    return FilePtr(nullptr, &std::fclose);
  }
  size = static_cast<std::uint64_t>(info.st_size);
  return FilePtr(file, &std::fclose);
}

}  // namespace

LogFileResult readLogFile(LogDataSet& data, const AppSettings& settings, const std::string& path) {
  struct Reading {
    std::unique_ptr<LogDataSet> data = std::make_unique<LogDataSet>();
    Parse parse = Parse::formatError;
    bool whole = false;  // read to the last byte of the file
  };
  // Each attempt reopens the file and parses into its own freshly allocated LogDataSet, so a
  // failed attempt leaves nothing in the other attempt or in the caller's data.
  const auto readAs = [&](bool legacy, Reading& reading) -> std::optional<LogFileResult> {
    std::uint64_t size = 0;
    FilePtr file = openLogFile(path, size);
    if (!file) return LogFileResult{LogFileStatus::cannotOpen, "\r\nCannot open the file " + path + "."};
    // An empty file is a format error rather than an open failure.
    if (size == 0) return formatError();
    ByteReader in(file.get(), size);
    reading.parse = parseLogFile(in, legacy, settings, *reading.data);
    reading.whole = in.remaining() == 0;
    return std::nullopt;
  };
  Reading current;
  if (auto failed = readAs(false, current)) return *failed;
  // The current layout wins outright only when it parses and consumes the file to its last byte.
  Reading* taken = current.parse == Parse::ok && current.whole ? &current : nullptr;
  Reading legacy;
  if (taken == nullptr) {
    if (auto failed = readAs(true, legacy)) return *failed;
    // A legacy file whose serial number starts with four equal byte pairs passes the model-code
    // check of the current layout; read as that, it fails or does not end where the file ends.
    const bool checkFailed = current.parse == Parse::legacyLayout;
    if (legacy.parse == Parse::ok && (legacy.whole || checkFailed)) {
      taken = &legacy;
    } else if (current.parse == Parse::ok) {
      taken = &current;
    }
  }
  if (taken == nullptr) return formatError();
  finishRead(*taken->data, data, settings, path);
  // The caller's data receives the new log, and the old one goes out with the Reading.
  std::swap(data, *taken->data);
  return {};
}

std::string encodeLogFile(const LogDataSet& data) {
  std::string out;
  putBytes(out, data.loggerName.data(), kNameBytes);
  putBytes(out, data.firmwareText.data(), kFirmwareBytes);
  putU32(out, data.sampleCount);
  putU32(out, data.channelCount);
  putU32(out, static_cast<std::uint32_t>(data.layoutMode));
  // The model code goes out four times, low byte first, so readModelCode recognises the current
  // layout. A log read from a legacy file is therefore written back in this layout.
  for (int copy = 0; copy < kModelCodeCopies; ++copy) {
    out.push_back(static_cast<char>(data.modelCode & 0xFF));
    out.push_back(static_cast<char>(data.modelCode >> 8));
  }
  putBytes(out, data.serialNumber.data(), kSerialBytes);
  const bool named = namedChannels(data.channelCount, false, data.modelCode);
  for (std::size_t j = 0; j < data.channelCount; ++j) {
    if (named) {
      out += encodeArchiveString(data.channelName[j]);
    } else {
      out.push_back(static_cast<char>(data.channelKind[j]));
    }
  }
  for (std::size_t j = 0; j < data.channelCount; ++j) {
    char unit[kUnitBytes] = {};
    // Cut at eight bytes and zero-padded when shorter.
    std::memcpy(unit, data.channelUnit[j].data(), std::min(kUnitBytes, data.channelUnit[j].size()));
    putBytes(out, unit, kUnitBytes);
  }
  for (std::size_t j = 0; j < data.channelCount; ++j)
    putU32(out, static_cast<std::uint32_t>(data.channelDecimals[j]));
  out.reserve(out.size() + data.sampleCount * (kStampLength + 4 * data.channelCount));
  for (std::uint32_t i = 0; i < data.sampleCount; ++i) {
    putBytes(out, data.timeStamps[i].data(), kStampLength);
    for (std::size_t j = 0; j < data.channelCount; ++j) putFloat(out, data.sampleValues[i][j]);
  }
  return out;
}

LogFileResult writeLogFile(const LogDataSet& data, const std::string& path) {
  // These checks keep encodeLogFile within the capacity of the fixed tables.
  if (!fitsAFile(data)) return tooLarge();
  const std::string error = writeFileAtomically(path, encodeLogFile(data));
  if (!error.empty()) return {LogFileStatus::cannotWrite, error};
  return {};
}

LogFileResult saveLogFileBeside(const LogDataSet& data, const std::string& path, std::string& savedPath) {
  if (!fitsAFile(data)) return tooLarge();
  const std::string bytes = encodeLogFile(data);
  // Numbers run from 0 to 9999, where 0 is the path itself.
  for (unsigned number = 0; number <= kMaxNumberedNames; ++number) {
    const std::string candidate = numberedPath(path, number);
    std::uint64_t size = 0;
    if (FilePtr existing = openLogFile(candidate, size)) {
      // An identical file ends the search with its name, while any other readable log moves on to
      // the next number.
      if (size != bytes.size() || !sameBytes(existing.get(), bytes)) continue;
      savedPath = candidate;  // the same log is already there
      return {};
    }
    // Also reached when the name is taken by something unreadable or by something that is not a
    // regular file. The commit with keep then fails with targetExisted set, and the search goes
    // on.
    AtomicFile file(candidate);
    file.write(bytes);
    if (file.commit(AtomicFile::Existing::keep)) {
      savedPath = candidate;
      return {};
    }
    // Any other failure, such as a full disk, ends the search with the AtomicFile's reason.
    if (!file.targetExisted()) return {LogFileStatus::cannotWrite, file.error()};
  }
  return {LogFileStatus::cannotWrite, "Cannot create the file " + path + ": every numbered name is taken."};
}

}  // namespace ardeno
