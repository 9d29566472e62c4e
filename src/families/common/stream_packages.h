#pragma once

// The packages of a collected download stream (types 2, 4, 5 and 18, and the raw streams of
// types 7, 19 and 21): each is a reply frame with the package total at 16, its number at 18 and
// its record count N at 20, then N records, the check byte and the trailer. Noise on the line can
// sit between packages or inside one; a package is taken only when its check byte and trailer
// hold, so that noise never becomes a sample.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "families/common/packed_stamp.h"
#include "logdata/log_data_set.h"

namespace ardeno {

struct StreamPackage {
  int number = 0;
  int total = 0;
  std::size_t count = 0;                   // records the package announced
  std::span<const std::uint8_t> records;   // its whole records (all of them unless cut)
  bool checked = true;                     // whole and its check byte held; false: the stream ends in it
};

struct StreamPackages {
  std::vector<StreamPackage> packages;  // in stream order; a package the stream cuts short comes last
  int damaged = 0;                      // packages whose check byte or trailer failed; skipped
  bool cutShort = false;                // the stream ends inside a package (the last one above)
  bool emptyPackage = false;            // a package without records: the logger holds no logs
  int total = 0;                        // the package total the logger announced; 0 when none came

  // Whether the last package the logger announced has arrived whole (or it said it holds none).
  bool endArrived() const;
  // Numbers 1..total that did not arrive whole.
  int missing() const;
  // Records of the packages that arrived, a package cut short included.
  std::size_t records() const;
};

// Cuts the stream into packages of records of `recordLength` bytes. Bytes outside a package are
// stray and dropped; a package that fails its check is counted and the search goes on after its
// header. A package the stream ends in keeps its whole records, which cannot be checked.
StreamPackages cutStreamPackages(std::span<const std::uint8_t> stream, std::size_t recordLength);

// What decoding a package stream into samples found.
struct PackageStreamTally {
  bool emptyPackage = false;     // a package announced no records: the logger holds none
  bool cutShort = false;         // the stream ended inside a package; its whole records were kept
  bool capacityReached = false;  // the log was full; later records were dropped
  int damagedPackages = 0;       // packages that failed their check byte; none of their records is used
  int missingPackages = 0;       // numbers of the announced total that never arrived whole
  bool endArrived = false;       // the last package the logger announced arrived
  std::size_t records = 0;       // records received in the packages that were used
  int impossibleStamps = 0;      // records whose time no clock shows (zero or erased): no samples
};

// Cuts the stream into packages and appends one sample per record after data.sampleCount, up to
// the data set's capacity; readValues(record, row) fills the values of a record.
template <typename ReadValues>
PackageStreamTally decodePackageRecords(std::span<const std::uint8_t> stream, std::size_t recordLength,
                                        LogDataSet& data, ReadValues readValues) {
  const StreamPackages packages = cutStreamPackages(stream, recordLength);
  PackageStreamTally tally;
  tally.emptyPackage = packages.emptyPackage;
  tally.cutShort = packages.cutShort;
  tally.damagedPackages = packages.damaged;
  tally.missingPackages = packages.missing();
  tally.endArrived = packages.endArrived();
  for (const StreamPackage& package : packages.packages) {
    const std::size_t whole = package.records.size() / recordLength;
    tally.records += whole;
    for (std::size_t k = 0; k < whole; ++k) {
      if (data.sampleCount >= kMaxSamples) {
        tally.capacityReached = true;
        return tally;
      }
      const auto record = package.records.subspan(k * recordLength, recordLength);
      const PackedStamp stamp = PackedStamp::read(record.first<4>());
      if (!stamp.possible()) {
        ++tally.impossibleStamps;
        continue;
      }
      readValues(record, data.sampleValues[data.sampleCount]);
      data.timeStamps[data.sampleCount] = stamp.format();
      ++data.sampleCount;
    }
  }
  return tally;
}

}  // namespace ardeno
