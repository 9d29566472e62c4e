#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ardeno {

inline constexpr std::size_t kGsmNumberWidth = 20;
inline constexpr std::size_t kGprsPrintTextWidth = 32;
inline constexpr int kCalibrationChannels = 4;
inline constexpr int kCalibrationPoints = 5;
inline constexpr int kMinCalibrationPoints = 2;
inline constexpr std::uint8_t kUndefinedPointCount = 6;
inline constexpr int kMinGsmAlarmInterval = 60;

// The dialog a reply is meant for; the one that is open copies the fields into its controls.
enum class ServiceDialog { Gsm, Gprs, GprsPrint, Calibration };

// A calibration point in the tenths the logger keeps (-12.3 is -123).
struct CalibrationPoint {
  std::int16_t standard = 0;
  std::int16_t meter = 0;
};

// The widths of the GPRS address texts in the short (72-byte) and the long (85-byte) layout.
struct GprsTextWidths {
  std::size_t ip, port, apn;
};
inline constexpr GprsTextWidths kShortGprsWidths{15, 4, 32};
inline constexpr GprsTextWidths kLongGprsWidths{32, 4, 28};

// Settings that have no place in the setup panes. The service dialogs fill them before a write;
// the replies of the logger fill them after a read. Texts are the logger's bytes as they arrived.
struct ServiceFields {
  std::array<std::string, 3> gsmNumbers;
  std::uint16_t gsmAlarmInterval = 0;  // seconds
  std::uint8_t gsmNumberCount = 0;     // non-empty numbers

  std::string gprsRemoteIp;
  std::string gprsRemotePort;
  std::string gprsApn;
  bool gprsLongForm = false;  // the last address reply was 85 bytes long; the write follows it

  std::array<std::string, 2> gprsPrintTexts;

  std::uint8_t calibrationChannels = 0;
  std::uint8_t calibrationPointCount = 0;  // 2..5, kUndefinedPointCount when the logger has none
  std::array<std::array<CalibrationPoint, kCalibrationPoints>, kCalibrationChannels> calibration{};

  // The management and the service password were accepted in this run.
  bool calibrationUnlocked = false;
  bool calibrationWriteUnlocked = false;
};

}  // namespace ardeno
