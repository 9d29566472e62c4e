#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace ardeno {

// The transport cuts the line into blocks by quiet gaps, not by replies: a package may arrive in
// several blocks, several packages may share one block, and a stray byte may sit between them.
// A numbered package says how long it is (21-byte header with the record count at 20, the
// records, 5 bytes of check byte and trailer), so the next package can be cut from the bytes
// received so far; the status-only reply of an empty logger is 21 bytes long.
struct PackageCut {
  std::size_t skipped = 0;  // stray bytes before the package's frame header
  std::size_t length = 0;   // bytes of the complete package after them; 0 while it is incomplete
};

// Whether `frame` begins with the 21-byte status-only reply of a logger that holds no logs.
bool isStatusOnly(std::span<const std::uint8_t> frame);

// Where the next package starts in `bytes` and, once all of it has arrived, how long it is.
// Without a frame header all bytes but the last three (which may begin one) are stray.
PackageCut nextPackage(std::span<const std::uint8_t> bytes, std::size_t recordLength);

}  // namespace ardeno
