#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ardeno {

// The file name the bitmap export writes to: ".bmp" is appended unless the name already ends with
// exactly ".bmp" (lower case) after at least one other character.
std::string bmpFileName(const std::string& chosen);

// Bytes of one pixel row in a 16-bit bitmap file: two per pixel, padded to a multiple of four.
std::size_t bmpRowBytes(int width);

// Writes a 16 bits-per-pixel (5-5-5) uncompressed Windows bitmap, rows bottom-up. `pixels` holds
// `height` rows of 0xAARRGGBB values, top row first, `stride` values apart. An earlier file is
// replaced only by a complete new one. Returns an empty string on success, else what failed.
std::string writeBmp16(const std::string& path, int width, int height, const std::uint32_t* pixels,
                       std::size_t stride);

}  // namespace ardeno
