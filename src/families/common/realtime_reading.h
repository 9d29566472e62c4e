#pragma once

#include "link/link_controller.h"
#include "logdata/log_data_set.h"

namespace ardeno {

// Appends one realtime reading, the values a family decoded from its reply to the realtime
// request, to the log, stamped with the computer's local time, unless the current tick of the
// sampling timer has its reading already; then the statistics pass runs and
// the chart is redrawn under the "Realtime" title. A reading on a new day first saves the readings
// of the day before and becomes the first sample of a new log. When that save fails, the readings
// are kept and sampling goes on in the same log, so nothing collected is lost.
void appendRealtimeReading(LinkController& link, const SampleRow& values);

// The save of the realtime mode: the log under its download name in the log folder.
bool saveRealtimeLog(LinkController& link);

}  // namespace ardeno
