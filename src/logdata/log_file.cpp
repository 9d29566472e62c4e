#include "logdata/log_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "logdata/archive_string.h"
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

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

enum class Parse { ok, legacyLayout, formatError };

bool namedChannels(std::uint32_t channelCount, bool legacy, std::uint16_t modelCode) {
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
      out.channelKind[j] = 0;
    } else {
      std::uint8_t kind = 0;
      if (!in.readU8(kind)) return Parse::formatError;
      out.channelKind[j] = static_cast<std::int8_t>(kind);
    }
  }
  for (std::size_t j = 0; j < count; ++j)
    setChannelTexts(out, out.channelKind[j], j, settings.customUnitText);
  // The stored unit text replaces both texts that the kind gave.
  for (std::size_t j = 0; j < count; ++j) {
    char unit[kUnitBytes + 1] = {};
    if (!in.read(unit, kUnitBytes)) return Parse::formatError;
    out.channelUnit[j] = out.channelLabel[j] = std::string(unit);
  }
  for (std::size_t j = 0; j < count; ++j) {
    if (!in.readI32(out.channelDecimals[j])) return Parse::formatError;
  }
  return Parse::ok;
}

Parse readSamples(ByteReader& in, LogDataSet& out) {
  const std::uint64_t rowBytes = kStampLength + 4ull * out.channelCount;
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
  if (fresh.keepChannelSelection) {
    fresh.channelShown = previous.channelShown;
    fresh.channelMax = previous.channelMax;
    fresh.channelMin = previous.channelMin;
    fresh.channelAvg = previous.channelAvg;
  }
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
  fresh.conversionAllowed = path.find(kConvertedMark) == std::string::npos;
}

void putBytes(std::string& out, const void* src, std::size_t n) {
  out.append(static_cast<const char*>(src), n);
}

void putU32(std::string& out, std::uint32_t v) {
  const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
  out.append(b, 4);
}

void putFloat(std::string& out, float v) {
  std::uint32_t u = 0;
  std::memcpy(&u, &v, sizeof u);
  putU32(out, u);
}

}  // namespace

LogFileResult readLogFile(LogDataSet& data, const AppSettings& settings, const std::string& path) {
  for (bool legacy : {false, true}) {
    FilePtr file(std::fopen(path.c_str(), "rb"), &std::fclose);
    struct stat info {};
    if (!file || ::fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) {
      return {LogFileStatus::cannotOpen, "\r\nCannot open the file " + path + "."};
    }
    if (info.st_size == 0) return formatError();
    ByteReader in(file.get(), static_cast<std::uint64_t>(info.st_size));
    auto fresh = std::make_unique<LogDataSet>();
    const Parse parsed = parseLogFile(in, legacy, settings, *fresh);
    if (parsed == Parse::legacyLayout) continue;
    if (parsed == Parse::formatError) return formatError();
    finishRead(*fresh, data, settings, path);
    std::swap(data, *fresh);
    return {};
  }
  return formatError();
}

LogFileResult writeLogFile(const LogDataSet& data, const std::string& path) {
  if (data.channelCount > kMaxChannels || data.sampleCount > kMaxSamples) {
    return {LogFileStatus::cannotWrite, "The log holds more channels or samples than a file can."};
  }
  FilePtr file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return {LogFileStatus::cannotWrite, "Cannot create the file " + path + "."};

  std::string header;
  putBytes(header, data.loggerName.data(), kNameBytes);
  putBytes(header, data.firmwareText.data(), kFirmwareBytes);
  putU32(header, data.sampleCount);
  putU32(header, data.channelCount);
  putU32(header, static_cast<std::uint32_t>(data.layoutMode));
  for (int copy = 0; copy < kModelCodeCopies; ++copy) {
    header.push_back(static_cast<char>(data.modelCode & 0xFF));
    header.push_back(static_cast<char>(data.modelCode >> 8));
  }
  putBytes(header, data.serialNumber.data(), kSerialBytes);
  const bool named = namedChannels(data.channelCount, false, data.modelCode);
  for (std::size_t j = 0; j < data.channelCount; ++j) {
    if (named) {
      header += encodeArchiveString(data.channelName[j]);
    } else {
      header.push_back(static_cast<char>(data.channelKind[j]));
    }
  }
  for (std::size_t j = 0; j < data.channelCount; ++j) {
    char unit[kUnitBytes] = {};
    std::memcpy(unit, data.channelUnit[j].data(), std::min(kUnitBytes, data.channelUnit[j].size()));
    putBytes(header, unit, kUnitBytes);
  }
  for (std::size_t j = 0; j < data.channelCount; ++j)
    putU32(header, static_cast<std::uint32_t>(data.channelDecimals[j]));

  bool good = std::fwrite(header.data(), 1, header.size(), file.get()) == header.size();
  std::string rows;
  constexpr std::uint32_t kRowsPerChunk = 4096;
  for (std::uint32_t i = 0; good && i < data.sampleCount; ++i) {
    putBytes(rows, data.timeStamps[i].data(), kStampLength);
    for (std::size_t j = 0; j < data.channelCount; ++j) putFloat(rows, data.sampleValues[i][j]);
    if ((i + 1) % kRowsPerChunk == 0 || i + 1 == data.sampleCount) {
      good = std::fwrite(rows.data(), 1, rows.size(), file.get()) == rows.size();
      rows.clear();
    }
  }
  good = std::fclose(file.release()) == 0 && good;
  if (!good) return {LogFileStatus::cannotWrite, "Cannot write the file " + path + "."};
  return {};
}

}  // namespace ardeno
