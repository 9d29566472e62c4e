#pragma once

#include <memory>
#include <string>

#include "sim/stream_device.h"

namespace ardeno::sim {

// The configuration of a simulated infrared logger, type 4 (--set keys in parentheses).
struct LarchOptions {
  std::string name = "Oven line 1";  // (name)
  std::string modelText = "IR-100";  // (model-text)
  std::string firmware = "V1.05";    // (firmware)
  int samplingInterval = 5;          // (sampling)
  int loggingInterval = 60;          // the interval of the stored samples
  int capacity = 16000;
  float offset = -0.5f;
  std::uint8_t fireRate = 95;        // (firerate)
  std::uint8_t temperatureUnit = 1;  // (unit) 0 = Fahrenheit
  std::uint8_t startMode = 0;        // (start-mode)
  std::int32_t startValue = 0;       // (start-value)
};

// A logger of type 4: model 23 sends a segment stream of one channel, other models a package stream.
class LarchDevice : public StreamDevice {
 public:
  LarchDevice(DeviceOptions device, StreamOptions stream, LarchOptions larch);
  const LarchOptions& larch() const { return larch_; }

 protected:
  std::vector<std::uint8_t> answerFamily(std::span<const std::uint8_t> request) override;
  StreamLayout layout() const override;

 private:
  std::vector<std::uint8_t> configurationReply() const;
  void applyWrite(std::span<const std::uint8_t> request);

  LarchOptions larch_;
};

std::unique_ptr<DeviceModel> makeLarchDevice(const DeviceOptions& options);

}  // namespace ardeno::sim
