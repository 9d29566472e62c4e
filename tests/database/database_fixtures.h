#pragma once

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "store/database_writer.h"
#include "store/odbc_settings.h"
#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"

namespace ardeno::test_support {

// A log of `samples` readings of logger `serial`, one a minute from 2026-03-14 23:58:00;
// channel 1 reads `first` + i / 10 (so 21.26 -> "21.3"), channel 2 reads 55 - i / 10.
inline std::unique_ptr<LogDataSet> makeLog(const std::string& serial, std::uint32_t samples,
                                           std::uint32_t channels = 2, float first = 21.26f) {
  auto data = std::make_unique<LogDataSet>();
  std::snprintf(data->serialNumber.data(), data->serialNumber.size(), "%s", serial.c_str());
  data->channelCount = channels;
  data->sampleCount = samples;
  std::tm start{};
  start.tm_year = 2026 - 1900;
  start.tm_mon = 2;
  start.tm_mday = 14;
  start.tm_hour = 23;
  start.tm_min = 58;
  const std::time_t startTime = ::timegm(&start);
  for (std::uint32_t i = 0; i < samples; ++i) {
    const std::time_t at = startTime + static_cast<std::time_t>(i) * 60;
    std::tm t{};
    ::gmtime_r(&at, &t);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    std::copy_n(stamp, kStampLength, data->timeStamps[i].begin());
    data->sampleValues[i][0] = first + static_cast<float>(i % 100) / 10.0f;
    data->sampleValues[i][1] = 55.0f - static_cast<float>(i % 100) / 10.0f;
    data->sampleValues[i][2] = 99.0f;  // never written: only two channels go to the table
  }
  return data;
}

inline AppSettings settingsIn(const std::string& programFolder, const std::string& dataFolder) {
  AppSettings settings;
  settings.programFolder = programFolder;
  settings.dataFolder = dataFolder;
  return settings;
}

// Reads ODBC.INI as the command does, then writes the log.
inline DatabaseWriteResult writeLog(const LogDataSet& data, const AppSettings& settings,
                                    const DatabaseProgress& progress = {}, const DatabaseWait& wait = {}) {
  const auto job = prepareDatabaseJob(data, settings);
  if (!job) return {};
  return writeDatabaseRows(*job, progress, wait);
}

}  // namespace ardeno::test_support
