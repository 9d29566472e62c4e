// A configuration read and written back with only the name changed: every field of the write
// carries exactly the value the record held, for every family, model and write variant. The
// records are filled with a byte pattern, so every field holds a distinctive value, with sign
// bits set in some and odd last digits in the scaled ones.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "alder_frames.h"
#include "families/alder/alder_records.h"
#include "families/aspen/aspen_records.h"
#include "families/birch/birch_records.h"
#include "families/hazel/hazel_records.h"
#include "families/larch/larch_records.h"
#include "families/maple/maple_records.h"
#include "families/rowan/rowan_records.h"
#include "families/spruce_t2/spruce_t2_records.h"
#include "families/spruce_t8/spruce_t8_records.h"
#include "families/spruce_va/spruce_va_records.h"
#include "families/yew/yew_records.h"
#include "link/frame_codec.h"

namespace ardeno {
namespace {

using test::Bytes;

constexpr const char* kAddress = "RT00000042";
const std::string kNewName = "Renamed";

// One field as the record keeps it and as the write carries it (frame offsets, widths in bytes).
// Numbers are compared as signed values of their widths; `readPerWrite` is how many units of the
// record make one of the write. Texts are compared up to their first zero byte.
struct Field {
  const char* name;
  std::size_t readAt;
  std::size_t readWidth;
  std::size_t writeAt;
  std::size_t writeWidth;
  std::int64_t readPerWrite = 1;
  bool text = false;
};

Field text(const char* name, std::size_t readAt, std::size_t writeAt, std::size_t width) {
  return {name, readAt, width, writeAt, width, 1, true};
}

std::int64_t signedAt(const Bytes& b, std::size_t at, std::size_t width) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < width; ++i) v |= std::uint64_t{b.at(at + i)} << (8 * i);
  const std::uint64_t sign = std::uint64_t{1} << (8 * width - 1);
  return static_cast<std::int64_t>((v ^ sign) - sign);
}

std::string textAt(const Bytes& b, std::size_t at, std::size_t width) {
  std::string s(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + width));
  return s.substr(0, s.find('\0'));
}

// A reply of `length` bytes whose payload is a byte pattern with the model code at 40; `prepare`
// sets what a record must hold to be read at all. The check byte is made after it.
Bytes patternReply(std::size_t length, std::uint8_t code, int model,
                   const std::function<void(Bytes& frame)>& prepare = {}) {
  Bytes payload(length - kPlainFrameLength);
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i * 73 + 0x9D);
  payload[0] = 1;
  Bytes frame = test::replyFrame(kAddress, code, payload);
  frame[40] = static_cast<std::uint8_t>(model);
  if (prepare) prepare(frame);
  frame[frame.size() - 5] = frameCheckByte(frame);
  return frame;
}

LinkState linkOf(int model) {
  LinkState link;
  std::memcpy(link.deviceAddress.data(), kAddress, 10);
  link.modelCode = static_cast<std::uint16_t>(model);
  return link;
}

void rename(std::array<char, 25>& name) {
  name.fill(0);
  std::memcpy(name.data(), kNewName.data(), kNewName.size());
}

Bytes sent(const LinkState& link) {
  return Bytes(link.txBuffer.begin(), link.txBuffer.begin() + static_cast<std::ptrdiff_t>(link.txLength));
}

std::tm someTime() {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 4;
  t.tm_mday = 17;
  return t;
}

struct Case {
  std::string name;
  Bytes reply;
  // Reads the reply as the family does, renames the logger and returns the write it builds.
  std::function<Bytes(const Bytes& reply)> readAndWrite;
  std::vector<Field> fields;
  std::optional<std::size_t> nameAt;  // where the write carries the name; none for setups without
};

