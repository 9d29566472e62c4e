#pragma once

#include <cstddef>

#include "link/link_state.h"

namespace ardeno {

class LinkController;

// The input setup of the universal-input loggers (type 12, model codes 51 and 53).
//
// Read asks the logger for its input scaling ('¦', 1300 ms, two re-sends, "Read Spruce-VA
// configuration..."); Write sends LoggerConfig::inputScaling as it stands and expects the
// acknowledgement without a timer. The type-12 reply handler hands both replies to
// onInputScalingReply, which stores a read in the configuration, shows the unit symbols on the
// log's channels and tells the open dialog (Host::inputScalingReplied).
void readInputScaling(LinkController& link);
void writeInputScaling(LinkController& link);
void onInputScalingReply(LinkController& link, std::size_t count);

// Whether the connected logger has the input setup.
bool hasInputScaling(const LinkState& link);

}  // namespace ardeno
