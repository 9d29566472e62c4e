#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/device_model.h"
#include "sim/maple_device.h"

namespace ardeno::sim {

// What a simulated light logger (type 18) holds. Every field can be set from the command line
// with --set key=value (the names in parentheses).
struct AspenOptions {
  std::string name = "Aspen hall";           // (name)
  std::string modelText = "LX-18A";          // (model-text)
  int loggingInterval = 600;                 // (logging)
  float offset = 0.0f;                       // (offset1) in tenths on the command line
  int logs = 300;                            // (logs) stored records, dark ones included
  int pieceSize = 700;                       // (piece) the stream is sent in pieces of this many bytes
  int pauseMs = 150;                         // (pause) silence between two pieces; 0 sends them in one burst
  std::uint8_t ackStatus = 1;                // (ack-status)
  int perPackage = 100;                      // (per-package)
  std::string firstTime = "20260228180000";  // (first) time of the first record, YYYYMMDDhhmmss
};

std::string applyAspenSettings(const std::map<std::string, std::string>& settings, AspenOptions& options);

// The raw tenths of a lux of record `index`: daylight that falls to 0 at night. The dark records
// are readings like the others.
std::int32_t aspenRawValue(const AspenOptions& options, int index);

// The records the program must save: every record, in stream order.
std::vector<StoredSample> aspenStoredSamples(const AspenOptions& options);

class AspenDevice : public DeviceModel {
 public:
  AspenDevice(DeviceOptions device, AspenOptions aspen);

  std::vector<std::vector<std::uint8_t>> takeFollowUps() override;
  int followUpPauseMs() const override { return aspen_.pauseMs; }

  const AspenOptions& aspen() const { return aspen_; }
  std::vector<std::uint8_t> downloadStream() const;

 protected:
  std::vector<std::uint8_t> answerCommand(std::span<const std::uint8_t> request) override;

 private:
  std::vector<std::uint8_t> configurationReply() const;
  std::vector<std::uint8_t> acknowledgement(std::uint8_t code) const;

  AspenOptions aspen_;
  std::vector<std::vector<std::uint8_t>> followUps_;
};

std::unique_ptr<DeviceModel> makeAspenDevice(const DeviceOptions& options);

}  // namespace ardeno::sim
