#pragma once

#include <array>
#include <memory>
#include <vector>

#include "sim/alder_device.h"
#include "sim/raw_stream_memory.h"

namespace ardeno::sim {

// A simulated concentration logger (type 19): the 100- or 101-byte configuration record, the
// write and the 37-byte reading of its model code. Model codes 70, 71 and 72 stream their memory
// in 14-byte records after the 0x59 / 0x5D handshake; the others (57, 64, 65, 66, 98, 128, 129)
// answer a download with wide packages. Names, intervals, stored records, records per package and
// the package faults are the packet-protocol logger's options; the offsets and limits below are in
// the channels' units.
class BirchDevice : public AlderDevice {
 public:
  BirchDevice(DeviceOptions device, AlderOptions alder);

  std::vector<std::vector<std::uint8_t>> takeFollowUps() override;
  int pauseBeforeFollowUp(std::size_t index) const override;

  const std::array<float, 5>& offsets() const { return offset_; }
  const std::array<int, 5>& highLimits() const { return high_; }
  // What a complete download of a streaming model gives: the time and readings of every record.
  std::vector<StreamedSample> storedSamples() const;

 protected:
  std::vector<std::uint8_t> answerCommand(std::span<const std::uint8_t> request) override;
  std::size_t recordLength() const override;
  std::vector<std::uint8_t> record(int index, std::size_t length, bool manual) const override;

 private:
  bool streams() const;
  std::vector<std::uint8_t> configurationReply() const;
  void applyWrite(std::span<const std::uint8_t> request);
  std::vector<std::uint8_t> realtimeReply();
  std::vector<std::uint8_t> streamRecord(int index) const;
  std::vector<double> streamReadings(int index) const;

  // Channels 1..4 and, for the streaming models, a fifth offset and limit pair.
  std::array<float, 5> offset_ = {1.5f, -0.5f, 0.2f, 0.0f, 0.0f};
  std::array<int, 5> high_ = {1234, 80, 35, 90, 0};
  std::array<int, 5> low_ = {-5, 20, 0, 10, 0};
  RawStreamSender sender_;
  bool streamFollowUps_ = false;  // the queued follow-ups are reads of the stream
  int realtimeCount_ = 0;
};

// The value of record `index`, channel `slot`, of a package-sending model as the program shows it
// (ten-thousandths).
float birchValue(int index, int slot);

std::unique_ptr<DeviceModel> makeBirchDevice(const DeviceOptions& options);

}  // namespace ardeno::sim
