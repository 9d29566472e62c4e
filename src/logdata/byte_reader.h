#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace ardeno {

// Buffered little-endian reading from an open file of known size. Every read either delivers all
// the bytes asked for or fails, so a file that ends early is noticed at the first missing field.
class ByteReader {
 public:
  ByteReader(std::FILE* file, std::uint64_t size);

  bool read(void* dst, std::size_t n);
  bool readU8(std::uint8_t& v);
  bool readU16(std::uint16_t& v);
  bool readU32(std::uint32_t& v);
  bool readI32(std::int32_t& v);
  bool readFloat(float& v);

  std::uint64_t remaining() const { return size_ - consumed_; }

 private:
  std::FILE* file_;
  std::uint64_t size_;
  std::uint64_t consumed_ = 0;
  std::vector<unsigned char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

}  // namespace ardeno
