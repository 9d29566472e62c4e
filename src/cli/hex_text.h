#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace ardeno::cli {

// Bytes as upper-case hexadecimal pairs separated by single spaces ("01 16 7B").
std::string hexText(std::span<const std::uint8_t> bytes);

}  // namespace ardeno::cli
