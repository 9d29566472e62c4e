#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/device_model.h"
#include "sim/raw_stream_memory.h"
#include "sim/stream_device.h"

namespace ardeno::sim {

// The configuration of a simulated type-21 logger (--set keys in parentheses; the stream keys of
// StreamOptions apply too: logs, per-group, interval, first-time, reads, pause, silent-download,
// ack-status).
struct RowanOptions {
  std::string name = "Pump line 3";  // (name)
  std::string modelText = "RW-300";
  std::string firmware = "V1.04";
  std::uint8_t workState = 2;          // (state) 1 log, 2 standby, 3 stop
  std::uint8_t samplingInterval = 5;   // (sampling)
  std::uint32_t loggingInterval = 30;  // (logging)
  std::int32_t delayTime = 0;          // (delay)
  std::int32_t capacityBytes = 12 * 20000;
  std::array<std::int32_t, 2> high = {2000, 900};
  std::array<std::int32_t, 2> low = {-50, 10};
  std::array<std::int32_t, 2> offsetTenths = {3, -2};
  // The channel setup the logger keeps: written by 0x6D, read by 0x69.
  std::array<std::uint8_t, 2> currentLow = {4, 0};
  std::array<std::uint8_t, 2> currentHigh = {20, 20};
  std::array<std::int16_t, 2> displayLow = {0, -20};
  std::array<std::int16_t, 2> displayHigh = {1000, 250};
  std::uint8_t workMode = 1;                                // (mode)
  std::array<std::string, 3> units = {"mA", "PSI", "rpm"};  // (unit1, unit2, unit3), up to 3 bytes
  std::int32_t multiplierTenThousandths = 15000;            // (multiplier)
  int streamBytes = -1;  // (stream-bytes) the stream ends after this many bytes; -1: it is whole
};

// A logger of type 21: configuration record with its work state, the raw-stream download in
// 12-byte records, realtime readings, the delete, the clock and the channel setup.
class RowanDevice : public DeviceModel {
 public:
  RowanDevice(DeviceOptions device, StreamOptions stream, RowanOptions rowan);

  std::vector<std::vector<std::uint8_t>> takeFollowUps() override;
  int followUpPauseMs() const override { return stream_.pauseMs; }

  const RowanOptions& rowan() const { return rowan_; }
  // What a complete download gives: the time and the three readings of every record.
  std::vector<StreamedSample> storedSamples() const;
  // The channel block of the configuration record as last written (or built from the options).
  const std::vector<std::uint8_t>& block() const { return block_; }
  // The segment bytes of the last channel-setup write; empty before one.
  const std::vector<std::uint8_t>& segments() const { return segments_; }
  // The clock bytes (second .. year, BCD) of the last clock or configuration write; empty before one.
  const std::vector<std::uint8_t>& clockSet() const { return clock_; }
  int writes() const { return writes_; }
  int deletes() const { return deletes_; }
  int channelSetupWrites() const { return channelSetupWrites_; }
  // The last realtime reply sent; its third reading ends on the reply's check byte.
  const std::vector<std::uint8_t>& lastRealtimeReply() const { return lastRealtime_; }

 protected:
  std::vector<std::uint8_t> answerCommand(std::span<const std::uint8_t> request) override;

 private:
  std::vector<std::uint8_t> configurationReply() const;
  std::vector<std::uint8_t> channelSetupReply() const;
  std::vector<std::uint8_t> realtimeReply();
  std::vector<std::uint8_t> record(int index) const;
  std::vector<double> readings(int index) const;
  bool applyWrite(std::span<const std::uint8_t> request);
  bool applyChannelSetup(std::span<const std::uint8_t> request);
  std::vector<std::uint8_t> status(std::uint8_t code, std::uint8_t value) const;

  StreamOptions stream_;
  RowanOptions rowan_;
  std::vector<std::uint8_t> name_;
  std::vector<std::uint8_t> block_;
  std::vector<std::uint8_t> segments_;
  std::vector<std::uint8_t> clock_;
  std::vector<std::uint8_t> lastRealtime_;
  RawStreamSender sender_;
  int realtimeReadings_ = 0;
  int writes_ = 0;
  int deletes_ = 0;
  int channelSetupWrites_ = 0;
};

std::unique_ptr<DeviceModel> makeRowanDevice(const DeviceOptions& options);

}  // namespace ardeno::sim
