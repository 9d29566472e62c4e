#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/device_model.h"
#include "sim/raw_stream_memory.h"
#include "sim/stream_device.h"

namespace ardeno::sim {

// The configuration of a simulated work-state logger of type 7 (--set keys in parentheses; the
// stream keys of StreamOptions apply too: logs, per-group, interval, first-time, reads, pause,
// silent-download, ack-status).
struct YewOptions {
  std::string name = "Cold room 7";    // (name) UTF-8; kept as UTF-16LE by models 74, 75 and 77
  std::string modelText = "YW-100";    // (model-text)
  std::string firmware = "V2.10";      // (firmware)
  std::uint8_t workState = 2;          // (state) 1 log, 2 standby, 3 stop
  std::uint8_t batteryLow = 0;         // (battery)
  std::uint8_t samplingInterval = 10;  // (sampling)
  std::uint32_t loggingInterval = 60;  // (logging)
  std::uint8_t downMode = 0;
  std::uint8_t startDelay = 0;
  std::uint8_t stopWhenFull = 1;
  std::int32_t delayTime = 600;  // (delay)
  std::int32_t capacityBytes = 12 * 16000;
  std::uint8_t alarmOn = 1;
  std::uint8_t lcdOff = 0;  // (lcd-off)
  std::uint8_t powerSave = 0;
  std::array<std::int32_t, 4> high = {300, 800, 350, 900};
  std::array<std::int32_t, 4> low = {-100, 200, -50, 100};
  std::array<std::int32_t, 8> offsetTenths = {5, -3, 2, 0, 1, 0, -1, 4};
  std::int16_t extraSetting = 7;
  int streamBytes = -1;  // (stream-bytes) the stream ends after this many bytes; -1: it is whole
};

// A logger of type 7: work state, configuration record (with the channel block of its model), the
// raw-stream download in the record layout of its model, realtime readings and the delete.
class YewDevice : public DeviceModel {
 public:
  YewDevice(DeviceOptions device, StreamOptions stream, YewOptions yew);

  std::vector<std::vector<std::uint8_t>> takeFollowUps() override;
  int followUpPauseMs() const override { return stream_.pauseMs; }

  const YewOptions& yew() const { return yew_; }
  std::vector<StreamedSample> storedSamples() const;
  // The readings of record `index`; the realtime readings are those of 0, 1, 2, ... in turn.
  std::vector<double> readings(int index) const;
  // The name field as the logger keeps it (24 bytes, UTF-16LE for models 74, 75 and 77).
  const std::vector<std::uint8_t>& nameField() const { return name_; }
  // The channel block as last written (or built from the options).
  const std::vector<std::uint8_t>& block() const { return block_; }
  // The clock bytes (second .. year, BCD) of the last configuration write; empty before one.
  const std::vector<std::uint8_t>& clockSet() const { return clock_; }
  int writes() const { return writes_; }
  int deletes() const { return deletes_; }

 protected:
  std::vector<std::uint8_t> answerCommand(std::span<const std::uint8_t> request) override;
  // The realtime request carries the fixed check byte 0x5D instead of the XOR.
  bool acceptsCheckByte(std::span<const std::uint8_t> request) const override;

 private:
  std::vector<std::uint8_t> configurationReply() const;
  std::vector<std::uint8_t> realtimeReply();
  std::vector<std::uint8_t> record(int index) const;
  RawStreamContent streamContent() const;
  bool applyWrite(std::span<const std::uint8_t> request);
  std::vector<std::uint8_t> status(std::uint8_t code, std::uint8_t value) const;

  StreamOptions stream_;
  YewOptions yew_;
  std::uint32_t channels_ = 1;
  std::array<std::int8_t, 8> kinds_{};
  std::vector<std::uint8_t> name_;
  std::vector<std::uint8_t> block_;
  std::vector<std::uint8_t> clock_;
  RawStreamSender sender_;
  int realtimeReadings_ = 0;
  int writes_ = 0;
  int deletes_ = 0;
};

std::unique_ptr<DeviceModel> makeYewDevice(const DeviceOptions& options);

// The delete request of types 7 and 21 (0x55 0xAA after its status byte): the status the logger
// answers it with. The memory is emptied, and `deletes` counts it, only when that status is 1.
std::uint8_t answerEraseRequest(std::span<const std::uint8_t> request, StreamOptions& stream, int& deletes);

}  // namespace ardeno::sim
