/*
 * Declares the simulator's usage text and the parser that turns device arguments into
 * DeviceOptions or an error text.
 */
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "sim/device_model.h"

namespace ardeno::sim {

// The --set keys are not listed here, because which keys apply depends on the logger family.
inline constexpr const char* kSimUsage =
    "usage: ardeno-sim --type T --model M [--baud B] [--length 22|23|47|51] [--status S]\n"
    "                  [--serial TEXT] [--fault FAULT] [--fault-from N]\n"
    "                  [--answer-delay MS] [--late-by MS]\n"
    "                  [--set KEY=VALUE ...]   (family settings of the simulated logger)\n"
    "FAULT is silent, bad-check, wrong-length, vanish, short, cut, vanish-midway, duplicate, drop,\n"
    "garbage, endless or late\n"
    "(late holds each answer --late-by MS).\n";

// The device options of a command line, or the error text.
std::variant<DeviceOptions, std::string> parseDeviceOptions(const std::vector<std::string>& args);

}  // namespace ardeno::sim
