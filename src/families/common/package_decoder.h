#pragma once

#include <cstdint>
#include <span>

#include "logdata/log_data_set.h"

namespace ardeno {

// How the values of one download record are laid out after its 4-byte time stamp. Each model code
// maps to one layout; the layouts differ in integer widths, positions and scale.
enum class RecordLayout {
  FourInt32Hundredths,       // values 1..4: 32-bit at 4, 8, 12, 16, / 100
  FourInt32TenThousandths,   // values 1..4: 32-bit at 4, 8, 12, 16, / 10000
  ThreeInt32TenThousandths,  // values 1..3: 32-bit at 4, 8, 12, / 10000
  StampOnly,                 // a time stamp and no values
  EightInt16,                // values 1..8: 16-bit at 4, 6, ..., 18, / 10
  TwoInt16,                  // values 1, 2: 16-bit at 4 and 8, / 10
  FourInt16,                 // values 1..4: 16-bit at 4, 8, 10, 12, / 10
  Int32ThreeInt16,           // value 1: 32-bit at 4; values 2..4: 16-bit at 8, 10, 12; / 10
  Int32ThreeInt16DewPoint,   // as above with a dew point after each temperature/humidity pair
};

struct RecordFormat {
  RecordLayout layout;
  int length;  // bytes per record, time stamp included
};

// Layouts of automatic ('X' package) and manual ('\' package) records by model code.
RecordFormat downloadRecordFormat(int modelCode, bool showDewPoint);
RecordFormat manualRecordFormat(int modelCode, bool showDewPoint);

// Writes the values of one record (the bytes after its time stamp are read from record) into row.
// Needs the data set only for the dew point, whose unit follows channel 0.
void decodeRecordValues(RecordLayout layout, std::span<const std::uint8_t> record, const LogDataSet& data,
                        SampleRow& row);

// Progress of a package download, kept across the replies of one download.
struct PackageProgress {
  int packageCounter = 0;
  int packageTotal = 0;
  bool truncated = false;   // records were dropped because the data set was full
  int missingPackages = 0;  // numbers skipped between two decoded packages
};

// The logger answers a download with numbered packages: a 21-byte header (total at 16, number at
// 18, record count at 20), the records, then check byte and trailer. Several packages may lie back
// to back in one buffer. A package whose number is not above the last one ends the decoding of the
// buffer (the total is still taken from it). Samples stop at the data set's capacity. Returns how
// many bytes were used: a package that is not yet complete at the end of the buffer is left
// unread, so that the caller can complete it with the next block.
std::size_t decodePackets(std::span<const std::uint8_t> buffer, RecordFormat format, LogDataSet& data,
                          PackageProgress& progress);

// Wide packages (types 19 and 21) are laid out like the numbered packages above; their records
// depend on the model code: four or three 32-bit values in ten-thousandths, or a bare time stamp.
RecordFormat wideRecordFormat(int modelCode);

// decodePackets for wide packages. Their time stamps are corrected for an unset clock like those
// of a manual package.
std::size_t decodeWidePackets(std::span<const std::uint8_t> buffer, int modelCode, LogDataSet& data,
                              PackageProgress& progress);

// One manual package at the start of the buffer, with 15-byte records whose time stamps are
// corrected for an unset clock. An incomplete package is not read.
void decodeManualPackage(std::span<const std::uint8_t> buffer, RecordFormat format, LogDataSet& data,
                         PackageProgress& progress);

}  // namespace ardeno