void checkRoundTrip(const Case& c) {
  SCOPED_TRACE(c.name);
  const Bytes write = c.readAndWrite(c.reply);
  ASSERT_GT(write.size(), kPlainFrameLength);
  EXPECT_EQ(write[write.size() - 5], frameCheckByte(write));
  if (c.nameAt) EXPECT_EQ(textAt(write, *c.nameAt, 24), kNewName);
  for (const Field& f : c.fields) {
    SCOPED_TRACE(f.name);
    if (f.text) {
      EXPECT_EQ(textAt(write, f.writeAt, f.writeWidth), textAt(c.reply, f.readAt, f.readWidth));
      continue;
    }
    const std::int64_t read = signedAt(c.reply, f.readAt, f.readWidth);
    ASSERT_EQ(read % f.readPerWrite, 0) << "the pattern gives this field no whole value of the write";
    EXPECT_EQ(signedAt(write, f.writeAt, f.writeWidth), read / f.readPerWrite);
  }
}

// Fields in order with a common stride: `count` fields of `width` bytes from readAt and writeAt.
void addRun(std::vector<Field>& fields, const char* name, std::size_t count, std::size_t readAt,
            std::size_t readStride, std::size_t readWidth, std::size_t writeAt, std::size_t writeStride,
            std::size_t writeWidth) {
  for (std::size_t i = 0; i < count; ++i)
    fields.push_back({name, readAt + readStride * i, readWidth, writeAt + writeStride * i, writeWidth});
}

// ---- Packet-protocol loggers (types 1, 9, 12) ----------------------------------------------------

std::vector<Case> alderCases() {
  std::vector<Case> cases;
  auto write = [](int type) {
    return [type](const Bytes& reply) {
      LoggerConfig config;
      LinkState link = linkOf(reply[40]);
      EXPECT_TRUE(alder::parseConfiguration(reply, type, config));
      rename(config.identity.loggerName);
      alder::buildWriteRequest(link, config, someTime());
      return sent(link);
    };
  };
  auto head = [](std::size_t sampling) {
    std::vector<Field> f = {{"model code", 40, 1, 47, 1},
                            {"sampling", sampling, 1, 48, 1},
                            {"logging", sampling + 1, 4, 49, 4}};
    return f;
  };
  // The 99-byte records keep limits and offsets; type 1 has two unused bytes after each limit of
  // channel 1.
  struct Short {
    int type;
    std::size_t high[4];
    std::size_t low[4];
    std::size_t offsets;
  };
  for (const Short& s : {Short{1, {66, 74, 78, 82}, {70, 76, 80, 84}, 86}, Short{9, {66, 70, 74, 78}, {68, 72, 76, 80}, 82}}) {
    std::vector<Field> f = head(52);
    f.push_back({"high 1", s.high[0], 2, 53, 4});
    f.push_back({"low 1", s.low[0], 2, 57, 4});
    for (std::size_t ch = 1; ch < 4; ++ch) {
      f.push_back({"high", s.high[ch], 2, 61 + 4 * (ch - 1), 2});
      f.push_back({"low", s.low[ch], 2, 63 + 4 * (ch - 1), 2});
    }
    addRun(f, "offset", 4, s.offsets, 2, 2, 73, 2, 2);
    cases.push_back({"type " + std::to_string(s.type) + ", 99 bytes", patternReply(99, 0x54, 4), write(s.type), f, 23});
  }
  // The 101-byte record keeps no limits (the identify reply brings them); model 54 keeps its
  // offsets in hundredths, model 50 four bytes earlier.
  for (const auto& [type, model, offsets] : {std::tuple{12, 51, 88}, std::tuple{12, 54, 88}, std::tuple{1, 50, 84}, std::tuple{9, 5, 88}}) {
    std::vector<Field> f = head(54);
    addRun(f, "offset", 4, static_cast<std::size_t>(offsets), 2, 2, 73, 2, 2);
    cases.push_back({"type " + std::to_string(type) + ", model " + std::to_string(model) + ", 101 bytes",
                     patternReply(101, 0x54, model), write(type), f, 23});
  }
  std::vector<Field> wide = head(54);
  addRun(wide, "offset", 4, 88, 2, 2, 73, 2, 2);
  cases.push_back({"type 1, 121 bytes", patternReply(121, 0x54, 4), write(1), wide, 23});
  return cases;
}

// ---- Streamed-download loggers (types 2, 3, 4, 5, 6, 18) ---------------------------------------

