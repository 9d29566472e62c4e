#include "sim/answer_pieces.h"

namespace ardeno::sim {

namespace {

// Noise on the line: no frame header in it, but the bytes a trailer is made of.
const std::vector<std::uint8_t> kNoise = {0x55, 0xAA, 0x00, 0x29, 0x7D, 0x7E, 0x04, 0xFF, 0x13};

// The first half of the answer's bytes, cut inside the piece that crosses the middle.
void keepFirstHalf(std::vector<AnswerPiece>& pieces) {
  std::size_t total = 0;
  for (const AnswerPiece& piece : pieces) total += piece.bytes.size();
  std::size_t left = total / 2;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].bytes.size() >= left) {
      pieces[i].bytes.resize(left);
      pieces.resize(left == 0 ? i : i + 1);
      return;
    }
    left -= pieces[i].bytes.size();
  }
}

}  // namespace

std::vector<AnswerPiece> answerPieces(DeviceModel& device, std::span<const std::uint8_t> request, Fault fault) {
  std::vector<std::uint8_t> reply = device.answer(request);
  if (reply.empty()) return {};
  reply = applyReplyFault(fault, std::move(reply));

  std::vector<AnswerPiece> pieces = {{std::move(reply), 0}};
  auto followUps = device.takeFollowUps();
  for (std::size_t i = 0; i < followUps.size(); ++i)
    pieces.push_back({std::move(followUps[i]), device.pauseBeforeFollowUp(i)});
  const bool lone = pieces.size() == 1;
  switch (fault) {
    case Fault::Cut:
    case Fault::VanishMidway:
      keepFirstHalf(pieces);
      break;
    case Fault::Duplicate:
      pieces.insert(pieces.begin() + (lone ? 0 : 1), pieces[lone ? 0 : 1]);
      break;
    case Fault::Drop:
      pieces.erase(pieces.begin() + (lone ? 0 : 1));
      break;
    case Fault::Garbage:
      for (AnswerPiece& piece : pieces) piece.bytes.insert(piece.bytes.end(), kNoise.begin(), kNoise.end());
      pieces.insert(pieces.begin(), {kNoise, 0});
      pieces[1].pauseMs = kBlockPauseMs;
      break;
    default:
      break;
  }
  // A logger that pauses part way through a download, longer than the program's download timer.
  const int stallMs = device.options().stallMs;
  if (stallMs > 0 && pieces.size() >= 3) pieces[pieces.size() / 2].pauseMs += stallMs;
  return pieces;
}

}  // namespace ardeno::sim
