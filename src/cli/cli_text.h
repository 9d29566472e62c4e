#pragma once

#include <string>

namespace ardeno::cli {

// Texts from loggers and log files are single-byte characters of the logger's code page; Latin-1
// is their closest fixed reading, and it turns every byte into valid UTF-8 for the terminal and JSON.
std::string latin1ToUtf8(const std::string& raw);

}  // namespace ardeno::cli