std::vector<Case> streamCases() {
  std::vector<Case> cases;
  {
    // Types 2 and 3: the limits come with identification, not with this record.
    std::vector<Field> f = {{"logging", 47, 4, 40, 4}, {"unit", 65, 1, 50, 1}, {"start mode", 66, 1, 55, 1},
                            {"start value", 67, 4, 56, 4}};
    addRun(f, "offset", 3, 59, 2, 2, 44, 2, 2);
    cases.push_back({"types 2 and 3", patternReply(hazel::kConfigurationLength, 0x54, 7),
                     [](const Bytes& reply) {
                       LoggerConfig config;
                       LinkState link = linkOf(7);
                       EXPECT_TRUE(hazel::parseConfiguration(reply, config, config.identity));
                       rename(config.identity.loggerName);
                       hazel::buildWriteRequest(link, config, config.identity);
                       return sent(link);
                     },
                     f, 16});
  }
  {
    // Type 4 sends its offset twice.
    const std::vector<Field> f = {{"sampling", 52, 1, 40, 1},    {"logging", 53, 4, 41, 4},
                                  {"offset", 65, 2, 45, 2},      {"fire rate", 67, 1, 47, 1},
                                  {"unit", 68, 1, 48, 1},        {"offset again", 65, 2, 49, 2},
                                  {"start mode", 69, 1, 51, 1},  {"start value", 70, 4, 52, 4}};
    cases.push_back({"type 4", patternReply(larch::kConfigurationLength, 0x54, 9),
                     [](const Bytes& reply) {
                       LoggerConfig config;
                       LinkState link = linkOf(9);
                       EXPECT_TRUE(larch::parseConfiguration(reply, config, config.identity));
                       rename(config.identity.loggerName);
                       larch::buildWriteRequest(link, config, config.identity);
                       return sent(link);
                     },
                     f, 16});
  }
  {
    // Type 18 has one channel; the write's other two offsets and its unit are its own.
    const std::vector<Field> f = {{"logging", 47, 4, 40, 4}, {"offset", 59, 2, 44, 2}};
    cases.push_back({"type 18", patternReply(aspen::kRecordLength, 0x54, 22),
                     [](const Bytes& reply) {
                       LoggerConfig config;
                       LinkState link = linkOf(22);
                       EXPECT_TRUE(aspen::parseConfiguration(reply, config, config.identity));
                       rename(config.identity.loggerName);
                       aspen::buildWriteRequest(link, config, config.identity);
                       return sent(link);
                     },
                     f, 16});
  }
  // Types 5 and 6: the record's length, the identification and the type choose layout and write.
  struct Maple {
    std::string name;
    std::size_t length;
    int identifyLength;
    int model;
    int type;
    int sampling;  // -1: neither read nor written
    std::size_t logging;
    std::size_t offsets;
    std::size_t unit;
    int start;  // -1: neither read nor written
    // Where the write carries them.
    int writeSampling;
    std::size_t writeLogging;
    int writeStart;
  };
  const Maple maples[] = {
      {"type 5, 72 bytes (variant 10)", 72, 47, 2, 5, 47, 48, 60, 66, -1, 40, 41, -1},
      {"type 5, 100 bytes (variant 20)", 100, 47, 13, 5, -1, 47, 59, 65, 66, -1, 40, 51},
      {"type 5, 101 bytes (variant 40)", 101, 47, 13, 5, 47, 48, 60, 66, 67, 40, 41, 52},
      {"type 5, 71 bytes (variant 30)", 71, 47, 13, 5, -1, 47, 59, 65, -1, -1, 40, -1},
      {"type 5, 71 bytes of another model", 71, 47, 7, 5, -1, 47, 59, 65, -1, -1, 40, -1},
      {"type 6, 74 bytes", 74, 22, 7, 6, 49, 50, 62, 68, -1, 40, 41, -1},
      {"type 6, 72 bytes", 72, 22, 7, 6, 47, 48, 60, 66, -1, 40, 41, -1},
      {"type 6, 71 bytes", 71, 22, 7, 6, -1, 47, 59, 65, -1, -1, 40, -1},
      {"type 6, 100 bytes", 100, 22, 7, 6, -1, 47, 59, 65, -1, -1, 40, -1},
  };
  for (const Maple& m : maples) {
    std::vector<Field> f;
    if (m.sampling >= 0)
      f.push_back({"sampling", static_cast<std::size_t>(m.sampling), 1, static_cast<std::size_t>(m.writeSampling), 1});
    f.push_back({"logging", m.logging, 4, m.writeLogging, 4});
    addRun(f, "offset", 3, m.offsets, 2, 2, m.writeLogging + 4, 2, 2);
    f.push_back({"unit", m.unit, 1, m.writeLogging + 10, 1});
    if (m.start >= 0) {
      f.push_back({"start mode", static_cast<std::size_t>(m.start), 1, static_cast<std::size_t>(m.writeStart), 1});
      f.push_back({"start value", static_cast<std::size_t>(m.start) + 1, 4, static_cast<std::size_t>(m.writeStart) + 1, 4});
    }
    cases.push_back({m.name, patternReply(m.length, 0x54, m.model),
                     [m](const Bytes& reply) {
                       LoggerConfig config;
                       LinkState link = linkOf(m.model);
                       const maple::RecordChoice choice = maple::chooseRecord(reply.size(), m.identifyLength, m.model);
                       maple::Layout layout = choice.layout;
                       if (choice.kind == maple::RecordChoice::Kind::Fallback) {
                         config.hasSamplingInterval = reply.size() == 72;
                         layout = maple::fallbackLayout(config.hasSamplingInterval);
                       } else if (choice.makesType6 && layout == maple::Layout::C) {
                         config.hasSamplingInterval = true;
                       }
                       EXPECT_TRUE(maple::parseRecord(reply, layout, config, config.identity));
                       rename(config.identity.loggerName);
                       maple::buildWriteRequest(link, config, config.identity,
                                                maple::writeFieldsOf(choice.variant, config.hasSamplingInterval, m.type));
                       return sent(link);
                     },
                     f, 16});
  }
  return cases;
}


