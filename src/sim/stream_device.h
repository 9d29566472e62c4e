#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "sim/device_model.h"
#include "sim/sim_time.h"

namespace ardeno::sim {

// How a simulated streamed-download logger (types 2, 3, 4, 5, 6, 18) stores its samples and sends
// them. Every field can be set with --set key=value (the names in parentheses).
struct StreamOptions {
  int samples = 300;   // (logs) samples stored
  int perGroup = 100;  // (per-group) samples per segment, or records per package (1..255)
  int interval = 60;   // (interval) seconds between samples
  std::tm firstTime = calendarTime(2026, 1, 31, 23, 30, 0);  // (first-time=YYYYMMDDhhmmss)
  std::vector<int> readSizes = {700, 333, 10, 1100};         // (reads=700,333,...) the stream cut into reads
  int pauseMs = 150;            // (pause) silence between reads; 0 sends everything at once
  int badTimeGroup = 0;         // (bad-time=K) segment K (from 1) starts at an impossible time
  int zeroEvery = 0;            // (zero-every=N) every Nth record of a package stream holds 0
  bool silentDownload = false;  // (silent-download=1) the download request gets no answer
  std::uint8_t ackStatus = 1;   // (ack-status) status of every acknowledgement
};

// What a download of the simulated logger must give: the stamp and the values of every sample.
struct StreamSample {
  std::string stamp;                  // 14 digits, local time
  std::array<std::int32_t, 2> raw{};  // tenths
};

// The layout of the stream a family's logger sends.
struct StreamLayout {
  bool segments = false;       // segment stream; otherwise a package stream
  std::size_t unitLength = 0;  // bytes per package record (stamp included) or per segment sample
  int values = 1;              // 16-bit values per record or sample (1 or 2)
  bool wideValue = false;      // one 32-bit value (package decoder C)
};

// Reads the stream settings of a command line into `options`; other keys are left for the family.
// Returns an error text, or empty.
std::string applyStreamSettings(std::map<std::string, std::string>& settings, StreamOptions& options);

// A stream cut into reads of the given sizes, in turn; a piece of one byte would be dropped by the
// program's transport, so it goes with the piece before it. Never empty for a non-empty stream.
std::vector<std::vector<std::uint8_t>> cutIntoReads(const std::vector<std::uint8_t>& bytes,
                                                    const std::vector<int>& readSizes);

// The base of the streamed-download loggers: answers Download with the stream cut into reads,
// Delete and Set clock with acknowledgements; a family adds its configuration record and write.
class StreamDevice : public DeviceModel {
 public:
  StreamDevice(DeviceOptions device, StreamOptions stream);

  std::vector<std::vector<std::uint8_t>> takeFollowUps() override;
  int followUpPauseMs() const override { return stream_.pauseMs; }

  const StreamOptions& stream() const { return stream_; }
  // The samples a complete download gives, in order (a segment with an impossible start is timed
  // from 2010-01-01 00:00:00, a zero record is no sample).
  std::vector<StreamSample> storedSamples() const;
  // The whole stream one download request is answered with.
  std::vector<std::uint8_t> streamBytes() const;
  // The clock bytes (second .. year, BCD) of the last set-clock request; empty before one.
  const std::vector<std::uint8_t>& clockSet() const { return clock_; }
  int deletes() const { return deletes_; }

 protected:
  std::vector<std::uint8_t> answerCommand(std::span<const std::uint8_t> request) override;
  // The family's own requests (configuration read and write, ...); empty when not understood.
  virtual std::vector<std::uint8_t> answerFamily(std::span<const std::uint8_t> request) = 0;
  virtual StreamLayout layout() const = 0;
  std::vector<std::uint8_t> acknowledgement(std::uint8_t code) const;

 private:
  std::tm sampleTime(int index) const;
  std::int32_t rawValue(int index, int slot) const;
  bool zeroRecord(int index) const;

  StreamOptions stream_;
  std::vector<std::vector<std::uint8_t>> followUps_;
  std::vector<std::uint8_t> clock_;
  int deletes_ = 0;
};

}  // namespace ardeno::sim
