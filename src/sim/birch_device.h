#pragma once

#include <array>
#include <memory>

#include "sim/alder_device.h"

namespace ardeno::sim {

// A simulated concentration logger (type 19) of a package-sending model code (57, 64, 65, 66, 98,
// 128, 129): the 100- or 101-byte configuration record, the write, the 37-byte reading and
// downloads in wide packages. Names, intervals and the package faults are the packet-protocol
// logger's options; the offsets and limits below are in the channels' units.
class BirchDevice : public AlderDevice {
 public:
  BirchDevice(DeviceOptions device, AlderOptions alder);

  const std::array<float, 4>& offsets() const { return offset_; }
  const std::array<int, 4>& highLimits() const { return high_; }

 protected:
  std::vector<std::uint8_t> answerCommand(std::span<const std::uint8_t> request) override;
  std::size_t recordLength() const override;
  std::vector<std::uint8_t> record(int index, std::size_t length, bool manual) const override;

 private:
  std::vector<std::uint8_t> configurationReply() const;
  void applyWrite(std::span<const std::uint8_t> request);
  std::vector<std::uint8_t> realtimeReply();

  std::array<float, 4> offset_ = {1.5f, -0.5f, 0.2f, 0.0f};
  std::array<int, 4> high_ = {1234, 80, 35, 90};
  std::array<int, 4> low_ = {-5, 20, 0, 10};
  int realtimeCount_ = 0;
};

// The value of record `index`, channel `slot`, as the program shows it (ten-thousandths).
float birchValue(int index, int slot);

std::unique_ptr<DeviceModel> makeBirchDevice(const DeviceOptions& options);

}  // namespace ardeno::sim
