#pragma once

#include <string>

// The entry checks the setup panes of the 2- and 8-channel loggers (types 16 and 17) share: the
// first failing check is refused with "Configuration is invalid." and its numbered reason. The
// wording and spelling are fixed.
namespace ardeno::entry_check_text {

inline constexpr const char* kInvalid = "Configuration is invalid.";
inline constexpr const char* kSamplingRange =
    "%d. The refresh interval is invalid, and it must be in [1,240].";
inline constexpr const char* kLoggingRange =
    "%d. The Record interval is invalid, and it must be in [2,86400].";
inline constexpr const char* kLogNotAboveSampling =
    "%d. Invalid configuration. The Log interval must be more than that of Sampling interval.";
inline constexpr const char* kChannelName =
    "channel-%d. Invalid configuration.The channel name  is invalid, and it must be in [1,16] Byte";

}  // namespace ardeno::entry_check_text

namespace ardeno {

// The refusal of one check: kInvalid followed by `format` with `number` (the check's or the
// channel's) put in.
std::string invalidEntry(const char* format, int number);

}  // namespace ardeno
