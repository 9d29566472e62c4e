#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/device_model.h"

namespace ardeno::sim {

// What a simulated 2-channel temperature logger (type 16) holds; set from the command line with
// --set key=value (the names in parentheses).
struct SpruceT2Options {
  std::string name = "Cool box 7";                                  // (name)
  std::string modelText = "T2-NAMED";                               // (model-text)
  int samplingInterval = 10;                                        // (sampling)
  int loggingInterval = 300;                                        // (logging)
  int logs = 500;                                                   // (logs) stored records
  int capacity = 32000;                                             // records
  std::uint8_t temperatureUnit = 1;                                 // (unit)
  std::uint8_t startMode = 1;                                       // (start-mode)
  std::int32_t startValue = 120;                                    // (delay)
  std::array<float, 3> offset = {0.4f, -1.1f, 0.0f};                //
  std::array<std::string, 2> channelName = {"Probe A", "Probe B"};  // (channel-name1, channel-name2)
  std::uint8_t ackStatus = 1;                                       // (ack-status) of every acknowledgement
  std::size_t configLength = 115;                                   // (config-length)
  std::size_t chunk = 512;                                          // (chunk) bytes per piece of the stream
  int piecePauseMs = 150;                                           // (piece-pause) silence before each piece
};

std::string applySpruceT2Settings(const std::map<std::string, std::string>& settings,
                                  SpruceT2Options& options);

// Raw tenths of record `index`, channel `slot` (0 or 1), and its time stamp as the program shows it.
std::int32_t spruceT2RawValue(int index, int slot);
std::string spruceT2RecordTime(const SpruceT2Options& options, int index);

// Streams its whole memory as one frame after the download request, in pieces; answers the
// configuration read and write, the delete and the clock.
class SpruceT2Device : public DeviceModel {
 public:
  SpruceT2Device(DeviceOptions device, SpruceT2Options spruce);

  std::vector<std::vector<std::uint8_t>> takeFollowUps() override;
  int followUpPauseMs() const override { return spruce_.piecePauseMs; }

  const SpruceT2Options& spruce() const { return spruce_; }

 protected:
  std::vector<std::uint8_t> answerCommand(std::span<const std::uint8_t> request) override;

 private:
  std::vector<std::uint8_t> configurationReply() const;
  std::vector<std::uint8_t> acknowledgement(std::uint8_t code) const;
  std::vector<std::uint8_t> downloadStream();
  void applyWrite(std::span<const std::uint8_t> request);

  SpruceT2Options spruce_;
  std::vector<std::vector<std::uint8_t>> followUps_;
};

std::unique_ptr<DeviceModel> makeSpruceT2Device(const DeviceOptions& options);

}  // namespace ardeno::sim
