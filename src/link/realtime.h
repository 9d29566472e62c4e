#pragma once

#include "link/link_controller.h"

namespace ardeno {

// Realtime sampling: Start (command 32841) asks the logger for its readings at once and then once
// per sampling interval on timer 3; the family's reply handler appends each reading to the log
// (families/common/realtime_reading.h). Stop (32847), also run by Standby and when the cable is
// lost, ends sampling, saves what was collected and shows the file list.

inline constexpr const char* kSamplingInRealtime = "Samping in realtime...";
// Shown in the message pane of the status bar and the progress window once the answers of
// kUnreadableRealtimeTicks ticks in a row could not be read; cleared by the next reading.
inline constexpr const char* kRealtimeAnswersUnreadable =
    "The logger answers, but its readings cannot be read (noise on the line or a wrong reply). "
    "Check the cable and the logger.";
inline constexpr int kUnreadableRealtimeTicks = 3;

// Installs timer 3's tick and the stop step in the controller; `save` stores the readings as a log
// file at Stop and at a day change (nullptr: they stay in memory only).
void useRealtime(LinkController& link, LogSaver save);

// False, with nothing sent, when the enabling rules do not offer Realtime.
bool startRealtime(LinkController& link);
void stopRealtime(LinkController& link);

// Timer 3: one realtime request; a request whose reply does not come is not repeated. Each tick
// takes at most one reading (family handlers go through appendRealtimeReading), so answers held
// back by a stall and arriving together add one sample, not several.
void realtimeTick(LinkController& link);

// Whether the reading of the current tick may still be taken; taking it closes the tick. Outside
// ticked sampling (a type-12 logger that streams readings by itself) every reading is taken.
bool takeRealtimeReading(LinkController& link);

// The logger's sampling interval in milliseconds; a logger that reports 0 s is asked every second.
int realtimeIntervalMs(const LoggerConfig& config);

}  // namespace ardeno
