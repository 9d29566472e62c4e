#pragma once

#include <optional>
#include <string>

#include "logdata/byte_reader.h"

namespace ardeno {

// Length-prefixed strings as the loggers' original Windows software archives them: one length byte
// below 255, else 0xFF and a 16-bit length below 0xFFFE, else 0xFF 0xFFFF and a 32-bit length.
std::string encodeArchiveString(const std::string& text);

// Also accepts the wide form (0xFF 0xFFFE, then a prefix counting 16-bit characters) and turns it
// into single-byte text. Fails on a prefix or text that runs past the end of the file.
std::optional<std::string> decodeArchiveString(ByteReader& in);

}  // namespace ardeno