// ---- Named-channel loggers (types 16 and 17) -----------------------------------------------------

std::vector<Case> spruceCases() {
  std::vector<Case> cases;
  {
    // Type 16: the limits come with identification.
    std::vector<Field> f = {text("model text", 41, 16, 8), {"sampling", 49, 1, 48, 1}, {"logging", 50, 4, 49, 4},
                            {"unit", 68, 1, 59, 1},        {"start mode", 69, 1, 60, 1}, {"start value", 70, 4, 61, 4},
                            text("channel 1 name", 78, 69, 16), text("channel 2 name", 94, 85, 16)};
    addRun(f, "offset", 3, 62, 2, 2, 53, 2, 2);
    cases.push_back({"type 16", patternReply(115, 0x54, 61),
                     [](const Bytes& reply) {
                       LoggerConfig config;
                       LinkState link = linkOf(61);
                       spruce_t2::parseConfiguration(reply, link, config);
                       rename(config.identity.loggerName);
                       spruce_t2::buildWriteRequest(link, config);
                       return sent(link);
                     },
                     f, 24});
  }
  // Type 17 by record: 121 bytes (no names), 217 (named, model 80), 218 (named with the unit, 81).
  struct T8 {
    std::size_t length;
    int model;
    int unit;
    std::size_t sampling;
    std::size_t offsets;
    int names;
    int writeUnit;
    std::size_t writeSampling;
    std::size_t writeOffsets;
  };
  for (const T8& t : {T8{121, 79, -1, 54, 100, -1, -1, 48, 85}, T8{217, 80, -1, 54, 68, 84, -1, 48, 53},
                      T8{218, 81, 54, 55, 69, 85, 48, 49, 54}}) {
    std::vector<Field> f = {{"model code", 40, 1, 47, 1},
                            {"sampling", t.sampling, 1, t.writeSampling, 1},
                            {"logging", t.sampling + 1, 4, t.writeSampling + 1, 4}};
    if (t.unit >= 0) f.push_back({"unit", static_cast<std::size_t>(t.unit), 1, static_cast<std::size_t>(t.writeUnit), 1});
    addRun(f, "offset", 8, t.offsets, 2, 2, t.writeOffsets, 2, 2);
    if (t.names >= 0)
      for (std::size_t i = 0; i < 8; ++i)
        f.push_back(text("channel name", static_cast<std::size_t>(t.names) + 16 * i, t.writeOffsets + 16 + 16 * i, 16));
    cases.push_back({"type 17, " + std::to_string(t.length) + " bytes", patternReply(t.length, 0x54, t.model),
                     [model = t.model](const Bytes& reply) {
                       LoggerConfig config;
                       LinkState link = linkOf(model);
                       EXPECT_TRUE(spruce_t8::parseConfiguration(reply, link, config));
                       rename(config.identity.loggerName);
                       spruce_t8::buildWriteRequest(link, config, someTime());
                       return sent(link);
                     },
                     f, 23});
  }
  return cases;
}

