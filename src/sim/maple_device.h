#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/device_model.h"

namespace ardeno::sim {

// How a segment of the type-6 stream is closed: by the start marker of the next segment (the
// last one by the frame trailer), or each by eight spare bytes and the data end marker.
enum class SegmentEnd { NextStart, DataEnd };

// What a simulated logger of type 5 or 6 holds. Every field can be set from the command line
// with --set key=value (the names in parentheses).
struct MapleOptions {
  std::size_t configLength = 0;        // (config-length) 71, 72, 74, 76, 100 or 101; 0: by type and model
  std::string name = "Linden 5";       // (name)
  std::string modelText = "LD-200TH";  // (model-text)
  int samplingInterval = 10;           // (sampling)
  int loggingInterval = 60;            // (logging)
  std::array<float, 3> offset = {0.5f, -0.3f, 0.0f};  // (offset1..offset3)
  int unit = 1;                 // (unit) 0 = Fahrenheit: values are stored in tenths of a degree F
  int startMode = 0;            // (start-mode)
  std::int32_t startValue = 0;  // (start-value)
  int logs = 300;               // (logs) stored records
  int pieceSize = 700;          // (piece) the stream is sent in pieces of this many bytes
  int pauseMs = 150;            // (pause) silence between two pieces; 0 sends them in one burst
  std::uint8_t ackStatus = 1;   // (ack-status) status of every acknowledgement
  std::string stream;    // (stream) "package" or "segment"; empty: package on type 5, segment on type 6
  int perPackage = 100;  // (per-package) records per package of the package stream
  int perSegment = 120;  // (per-segment) samples per segment of the segment stream
  SegmentEnd segmentEnd = SegmentEnd::NextStart;  // (segment-end) "next" or "data-end"
  int invalidSegment = 0;                         // (invalid-segment) this segment (from 1) starts in month 0
  // (first) time of the first record, "YYYYMMDDhhmmss"; the default runs across midnight and the
  // end of January.
  std::string firstTime = "20260131233000";
  int gapMinutes = 95;  // (gap) pause of the logger between two segments
};

// Reads the --set values of a command line; unknown keys and bad values are an error text.
std::string applyMapleSettings(const std::map<std::string, std::string>& settings, MapleOptions& options);

// A record as the program must save it: the 14-digit time and the values it carries.
struct StoredSample {
  std::string stamp;
  std::vector<float> values;  // in the logger's unit; no dew point (the program computes it)
};

// Whether the logger downloads as a package stream (else as a segment stream).
bool maplePackageStream(const DeviceOptions& device, const MapleOptions& options);

// What the simulated logger holds, in stream order. Records whose segment starts at an impossible
// time carry the times the program falls back to (2010-01-01 00:00:00 onwards, local time).
std::vector<StoredSample> mapleStoredSamples(const DeviceOptions& device, const MapleOptions& options);

// The raw tenths of record `index`, slot 0 temperature (in the logger's unit), slot 1 humidity.
std::int32_t mapleRawValue(const MapleOptions& options, int index, int slot);

class MapleDevice : public DeviceModel {
 public:
  MapleDevice(DeviceOptions device, MapleOptions maple);

  std::vector<std::vector<std::uint8_t>> takeFollowUps() override;
  int followUpPauseMs() const override { return maple_.pauseMs; }

  const MapleOptions& maple() const { return maple_; }
  // The stream one download request is answered with.
  std::vector<std::uint8_t> downloadStream() const;

 protected:
  std::vector<std::uint8_t> answerCommand(std::span<const std::uint8_t> request) override;

 private:
  std::vector<std::uint8_t> configurationReply() const;
  std::vector<std::uint8_t> acknowledgement(std::uint8_t code) const;
  bool applyWrite(std::span<const std::uint8_t> request);

  MapleOptions maple_;
  std::vector<std::vector<std::uint8_t>> followUps_;
};

std::unique_ptr<DeviceModel> makeMapleDevice(const DeviceOptions& options);

}  // namespace ardeno::sim
