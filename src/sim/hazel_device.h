#pragma once

#include <memory>
#include <string>

#include "sim/stream_device.h"

namespace ardeno::sim {

// The configuration of a simulated logger of type 2 or 3 (--set keys in parentheses).
struct HazelOptions {
  std::string name = "Freezer 2";    // (name)
  std::string modelText = "TH-02B";  // (model-text)
  int samplingInterval = 10;         // (sampling)
  int loggingInterval = 60;          // (logging; also the interval of the stored samples)
  int capacity = 32000;              // records the logger can hold
  std::array<float, 3> offset = {0.5f, -1.0f, 0.0f};
  std::uint8_t temperatureUnit = 1;  // (unit) 0 = Fahrenheit
  std::uint8_t startMode = 1;        // (start-mode) 0 button, 1 delay, 2 time of day
  std::int32_t startValue = 600;     // (start-value)
  // What the last configuration write carried (limits as low bytes).
  std::array<std::int32_t, 4> limitBytes{};
};

// A logger of type 2 (package stream, interval read and written apart) or 3 (segment stream).
class HazelDevice : public StreamDevice {
 public:
  HazelDevice(DeviceOptions device, StreamOptions stream, HazelOptions hazel);
  const HazelOptions& hazel() const { return hazel_; }
  unsigned channelCount() const;

 protected:
  std::vector<std::uint8_t> answerFamily(std::span<const std::uint8_t> request) override;
  StreamLayout layout() const override;

 private:
  std::vector<std::uint8_t> configurationReply() const;
  void applyWrite(std::span<const std::uint8_t> request);

  HazelOptions hazel_;
};

std::unique_ptr<DeviceModel> makeHazelDevice(const DeviceOptions& options);

}  // namespace ardeno::sim
