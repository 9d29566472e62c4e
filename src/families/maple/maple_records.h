#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "link/link_state.h"
#include "link/logger_config.h"
#include "logdata/app_settings.h"
#include "logdata/logger_identity.h"

namespace ardeno::maple {

inline constexpr std::size_t kAckLength = 21;

// Configuration variants, named after the record that sets them. The variant chooses the write
// request (10: with the sampling interval; 20, 30: with the start mode; 40: with both) and, for 10,
// the package stream as the download format on type 6 too.
inline constexpr int kVariantRecord72 = 10;   // model 2
inline constexpr int kVariantRecord100 = 20;  // model 13
inline constexpr int kVariantRecord71 = 30;   // model 13
inline constexpr int kVariantRecord101 = 40;  // model 13

// The five configuration records of types 5 and 6: 71 (A), 72 (B), 74 (C), 100 (D), 101 (E) bytes.
// They differ in the width of the model text and in which of the sampling interval, the start
// mode and the twelve kept words they carry.
enum class Layout { A, B, C, D, E };

// What a configuration reply of a given length means for the connected logger.
struct RecordChoice {
  enum class Kind {
    Parse,     // parse by `layout`
    Fallback,  // the fallback steps: the layout depends on the type and the reply length
    Ignore,    // the 76-byte reply of another firmware: nothing changes
    Unknown,   // "Communication errorr, code 05."
  };
  Kind kind = Kind::Unknown;
  Layout layout = Layout::A;
  int variant = 0;          // the configVariant the record names; 0 leaves it as it is
  bool makesType6 = false;  // the record belongs to a type-6 logger
};

// The choice by reply length, identification length and model code (those of identification).
RecordChoice chooseRecord(std::size_t replyLength, int identifyLength, int modelCode);

// The layout the fallback parser reads: B when the logger has a sampling interval (a 72-byte
// record) and A when it has none (71 bytes), on type 6 too. The 74-byte layout C does not fit in
// such a record: read that way, its check byte and trailer would become offset 3 and the unit.
Layout fallbackLayout(bool hasSamplingInterval);

// Reads a configuration reply by layout into the configuration and the identity fields of the
// data set. False, changing nothing, when the reply is too short to hold the layout before its
// check byte and trailer.
bool parseRecord(std::span<const std::uint8_t> reply, Layout layout, LoggerConfig& config,
                 LoggerIdentity& identity);

// Channel 1 follows the logger's temperature unit: Fahrenheit for unit 0, Celsius again when a
// Fahrenheit channel is switched back.
void applyTemperatureUnit(std::uint8_t unit, LoggerIdentity& logger);

// The fields a configuration write carries besides name, logging interval, three offsets and
// the temperature unit: the sampling interval before the logging interval, the start mode and
// start value after the unit.
struct WriteFields {
  bool samplingInterval = false;
  bool start = false;
};

// The fields of the write of a variant; a logger without a variant is written by what its record
// held and by its type.
WriteFields writeFieldsOf(int configVariant, bool hasSamplingInterval, int loggerType);

// Builds the configuration write ('U', 0x01, then the fields) in the link's transmit buffer:
// 56 bytes without either optional field, 57 with the sampling interval, 61 with the start, 62
// with both.
void buildWriteRequest(LinkState& link, const LoggerConfig& config, const LoggerIdentity& identity,
                       WriteFields fields);

// The checks before a write, by variant; the text to show when the write is refused.
std::optional<std::string> validateWrite(int configVariant, bool hasSamplingInterval, long samplingInterval,
                                         long loggingInterval);

// Offsets travel as tenths, the nearest to the offset held.
std::int16_t offsetTenths(float offset);

}  // namespace ardeno::maple
