#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "sim/device_model.h"

namespace ardeno::sim {

// A piece of what a simulated logger sends, after a silence.
struct AnswerPiece {
  std::vector<std::uint8_t> bytes;
  int pauseMs = 0;  // silence before it
};

// Longer than the program's quiet gap, so that bytes sent before it form a block of their own.
inline constexpr int kBlockPauseMs = 200;

// What the logger sends for one request while it shows `fault`, in order: the reply and the
// follow-ups after their pauses, cut, doubled, dropped or wrapped in noise as the fault says, with
// the logger's stall inside a long answer. Empty when the logger does not answer. Silent, Vanish,
// Late and Endless are the business of whoever puts the pieces on the line.
std::vector<AnswerPiece> answerPieces(DeviceModel& device, std::span<const std::uint8_t> request, Fault fault);

}  // namespace ardeno::sim
