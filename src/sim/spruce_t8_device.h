#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

#include "sim/alder_device.h"

namespace ardeno::sim {

// What a simulated 8-channel thermocouple logger (type 17) holds beyond a packet-protocol logger;
// set from the command line with --set key=value (the names in parentheses).
struct SpruceT8Options {
  std::array<std::string, 8> channelName = {"Oven 1", "Oven 2", "Oven 3", "Oven 4",
                                            "Belt",   "Cooler", "Intake", "Exhaust"};  // (channel-name1..8)
  std::uint8_t temperatureUnit = 1;                                                    // (unit)
  std::array<float, 8> offset = {0.5f, -0.3f, 0.0f, 1.2f, 0.0f, 0.0f, -2.5f, 10.0f};
};

// Reads this family's --set values and leaves the others in `settings` for the packet-protocol
// options; a bad value is an error text.
std::string applySpruceT8Settings(std::map<std::string, std::string>& settings, SpruceT8Options& options);

// Answers like a packet-protocol logger of type 12 for downloads and deletes, with the 121-, 217-
// or 218-byte configuration record of its model code (50, 80, 81), the matching write and the
// 37-byte reading of eight channels.
class SpruceT8Device : public AlderDevice {
 public:
  SpruceT8Device(DeviceOptions device, AlderOptions alder, SpruceT8Options spruce);

  const SpruceT8Options& spruce() const { return spruce_; }

 protected:
  std::vector<std::uint8_t> answerCommand(std::span<const std::uint8_t> request) override;

 private:
  std::vector<std::uint8_t> configurationReply() const;
  bool applyWrite(std::span<const std::uint8_t> request);
  std::vector<std::uint8_t> realtimeReply();

  SpruceT8Options spruce_;
  int realtimeCount_ = 0;
};

std::unique_ptr<DeviceModel> makeSpruceT8Device(const DeviceOptions& options);

}  // namespace ardeno::sim
