#include "families/common/package_framer.h"

#include <algorithm>

#include "link/frame_codec.h"

namespace ardeno {

namespace {

constexpr std::size_t kPackageHeader = 21;
constexpr std::size_t kPackageTail = 5;  // check byte and trailer
constexpr std::size_t kRecordCountOffset = 20;
constexpr std::size_t kStatusOnlyLength = kPlainFrameLength + 1;

}  // namespace

// A status-only reply ends where a package's header would still go on: its check byte at 16 and
// the trailer at 17..20. A package with these bytes would announce over 10000 packages.
bool isStatusOnly(std::span<const std::uint8_t> frame) {
  if (frame.size() < kStatusOnlyLength) return false;
  const auto end = frame.first(kStatusOnlyLength);
  return std::equal(kFrameTrailer.begin(), kFrameTrailer.end(), end.end() - kFrameTrailer.size()) &&
         frameCheckByte(end) == end[kStatusOnlyLength - 5];
}

PackageCut nextPackage(std::span<const std::uint8_t> bytes, std::size_t recordLength) {
  const auto header = std::search(bytes.begin(), bytes.end(), kFrameHeader.begin(), kFrameHeader.end());
  PackageCut cut;
  if (header == bytes.end()) {
    cut.skipped = bytes.size() > kFrameHeader.size() - 1 ? bytes.size() - (kFrameHeader.size() - 1) : 0;
    return cut;
  }
  cut.skipped = static_cast<std::size_t>(header - bytes.begin());
  const auto frame = bytes.subspan(cut.skipped);
  if (frame.size() < kPackageHeader) return cut;
  if (isStatusOnly(frame)) {
    cut.length = kStatusOnlyLength;
    return cut;
  }
  const std::size_t length = kPackageHeader + frame[kRecordCountOffset] * recordLength + kPackageTail;
  if (frame.size() >= length) cut.length = length;
  return cut;
}

}  // namespace ardeno