// ---- Work-state loggers (types 7 and 21) ---------------------------------------------------------

// The head of the record and of the write, then the channel block in the widths of `widths`.
std::vector<Field> workStateFields(const std::vector<std::size_t>& widths, std::size_t blockFields) {
  std::vector<Field> f = {{"model code", 40, 1, 47, 1},     {"sampling", 54, 1, 48, 1},
                          {"logging", 55, 4, 49, 4},        {"down mode", 59, 1, 53, 1},
                          {"start delay", 60, 1, 54, 1},    {"stop when full", 61, 1, 55, 1},
                          {"delay time", 62, 4, 56, 4},     {"alarm", 74, 1, 60, 1},
                          {"LCD", 75, 1, 61, 1},            {"power save", 76, 1, 62, 1}};
  std::size_t read = 77;
  std::size_t write = 63;
  for (std::size_t i = 0; i < blockFields; ++i) {
    f.push_back({"channel block", read, widths[i], write, widths[i]});
    read += widths[i];
    write += widths[i];
  }
  return f;
}

std::vector<Case> workStateCases() {
  std::vector<Case> cases;
  struct Yew {
    std::string name;
    std::size_t length;
    int model;
    unsigned channels;
    std::vector<std::size_t> widths;
    std::size_t blockFields;  // those the record holds before its check byte
    bool extra;               // the record carries model 76's extra setting after the block
  };
  const std::vector<std::size_t> a = {4, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  const std::vector<std::size_t> b = {2, 2, 2, 2, 2, 2, 1, 1, 1};
  const std::vector<std::size_t> c = {4, 4, 2, 2, 2, 2, 2, 2, 2};
  const std::vector<std::size_t> d = {4, 4, 2, 2, 2, 2};
  const std::vector<std::size_t> e = {4, 4, 2, 2, 2, 2};
  const std::vector<std::size_t> f8 = {4, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  const Yew yews[] = {
      // The 104-byte record of block A ends three words early: those are not in it to keep.
      {"type 7, block A (model 69)", 104, 69, 4, a, 9, false},
      {"type 7, block B (model 48)", 98, 48, 3, b, 9, false},
      {"type 7, block C (model 66)", 104, 66, 3, c, 9, false},
      {"type 7, block D (model 8)", 98, 8, 3, d, 6, false},
      {"type 7, block E (model 63)", 98, 63, 2, e, 6, false},
      {"type 7, model 76 with its extra setting", 100, 76, 2, e, 6, true},
      {"type 7, model 76 in 98 bytes", 98, 76, 2, e, 6, false},
      {"type 7, block F (model 97)", 110, 97, 8, f8, 12, false},
  };
  for (const Yew& y : yews) {
    std::vector<Field> f = workStateFields(y.widths, y.blockFields);
    std::size_t blockBytes = 0;
    for (const std::size_t w : y.widths) blockBytes += w;
    if (y.extra) f.push_back({"extra setting", 77 + blockBytes, 2, 63 + blockBytes, 2});
    cases.push_back({y.name, patternReply(y.length, 0x54, y.model),
                     [y, blockBytes](const Bytes& reply) {
                       LoggerConfig config;
                       config.identity.channelCount = y.channels;
                       LinkState link = linkOf(y.model);
                       std::uint8_t state = 0;
                       EXPECT_TRUE(yew::parseConfiguration(reply, y.model, config, state));
                       rename(config.identity.loggerName);
                       const yew::Variant variant = yew::writeVariant(y.model, y.channels);
                       yew::buildWriteRequest(link, config, variant, false, someTime());
                       const Bytes write = sent(link);
                       // Block B is followed by one zero byte; a record without the extra setting
                       // gets none written.
                       const std::size_t end = 63 + blockBytes + (variant == yew::Variant::B ? 1 : 0) + (y.extra ? 2 : 0);
                       EXPECT_EQ(write.size(), end + 5);
                       return write;
                     },
                     f, 23});
  }
  for (const auto& [model, widths] : {std::pair{63, e}, std::pair{48, b}}) {
    cases.push_back({"type 21, model " + std::to_string(model), patternReply(rowan::kConfigurationLength, 0x54, model),
                     [model = model](const Bytes& reply) {
                       LoggerConfig config;
                       LinkState link = linkOf(model);
                       std::uint8_t state = 0;
                       EXPECT_TRUE(yew::parseConfiguration(reply, model, config, state));
                       rename(config.identity.loggerName);
                       rowan::buildWriteRequest(link, config, someTime());
                       return sent(link);
                     },
                     workStateFields(widths, widths.size()), 23});
  }
  {
    // The channel setup of type 21: currents, the low halves of the display fields, the work
    // mode, the symbols and the multiplier (0.7 is 7000 on the wire and stays 7000).
    std::vector<Field> f;
    for (std::size_t ch = 0; ch < 2; ++ch) {
      const std::size_t read = 16 + 10 * ch;
      const std::size_t write = 27 + 10 * ch;
      f.push_back({"current low", read, 1, write, 1});
      f.push_back({"current high", read + 1, 1, write + 1, 1});
      f.push_back({"display low", read + 2, 2, write + 2, 2});
      f.push_back({"display high", read + 6, 2, write + 6, 2});
    }
    f.push_back({"work mode", 36, 1, 47, 1});
    for (std::size_t ch = 0; ch < 3; ++ch) f.push_back(text("unit symbol", 37 + 3 * ch, 48 + 3 * ch, 3));
    f.push_back({"multiplier", 46, 4, 57, 4});
    const Bytes reply = patternReply(rowan::kChannelSetupReplyLength, 0x6A, 0, [](Bytes& r) {
      test::putU32(r, 46, 7000);
      r[36] = 1;
    });
    cases.push_back({"type 21 channel setup", reply,
                     [](const Bytes& r) {
                       ChannelSetup setup;
                       std::array<std::string, 3> units;
                       EXPECT_TRUE(rowan::readChannelSetup(r, setup, units));
                       LinkState link = linkOf(0);
                       rowan::buildChannelSetupWrite(link, setup, units);
                       return sent(link);
                     },
                     f, std::nullopt});
  }
  return cases;
}

// ---- Concentration loggers (type 19) ------------------------------------------------------------

std::vector<Case> birchCases() {
  std::vector<Case> cases;
  auto write = [](const Bytes& reply) {
    LoggerConfig config;
    LinkState link = linkOf(reply[40]);
    EXPECT_TRUE(birch::parseConfiguration(reply, link, config));
    rename(config.identity.loggerName);
    birch::buildWriteRequest(link, config, someTime());
    return sent(link);
  };
  // The 101-byte record of the package-sending models: limits from 68 (two 32-bit words, six of
  // 16 bits), offsets from 88 (four words; model 98 keeps none here).
  for (const int model : {64, 65, 66, 98, 129}) {
    std::vector<Field> f = {{"model code", 40, 1, 47, 1}, {"sampling", 54, 1, 48, 1}, {"logging", 55, 4, 49, 4},
                            {"high 1", 68, 4, 53, 4},     {"low 1", 72, 4, 57, 4}};
    addRun(f, "limit", 6, 76, 2, 2, 61, 2, 2);
    if (model != 98) addRun(f, "offset", 4, 88, 2, 2, 73, 2, 2);
    cases.push_back({"type 19, model " + std::to_string(model) + ", 101 bytes", patternReply(101, 0x54, model), write, f, 23});
  }
  // The streaming models: ten limit words from 67 (the first two of 32 bits, which the write
  // carries in 16), two offsets at 91 and 93; their offsets 3..5 would lie on the check byte and
  // trailer, so the record holds none to keep.
  for (const int model : {70, 71, 72}) {
    std::vector<Field> f = {{"model code", 40, 1, 47, 1}, {"sampling", 53, 1, 48, 1}, {"logging", 54, 4, 49, 4},
                            {"high 1", 67, 4, 53, 2},     {"low 1", 71, 4, 55, 2}};
    addRun(f, "limit", 8, 75, 2, 2, 57, 2, 2);
    addRun(f, "offset", 2, 91, 2, 2, 73, 2, 2);
    const Bytes reply = patternReply(101, 0x54, model, [](Bytes& r) {
      test::putU32(r, 67, static_cast<std::uint32_t>(-1234));
      test::putU32(r, 71, 4321);
    });
    cases.push_back({"type 19, model " + std::to_string(model) + ", 101 bytes", reply, write, f, 23});
  }
  // The 100-byte record keeps offsets from 87 and no limits.
  for (const int model : {57, 98, 128}) {
    std::vector<Field> f = {{"model code", 40, 1, 47, 1}, {"sampling", 54, 1, 48, 1}, {"logging", 55, 4, 49, 4}};
    addRun(f, "offset", 4, 87, 2, 2, 73, 2, 2);
    cases.push_back({"type 19, model " + std::to_string(model) + ", 100 bytes", patternReply(100, 0x54, model), write, f, 23});
  }
  return cases;
}

// ---- Universal-input loggers (type 12, models 51 and 53) ------------------------------------------

Case inputScalingCase() {
  // The read keeps thousandths grouped by kind, the write whole units grouped by channel: the
  // record holds whole numbers of thousandths, as a logger set up by a write does.
  std::vector<Field> f;
  for (std::size_t c = 0; c < 4; ++c) {
    const std::size_t block = 28 + 12 * c;
    f.push_back(text("unit symbol", 16 + 3 * c, 16 + 3 * c, 3));
    f.push_back({"input type", 28 + c, 1, block, 1});
    f.push_back({"thermocouple type", 32 + c, 1, block + 1, 1});
    f.push_back({"measure low", 36 + 4 * c, 2, block + 2, 2, 1000});
    f.push_back({"measure high", 38 + 4 * c, 2, block + 4, 2, 1000});
    f.push_back({"display low", 52 + 6 * c, 2, block + 6, 2, 1000});
    f.push_back({"display high", 54 + 6 * c, 4, block + 8, 4, 1000});
  }
  const Bytes reply = patternReply(81, 0xA7, 51, [](Bytes& r) {
    const std::int32_t whole[4] = {-12, 31, 7, -29};
    for (std::size_t c = 0; c < 4; ++c) {
      test::putU16(r, 36 + 4 * c, static_cast<std::uint16_t>(whole[c] * 1000));
      test::putU16(r, 38 + 4 * c, static_cast<std::uint16_t>((whole[c] + 1) * 1000));
      test::putU16(r, 52 + 6 * c, static_cast<std::uint16_t>(-whole[c] * 1000));
      test::putU32(r, 54 + 6 * c, static_cast<std::uint32_t>(whole[c] * 100000));
    }
  });
  return {"type 12 input scaling", reply,
          [](const Bytes& r) {
            InputScaling s;
            EXPECT_TRUE(spruce_va::parseInputScaling(r, s));
            LinkState link = linkOf(51);
            spruce_va::buildInputScalingWrite(link, s);
            return sent(link);
          },
          f, std::nullopt};
}

TEST(WriteRoundTrip, EveryFieldTheUserDidNotEditGoesBackAsRead) {
  std::vector<Case> cases = alderCases();
  for (auto* family : {&streamCases, &spruceCases, &workStateCases, &birchCases})
    for (Case& c : family()) cases.push_back(std::move(c));
  cases.push_back(inputScalingCase());
  for (const Case& c : cases) checkRoundTrip(c);
}

}  // namespace
}  // namespace ardeno
