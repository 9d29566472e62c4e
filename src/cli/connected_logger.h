#pragma once

#include <string>

#include "cli/link_runner.h"

namespace ardeno::cli {

// Connects and lets the configuration read that identification starts run to its end. False,
// with the reason printed, when no logger was identified or the link broke meanwhile.
bool connectAndReadSetup(LinkSession& session);

// The port failed (cable pulled, device gone) since the logger was identified.
bool linkLost(LinkSession& session);

// Prints "<command>: the link to the logger was lost" and returns status 1.
int failLostLink(const std::string& command);

// Waits for the running exchange to end (no reply or download timer left), at most `seconds`.
bool waitForExchange(LinkSession& session, int seconds);

// The text the exchange ended with: the last message or message-dialog text, without the line
// breaks the dialog starts it with.
std::string lastShownText(LinkSession& session);

// Logger types whose realtime readings a family decodes.
bool decodesRealtimeReadings(int loggerType);

}  // namespace ardeno::cli
