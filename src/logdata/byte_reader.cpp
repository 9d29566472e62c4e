/*
 * Reads fixed-size little-endian fields from a stdio file through a 64 KiB buffer that is refilled
 * whenever it runs empty. Every typed read goes through read(), which either supplies all the
 * bytes asked for or fails, and counts the delivered bytes so that remaining() is measured against
 * the size given at construction.
 */
#include "logdata/byte_reader.h"

#include <algorithm>
#include <cstring>

namespace ardeno {

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
}

ByteReader::ByteReader(std::FILE* file, std::uint64_t size)
    : file_(file), size_(size), buffer_(kBufferSize) {}

bool ByteReader::read(void* dst, std::size_t n) {
  auto* out = static_cast<unsigned char*>(dst);
  while (n > 0) {
    if (begin_ == end_) {
      begin_ = 0;
      end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
      // End of file or a read error: bytes already copied into dst stay there, but the field
      // counts as missing.
      if (end_ == 0) return false;
    }
    const std::size_t take = std::min(n, end_ - begin_);
    std::memcpy(out, buffer_.data() + begin_, take);
    begin_ += take;
    out += take;
    n -= take;
    consumed_ += take;
  }
  return true;
}

bool ByteReader::readU8(std::uint8_t& v) {
  return read(&v, 1);
}

bool ByteReader::readU16(std::uint16_t& v) {
  unsigned char b[2];
  if (!read(b, 2)) return false;
  // Low byte first: the bytes 0x34, 0x12 give 0x1234.
  v = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool ByteReader::readU32(std::uint32_t& v) {
  unsigned char b[4];
  if (!read(b, 4)) return false;
  v = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
      (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  return true;
}

bool ByteReader::readI32(std::int32_t& v) {
  std::uint32_t u = 0;
  if (!readU32(u)) return false;
  v = static_cast<std::int32_t>(u);
  return true;
}

bool ByteReader::readFloat(float& v) {
  std::uint32_t u = 0;
  if (!readU32(u)) return false;
  std::memcpy(&v, &u, sizeof v);
  return true;
}

}  // namespace ardeno
