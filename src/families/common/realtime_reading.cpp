/*
 * Appends realtime readings to the shared log data set, stamping each with local time and
 * refreshing the statistics and the chart after every append. A change of day calls the family's
 * realtime save hook before the new day's first sample. saveRealtimeLog is a save of the LogSaver
 * shape that hands the link's progress text and trace flag to saveDownloadedLog.
 */
#include "families/common/realtime_reading.h"

#include <algorithm>
#include <cstdio>

#include "families/common/local_clock.h"
#include "families/common/log_saving.h"
#include "link/realtime.h"
#include "logdata/derived.h"

namespace ardeno {

void appendRealtimeReading(LinkController& link, const SampleRow& values) {
  if (!takeRealtimeReading(link)) return;
  LinkState& state = link.link();
  LogDataSet& data = link.data();
  if (data.sampleCount == 0) link.host().hideProgress();
  const std::tm now = localNow();
  // realtimeDay 0 means no reading has set it yet, so the first reading never starts a save.
  if (data.sampleCount > 0 && state.realtimeDay != 0 && now.tm_mday != state.realtimeDay) {
    // Each day of readings becomes a log file of its own.
    const LogSaver save = link.realtimeHooks().save;
    // With no hook set, the previous day's samples are dropped; a hook that returns false keeps
    // them.
    if (save == nullptr || save(link)) data.sampleCount = 0;
  }
  state.realtimeDay = now.tm_mday;
  // At capacity the reading is dropped, but realtimeDay was already updated above.
  if (data.sampleCount >= kMaxSamples) return;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%4d%02d%02d%02d%02d%02d", now.tm_year + 1900, now.tm_mon + 1,
                now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
  // The stamp is copied as its first kStampLength characters, with no terminator.
  std::copy(stamp, stamp + kStampLength, data.timeStamps[data.sampleCount].begin());
  data.sampleValues[data.sampleCount] = values;
  ++data.sampleCount;
  computeStatistics(data, link.settings());
  link.host().redrawChart(ChartTitle::Realtime);
}

bool saveRealtimeLog(LinkController& link) {
  return saveDownloadedLog(
      {link.data(), link.settings(), link.host(), link.link().progressText, link.link().traceEnabled});
}

}  // namespace ardeno
