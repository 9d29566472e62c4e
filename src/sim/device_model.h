#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "link/link_state.h"
#include "sim/service_memory.h"

namespace ardeno::sim {

// Faults a simulated logger can show, from request number `faultFrom` on.
enum class Fault {
  None,
  Silent,        // no reply at all
  BadCheckByte,  // the reply's check byte is wrong
  WrongLength,   // the reply is longer than it should be (its check byte is right)
  Vanish,        // the device disappears instead of answering (the pseudo-terminal closes)
  ShortReply,    // only the first 17 bytes of the reply are sent
  Cut,           // only the first half of the answer's bytes goes out; the logger listens again
  VanishMidway,  // as Cut, then the device disappears
  Duplicate,     // the second piece of an answer (a package, a read of a stream) goes out twice
  Drop,          // the second piece of an answer never goes out (a lone reply is lost)
  Garbage,       // noise on the line: a block of its own before the answer, more after every piece
  Endless,       // the answer is sent again and again and the device never listens again
  Late,          // the answer is held lateMs before it goes out
};

struct DeviceOptions {
  int loggerType = 1;
  int modelCode = 4;
  int baud = 19200;                // the one rate the logger understands
  std::size_t identifyLength = 0;  // 0: the length that names loggerType (22 when none does)
  std::uint8_t status = 1;         // identify status, 1 = ready
  std::string serial = "SIM0000001";
  std::array<std::uint8_t, 4> limitBytes = {30, 0xF6, 80, 10};  // bytes 42..45 of a 51-byte reply
  Fault fault = Fault::None;
  int faultFrom = 1;                                 // 1 = the first request
  int answerDelayMs = 0;                             // how long the logger takes to answer each request
  int lateMs = 0;                                    // the hold of a Late answer
  int stallMs = 0;  // silence in the middle of every answer sent in three pieces or more (a download)
  std::map<std::string, std::string> familyOptions;  // "--set key=value", read by the family's model
};

// One simulated logger. The identify request is answered here for every logger type; a family
// derives from this class and answers its own commands in answerCommand().
class DeviceModel {
 public:
  using ReplyMaker =
      std::function<std::vector<std::uint8_t>(std::uint8_t code, std::span<const std::uint8_t> payload)>;

  explicit DeviceModel(DeviceOptions options);
  virtual ~DeviceModel() = default;

  // The reply bytes to one request frame; empty when the logger stays silent.
  std::vector<std::uint8_t> answer(std::span<const std::uint8_t> request);

  // Replies that follow the last answer on their own (a download answered package by package),
  // each sent after followUpPauseMs() of silence so that the program reads it as a block of its
  // own. Taking them empties the queue.
  virtual std::vector<std::vector<std::uint8_t>> takeFollowUps() { return {}; }
  virtual int followUpPauseMs() const { return 0; }
  // The silence before follow-up `index` (0 = the first after the answer); a model that cuts its
  // replies into pieces pauses differently inside a reply than between replies.
  virtual int pauseBeforeFollowUp(std::size_t /*index*/) const { return followUpPauseMs(); }

  const DeviceOptions& options() const { return options_; }
  ServiceMemory& service() { return service_; }
  DeviceAddress address() const;
  std::size_t identifyLength() const;

 protected:
  // Whether the request's check byte is the one this logger expects (the XOR of the frame).
  virtual bool acceptsCheckByte(std::span<const std::uint8_t> request) const;
  // Every request other than identify; the plain logger does not understand any.
  virtual std::vector<std::uint8_t> answerCommand(std::span<const std::uint8_t> request);

  // A reply of this logger: header, address, code, payload, check byte, trailer.
  std::vector<std::uint8_t> replyFrame(std::uint8_t code, std::span<const std::uint8_t> payload) const;
  // replyFrame for code shared by several loggers that builds replies on this one's behalf.
  ReplyMaker replyMaker() const;

 private:
  std::vector<std::uint8_t> identifyReply() const;

  DeviceOptions options_;
  ServiceMemory service_;
};

// Applies a reply fault to a reply; Silent and Vanish are the server's business.
std::vector<std::uint8_t> applyReplyFault(Fault fault, std::vector<std::uint8_t> reply);

// The device model for a logger type (device_factory.cpp holds the table; each family adds its
// row). Types without a row get the plain DeviceModel, which only identifies itself.
std::unique_ptr<DeviceModel> makeDeviceModel(const DeviceOptions& options);

}  // namespace ardeno::sim
