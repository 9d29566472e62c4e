/*
 * Writes a 16-bit 5-5-5 Windows bitmap. The 54 bytes of file and info headers are built in memory
 * with little-endian helpers. writeFileReplacing then streams the headers and each pixel row,
 * bottom row first, converting every 0xAARRGGBB value to two bytes. bmpRowBytes gives the padded
 * row size that both the size check and the row buffer rely on.
 */
#include "display/bmp_file.h"

#include <vector>

#include "display/export/file_delivery.h"

namespace ardeno {

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPixelOffset = kFileHeaderSize + kInfoHeaderSize;

// Bitmap fields are little-endian, so the low byte goes first.
void put16(std::vector<unsigned char>& out, std::uint32_t value) {
  out.push_back(static_cast<unsigned char>(value & 0xFF));
  out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

void put32(std::vector<unsigned char>& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

// 0xAARRGGBB to 0RRRRRGGGGGBBBBB: the low three bits of each colour are dropped.
std::uint16_t toRgb555(std::uint32_t argb) {
  // Example: 0xFFFF8000 gives r = 31, g = 16, b = 0, packed as (31<<10)|(16<<5) = 0x7E00.
  const std::uint32_t r = (argb >> 19) & 0x1F;
  const std::uint32_t g = (argb >> 11) & 0x1F;
  const std::uint32_t b = (argb >> 3) & 0x1F;
  return static_cast<std::uint16_t>((r << 10) | (g << 5) | b);
}

}  // namespace

std::string bmpFileName(const std::string& chosen) {
  // "a.bmp" is kept. ".bmp", which is too short, becomes ".bmp.bmp", and "a.BMP" becomes
  // "a.BMP.bmp".
  if (chosen.size() < 5 || chosen.compare(chosen.size() - 4, 4, ".bmp") != 0) return chosen + ".bmp";
  return chosen;
}

std::size_t bmpRowBytes(int width) {
  // Two bytes per pixel, rounded up to whole 32-bit words. Width 3 gives 6 data bytes: (48+31)/32
  // = 2 words, so 8 bytes.
  return (static_cast<std::size_t>(width) * 16 + 31) / 32 * 4;
}

std::string writeBmp16(const std::string& path, int width, int height, const std::uint32_t* pixels,
                       std::size_t stride) {
  if (width <= 0 || height <= 0 || pixels == nullptr) return "no picture to write";
  const std::size_t rowBytes = bmpRowBytes(width);
  const std::size_t imageBytes = rowBytes * static_cast<std::size_t>(height);
  // The file-size field is 32 bits wide, so pixel data plus headers must fit in 0xFFFFFFFF.
  if (imageBytes > 0xFFFFFFFFu - kPixelOffset) return "the picture is too large for a bitmap file";

  std::vector<unsigned char> headers;
  headers.reserve(kPixelOffset);
  put16(headers, 0x4D42);  // "BM"
  put32(headers, kPixelOffset + static_cast<std::uint32_t>(imageBytes));
  put16(headers, 0);
  put16(headers, 0);
  put32(headers, kPixelOffset);
  put32(headers, kInfoHeaderSize);
  put32(headers, static_cast<std::uint32_t>(width));
  // A positive height tells readers the rows are stored bottom-up, which is why the row loop
  // starts at the last source row.
  put32(headers, static_cast<std::uint32_t>(height));
  put16(headers, 1);                              // planes
  put16(headers, 16);                             // bits per pixel
  // Compression 0 is uncompressed, and with 16 bits per pixel that means the 5-5-5 layout.
  for (int i = 0; i < 6; ++i) put32(headers, 0);  // compression, image size, resolution, palette

  return writeFileReplacing(path, [&](std::ostream& out) {
    out.write(reinterpret_cast<const char*>(headers.data()), static_cast<std::streamsize>(headers.size()));
    // The buffer is zeroed once and only its first 2·width bytes are overwritten per row, so the
    // padding bytes stay zero.
    std::vector<unsigned char> row(rowBytes, 0);
    // Writing stops as soon as the stream fails, and the stream's final state decides the result.
    for (int y = height - 1; out && y >= 0; --y) {
      const std::uint32_t* source = pixels + static_cast<std::size_t>(y) * stride;
      for (int x = 0; x < width; ++x) {
        const std::uint16_t value = toRgb555(source[x]);
        row[2 * static_cast<std::size_t>(x)] = static_cast<unsigned char>(value & 0xFF);
        row[2 * static_cast<std::size_t>(x) + 1] = static_cast<unsigned char>(value >> 8);
      }
      out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
    }
    return static_cast<bool>(out);
  });
}

}  // namespace ardeno
