#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ardeno::sim {

// The service settings of a simulated logger: GSM alarm numbers, GPRS address and print texts,
// calibration points. A write changes them, so a read after a write returns what was written.
class ServiceMemory {
 public:
  using ReplyFrame = std::function<std::vector<std::uint8_t>(std::uint8_t code, std::span<const std::uint8_t>)>;

  // Which requests the logger type understands: GSM and GPRS print only type 7, the GPRS address
  // types 7 and 19, calibration types 5, 6, 7 and 19.
  static bool understands(int loggerType, std::uint8_t command);

  // The reply to a service request, or nothing for any other request.
  std::optional<std::vector<std::uint8_t>> answer(std::span<const std::uint8_t> request,
                                                  const ReplyFrame& reply);

  std::array<std::string, 3> gsmNumbers = {"+15550100", "", ""};
  std::uint16_t gsmInterval = 300;
  bool gprsLongForm = false;
  std::string gprsIp = "203.0.113.10";
  std::string gprsPort = "5000";
  std::string gprsApn = "iot.example";
  std::array<std::string, 2> printTexts = {"Ardeno", "Cold room"};
  std::uint8_t calibrationChannels = 2;
  std::uint8_t calibrationPoints = 3;
  std::vector<std::int16_t> calibrationTenths = std::vector<std::int16_t>(40, 0);  // 4 channels x 5 x 2
};

}  // namespace ardeno::sim
