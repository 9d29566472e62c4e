/*
 * Splits a collected download stream into packages: it jumps from frame header to frame header,
 * sizes each package from the record count in its header, and keeps a package only when its
 * trailer and check byte hold. The kept records are spans into the stream itself, so the stream's
 * bytes must outlive the returned StreamPackages. endArrived, missing and records then read the
 * kept packages to judge how complete the stream is.
 */
#include "families/common/stream_packages.h"

#include <algorithm>
#include <set>

#include "families/common/byte_reader.h"
#include "families/common/package_framer.h"
#include "link/frame_codec.h"

namespace ardeno {

namespace {

constexpr std::size_t kPackageHeader = 21;
constexpr std::size_t kPackageTail = 5;  // check byte and trailer
constexpr std::size_t kTotalOffset = 16;
constexpr std::size_t kNumberOffset = 18;
constexpr std::size_t kCountOffset = 20;

// Returns s.size() when no header starts at or after from, which ends the caller's loop.
std::size_t findHeader(std::span<const std::uint8_t> s, std::size_t from) {
  if (from >= s.size()) return s.size();
  const auto at = std::search(s.begin() + static_cast<std::ptrdiff_t>(from), s.end(), kFrameHeader.begin(),
                              kFrameHeader.end());
  return static_cast<std::size_t>(at - s.begin());
}

bool intact(std::span<const std::uint8_t> frame) {
  // The check byte is the first of the five tail bytes, right before the trailer.
  return std::equal(kFrameTrailer.begin(), kFrameTrailer.end(), frame.end() - kFrameTrailer.size()) &&
         frameCheckByte(frame) == frame[frame.size() - kPackageTail];
}

StreamPackage packageAt(std::span<const std::uint8_t> s, std::size_t at, std::size_t recordLength,
                        std::size_t wholeRecords) {
  StreamPackage p;
  p.total = readU16(s, at + kTotalOffset);
  p.number = readU16(s, at + kNumberOffset);
  p.count = s[at + kCountOffset];
  p.records = s.subspan(at + kPackageHeader, wholeRecords * recordLength);
  return p;
}

}  // namespace

bool StreamPackages::endArrived() const {
  if (emptyPackage) return true;
  if (total == 0 || cutShort) return false;
  return std::any_of(packages.begin(), packages.end(), [this](const StreamPackage& p) { return p.number == total; });
}

// Only checked packages count, and a number that came twice counts once; with a total of 0 nothing
// is missing.
int StreamPackages::missing() const {
  std::set<int> whole;
  for (const StreamPackage& p : packages) {
    if (p.checked) whole.insert(p.number);
  }
  int absent = 0;
  for (int n = 1; n <= total; ++n) absent += whole.count(n) == 0 ? 1 : 0;
  return absent;
}

std::size_t StreamPackages::records() const {
  std::size_t n = 0;
  for (const StreamPackage& p : packages) n += p.records.size();
  return n;
}

StreamPackages cutStreamPackages(std::span<const std::uint8_t> s, std::size_t recordLength) {
  StreamPackages result;
  std::size_t at = findHeader(s, 0);
  while (at < s.size()) {
    const auto rest = s.subspan(at);
    if (isStatusOnly(rest)) {
      result.emptyPackage = true;
      at = findHeader(s, at + kPackageHeader);
      continue;
    }
    if (rest.size() < kPackageHeader) {
      result.cutShort = true;
      break;
    }
    const std::size_t count = rest[kCountOffset];
    // For example, 3 records of 12 bytes give 21 + 36 + 5 = 62 bytes.
    const std::size_t length = kPackageHeader + count * recordLength + kPackageTail;
    // Searching from past this header's first bytes keeps the same header from being found again.
    const std::size_t next = findHeader(s, at + kFrameHeader.size());
    if (length > rest.size()) {
      // Either the logger stopped inside this package, or noise made its count wrong: then the
      // package's own end (or another package) follows its header.
      const bool ended = std::search(rest.begin() + kPackageHeader, rest.end(), kFrameTrailer.begin(),
                                     kFrameTrailer.end()) != rest.end();
      if (ended || next < s.size()) {
        ++result.damaged;
        at = next;
        continue;
      }
      result.cutShort = true;
      // Only whole records stay: with 50 bytes after the header and 12-byte records, 4 are kept
      // even if 10 were announced.
      const std::size_t whole = std::min(count, (rest.size() - kPackageHeader) / recordLength);
      result.packages.push_back(packageAt(s, at, recordLength, whole));
      result.packages.back().checked = false;
      result.total = std::max(result.total, result.packages.back().total);
      break;
    }
    if (!intact(rest.first(length))) {
      ++result.damaged;
      // The next header may lie inside the failed package, so its bytes are searched instead of
      // skipped by the announced length.
      at = next;
      continue;
    }
    if (count == 0) {
      // The logger holds no (more) logs; what follows is not read.
      result.emptyPackage = true;
      break;
    }
    result.packages.push_back(packageAt(s, at, recordLength, count));
    result.total = std::max(result.total, result.packages.back().total);
    at = findHeader(s, at + length);
  }
  return result;
}

}  // namespace ardeno
