#pragma once

#include <cstddef>
#include <cstdint>

namespace ardeno {

class LinkController;

// Handles a reply to a service request lying in rxBuffer: the GSM, GPRS and GPRS print settings
// and their acknowledgements (0x8B, 0x8F, 0x85, 0x81, 0x8D, 0x83), the calibration points (0x11)
// and the calibration acknowledgement (0x13). Fills the shared service fields, tells the open
// dialog, shows the result. False when the block holds another reply, which is left alone.
bool onServiceReply(LinkController& link, std::size_t count);

// Whether the link hands a reply of this code from this logger type to onServiceReply: the
// calibration replies of every type (types 5 and 6 acknowledge the calibration write in their own
// words), the GSM and GPRS print replies of type 7, the GPRS address replies of types 7 and 19.
bool routesToServiceReply(int loggerType, std::uint8_t code);

}  // namespace ardeno
