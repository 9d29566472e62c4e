#pragma once

#include "link/link_controller.h"

namespace ardeno {

// Realtime sampling: Start (command 32841) asks the logger for its readings at once and then once
// per sampling interval on timer 3; the family's reply handler appends each reading to the log
// (families/common/realtime_reading.h). Stop (32847), also run by Standby and when the cable is
// lost, ends sampling, saves what was collected and shows the file list.

inline constexpr const char* kSamplingInRealtime = "Samping in realtime...";

// Installs timer 3's tick and the stop step in the controller; `save` stores the readings as a log
// file at Stop and at a day change (nullptr: they stay in memory only).
void useRealtime(LinkController& link, LogSaver save);

// False, with nothing sent, when the enabling rules do not offer Realtime.
bool startRealtime(LinkController& link);
void stopRealtime(LinkController& link);

// Timer 3: one realtime request; a request whose reply does not come is not repeated.
void sendRealtimeRequest(LinkController& link);

// The logger's sampling interval in milliseconds; a logger that reports 0 s is asked every second.
int realtimeIntervalMs(const LoggerConfig& config);

}  // namespace ardeno
