#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "sim/device_model.h"

namespace ardeno::sim {

// What a simulated packet-protocol logger (types 1, 9, 12) holds and how it misbehaves. Every
// field can be set from the command line with --set key=value (the names in parentheses).
struct AlderOptions {
  std::size_t configLength = 0;      // (config-length) 99, 101 or 121; 0: 99 for type 9, else 101
  std::string name = "Cold room 3";  // (name)
  std::string modelText = "TH-20A";  // (model-text)
  std::string firmware = "V2.13";    // (firmware)
  int samplingInterval = 10;         // (sampling)
  int loggingInterval = 60;          // (logging)
  std::array<int, 4> highLimit = {30, 80, 35, 90};
  std::array<int, 4> lowLimit = {-5, 20, 0, 10};
  std::array<float, 4> offset = {0.5f, -0.3f, 0.0f, 1.2f};
  int capacity = 140000;         // records the logger can hold
  int autoLogs = 250;            // (logs) stored automatic records
  int recordsPerPackage = 100;   // (per-package)
  int manualLogs = 5;            // (manual)
  std::uint8_t ackStatus = 1;    // (ack-status) status of every acknowledgement
  bool wideRealtime = false;     // (wide-realtime=1) type 12 answers with the 37-byte reading
  int packagePauseMs = 150;      // (package-pause) silence between packages
  int repeatPackage = 0;         // (repeat-package) sent twice
  int skipPackage = 0;           // (skip-package) never sent
  int silentAfterPackage = 0;    // (silent-after) nothing after this package
  int splitAt = 0;               // (split-at) each package is sent as its first N bytes, a pause, the rest
  int splitPauseMs = 300;        // (split-pause)
  int strayAfterPackage = 0;     // (stray-after) stray bytes follow this package at once
  int strayCount = 1;            // (stray-count)
  int cutPackage = 0;            // (cut-package) only the first half of this package, then nothing
  std::uint32_t firstStamp = 0;  // packed time of the first record; 0: 2026-01-10 08:00:00
};

// Reads the --set values of a command line; unknown keys and bad numbers are an error text.
std::string applyAlderSettings(const std::map<std::string, std::string>& settings, AlderOptions& options);

// The reading of record `index`, value slot `slot` (0-based), in tenths of its unit: slow daily
// swings of temperature and humidity so that a chart of them looks like a real room. Records and
// replies carry it in the unit of their layout (tenths, hundredths or ten-thousandths).
std::int32_t alderRawValue(int index, int slot);

// The dew point, in tenths of a degree, of the temperature in slot 0 and the humidity in slot 1 of
// record `index`: what loggers whose third channel is a dew point send there.
std::int32_t alderDewPoint(int index);

// Time of record `index`, and the same as the 14 digits the program shows.
std::tm alderRecordTm(const AlderOptions& options, int index);
std::string alderRecordTime(const AlderOptions& options, int index);

class AlderDevice : public DeviceModel {
 public:
  AlderDevice(DeviceOptions device, AlderOptions alder);

  std::vector<std::vector<std::uint8_t>> takeFollowUps() override;
  int pauseBeforeFollowUp(std::size_t index) const override;

  const AlderOptions& alder() const { return alder_; }

 protected:
  std::vector<std::uint8_t> answerCommand(std::span<const std::uint8_t> request) override;
  // Loggers that share the package download keep their own settings in the same options.
  AlderOptions& mutableAlder() { return alder_; }
  std::vector<std::uint8_t> acknowledgement(std::uint8_t code) const;
  // One download record of `length` bytes; loggers with other record layouts replace both.
  virtual std::size_t recordLength() const;
  virtual std::vector<std::uint8_t> record(int index, std::size_t length, bool manual) const;

 private:
  std::vector<std::uint8_t> configurationReply() const;
  std::vector<std::uint8_t> downloadReplies();
  std::vector<std::uint8_t> manualReply() const;
  std::vector<std::uint8_t> realtimeReply();
  void applyWrite(std::span<const std::uint8_t> request);
  bool universalInput() const;  // model codes 51 and 53 have the input setup
  // The reading of `slot` as a record or reply in tenths carries it: the dew point where the
  // logger sends one.
  std::int32_t tenthsValue(int index, int slot) const;
  std::vector<std::uint8_t> inputScalingReply() const;
  void applyInputScaling(std::span<const std::uint8_t> request);

  AlderOptions alder_;
  std::vector<std::vector<std::uint8_t>> followUps_;
  std::vector<int> followUpPauses_;
  int realtimeCount_ = 0;
  // Universal-input loggers (model codes 51, 53): frame bytes 16..75 of the input scaling reply.
  std::vector<std::uint8_t> inputScaling_;
};

std::unique_ptr<DeviceModel> makeAlderDevice(const DeviceOptions& options);

}  // namespace ardeno::sim
