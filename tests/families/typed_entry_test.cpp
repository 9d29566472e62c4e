// What the user types into a setup pane or the channel setup reaches the wire as the nearest unit
// of its field, and a text that is no number of the field is refused by name and limits.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "families/alder/alder_pane.h"
#include "families/alder/alder_records.h"
#include "families/birch/birch_pane.h"
#include "families/birch/birch_records.h"
#include "families/common/byte_reader.h"
#include "families/rowan/rowan_channel_form.h"
#include "families/rowan/rowan_records.h"
#include "families/spruce_va/spruce_va_records.h"
#include "families/yew/yew_pane.h"
#include "families/yew/yew_records.h"
#include "link/frame_codec.h"

namespace ardeno {
namespace {

// txBuffer holds txLength valid bytes of the last frame built on the link, so the span covers only
// that write.
std::span<const std::uint8_t> sent(const LinkState& link) {
  return {link.txBuffer.data(), link.txLength};
}

// Only connected, type and model are set; every other field of the link keeps its default.
LinkState connectedTo(int type, int model) {
  LinkState link;
  link.connected = true;
  link.loggerType = type;
  link.modelCode = static_cast<std::uint16_t>(model);
  return link;
}

// Types `text` into the pane item of one wire field and returns what the write carries there.
// nullopt when the pane refused the text.
using Typist = std::function<std::optional<std::int64_t>(const std::string& text)>;

// An offset of type 7 in tenths (block E: the first offset word at 75).
std::optional<std::int64_t> typeSevenOffset(const std::string& text) {
  LoggerConfig config;
  config.identity.modelCode = 63;
  config.identity.channelCount = 2;
  AppSettings settings;
  LinkState link = connectedTo(7, 63);
  CPropertiesPane_Yew pane(config, settings, link, {});
  // Every helper calls load(false) and then load(true) before typing, the same two calls in that
  // order.
  pane.load(false);
  pane.load(true);
  // A refused text returns before valueChanged, so nothing reaches the config or a write, and the
  // helper yields nullopt.
  if (pane.refusal(yew_item::kOffset[0], text)) return std::nullopt;
  pane.valueChanged(yew_item::kOffset[0], text);
  // The write is built from the config after the edit, so the word at 75 is the value valueChanged
  // stored, in the field's unit.
  yew::buildWriteRequest(link, config, yew::Variant::E, false, std::tm{});
  // readI16 reads the word signed, so a typed negative comes back as a negative number of tenths.
  return readI16(sent(link), 75);
}

// The first offset of a type-19 model (hundredths on 65, thousandths on 66) at 73.
Typist typeNineteenOffset(int model) {
  // Returns a Typist so the model is captured; models 65 and 66 share the pane but take different
  // scales.
  return [model](const std::string& text) -> std::optional<std::int64_t> {
    LoggerConfig config;
    config.identity.channelCount = 3;
    AppSettings settings;
    LinkState link = connectedTo(19, model);
    CPropertiesPane_Birch pane(config, settings, link);
    pane.load(false);
    pane.load(true);
    if (pane.refusal(birch_item::kOffset[0], text)) return std::nullopt;
    pane.valueChanged(birch_item::kOffset[0], text);
    birch::buildWriteRequest(link, config, std::tm{});
    return readI16(sent(link), 73);
  };
}

// The first offset of type 12 model 54, in hundredths, at 73.
std::optional<std::int64_t> modelFiftyFourOffset(const std::string& text) {
  LoggerConfig config;
  config.identity.channelCount = 2;
  AppSettings settings;
  LinkState link = connectedTo(12, 54);
  CPropertiesPane_Alder pane(config, settings, link);
  pane.load(false);
  pane.load(true);
  if (pane.refusal(alder_item::kOffset[0], text)) return std::nullopt;
  pane.valueChanged(alder_item::kOffset[0], text);
  alder::buildWriteRequest(link, config, std::tm{});
  return readI16(sent(link), 73);
}

// The multiplier of the type-21 channel setup, ten-thousandths at 57.
std::optional<std::int64_t> multiplier(const std::string& text) {
  // formOf fills the form from a default setup with three unit texts; only the work mode and the
  // multiplier text are then replaced.
  ChannelSetup setup;
  rowan::ChannelSetupForm form = rowan::formOf(setup, {"mA", "V", "Hz"});
  form.workMode = 1;
  form.multiplier = text;
  std::array<std::string, 3> units;
  // takeForm returns a message when it refuses, so any message means no write is built.
  if (rowan::takeForm(form, setup, units)) return std::nullopt;
  LinkState link;
  rowan::buildChannelSetupWrite(link, setup, units);
  // The multiplier is a 32-bit field, read back signed at 57.
  return readI32(sent(link), 57);
}

// Six texts are typed into five fields of different scales, and each row lists the wire value for
// each text in order. Values go to the nearest unit: -19.97 in tenths is -200, 2.51 is 25 and
// -2.36 is -24, and 0.0001 vanishes at every scale but ten-thousandths, where it is 1.
TEST(TypedEntry, DecimalsReachTheWireAsTheNearestUnitOfEachScale) {
  const std::vector<std::string> typed = {"0.7", "2.3", "0.0001", "-19.97", "2.51", "-2.36"};
  struct Scale {
    const char* name;
    Typist type;
    std::vector<std::int64_t> wire;
  };
  // Function pointers and the lambdas from typeNineteenOffset fit the same Typist.
  const Scale scales[] = {
      {"tenths: type 7 offset", &typeSevenOffset, {7, 23, 0, -200, 25, -24}},
      {"hundredths: type 12 model 54 offset", &modelFiftyFourOffset, {70, 230, 0, -1997, 251, -236}},
      {"hundredths: type 19 model 65 offset", typeNineteenOffset(65), {70, 230, 0, -1997, 251, -236}},
      {"thousandths: type 19 model 66 offset", typeNineteenOffset(66), {700, 2300, 0, -19970, 2510, -2360}},
      {"ten-thousandths: type 21 multiplier", &multiplier, {7000, 23000, 1, -199700, 25100, -23600}},
  };
  for (const Scale& s : scales) {
    for (std::size_t i = 0; i < typed.size(); ++i) {
      SCOPED_TRACE(std::string(s.name) + ", typed " + typed[i]);
      // A refused text gives nullopt, which never equals a wire value, so every text here must be
      // taken.
      EXPECT_EQ(s.type(typed[i]), s.wire[i]);
    }
  }
}

// Every text is refused with one message naming channel 1 and the field's range: the word holds
// -32768 to 32767 tenths, which is -3276.8 to 3276.7.
TEST(TypedEntry, PanesRefuseWhatTheFieldCannotHoldAndKeepTheirValue) {
  struct Case {
    const char* text;
    const char* message;
  };
  // 5000 and -3276.9 lie outside the range; a decimal comma, letters, an empty text and a hex form
  // are not numbers of the field.
  const Case cases[] = {
      {"5000", "CH1 offset must be a number from -3276.8 to 3276.7."},
      {"-3276.9", "CH1 offset must be a number from -3276.8 to 3276.7."},
      {"2,5", "CH1 offset must be a number from -3276.8 to 3276.7."},
      {"abc", "CH1 offset must be a number from -3276.8 to 3276.7."},
      {"", "CH1 offset must be a number from -3276.8 to 3276.7."},
      {"0x10", "CH1 offset must be a number from -3276.8 to 3276.7."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("typed \"") + c.text + "\"");
    LoggerConfig config;
    config.identity.modelCode = 63;
    config.identity.channelCount = 2;
    // A known offset of 1.5, so the test can see that a refused text leaves it unchanged.
    config.channelOffset[0] = 1.5f;
    AppSettings settings;
    LinkState link = connectedTo(7, 63);
    CPropertiesPane_Yew pane(config, settings, link, {});
    pane.load(false);
    pane.load(true);
    EXPECT_EQ(pane.refusal(yew_item::kOffset[0], c.text), std::optional<std::string>(c.message));
    // valueChanged is called even after the refusal and must still leave both the config and the
    // shown value at 1.5.
    pane.valueChanged(yew_item::kOffset[0], c.text);
    EXPECT_FLOAT_EQ(config.channelOffset[0], 1.5f);
    EXPECT_EQ(pane.value(yew_item::kOffset[0]), "1.5");
  }
  // The edges of the field are taken.
  LoggerConfig config;
  // The channel count is left at its default for the edge checks.
  config.identity.modelCode = 63;
  AppSettings settings;
  LinkState link = connectedTo(7, 63);
  CPropertiesPane_Yew pane(config, settings, link, {});
  pane.load(false);
  pane.load(true);
  // Both ends of the 16-bit tenths range are taken: 3276.7 is 32767 and -3276.8 is -32768. A limit
  // is in whole units, so 40000 exceeds 32767 and is refused for channel 2's High.
  EXPECT_EQ(pane.refusal(yew_item::kOffset[0], "3276.7"), std::nullopt);
  EXPECT_EQ(pane.refusal(yew_item::kOffset[0], "-3276.8"), std::nullopt);
  // Limits are numbers of their fields too.
  EXPECT_EQ(pane.refusal(yew_item::kHigh[1], "40000"), "CH2 High must be a number from -32768 to 32767.");
}

// A refused form must leave the setup's current, its multiplier and the units untouched.
TEST(TypedEntry, TheChannelSetupRefusesAnEntryItsFieldCannotHoldAndTakesNothing) {
  struct Case {
    const char* what;
    std::function<void(rowan::ChannelSetupForm&)> type;
    const char* message;
  };
  // Currents are one byte (0 to 255) and displays are 16-bit signed; the multiplier is 32-bit in
  // ten-thousandths, so its ends are ±2^31 / 10000.
  const Case cases[] = {
      {"300 mA", [](rowan::ChannelSetupForm& f) { f.currentHigh[0] = "300"; },
       "CH1 Current(High) must be a number from 0 to 255."},
      {"a negative current", [](rowan::ChannelSetupForm& f) { f.currentLow[1] = "-1"; },
       "CH2 Current(Low) must be a number from 0 to 255."},
      {"a display beyond 16 bits", [](rowan::ChannelSetupForm& f) { f.displayHigh[1] = "40000"; },
       "CH2 Display(High) must be a number from -32768 to 32767."},
      {"a decimal comma", [](rowan::ChannelSetupForm& f) { f.multiplier = "2,5"; },
       "Multiplier Factor must be a number from -214748.3648 to 214748.3647."},
      {"letters", [](rowan::ChannelSetupForm& f) { f.displayLow[0] = "abc"; },
       "CH1 Display(Low) must be a number from -32768 to 32767."},
      {"an empty box", [](rowan::ChannelSetupForm& f) { f.multiplier = ""; },
       "Multiplier Factor must be a number from -214748.3648 to 214748.3647."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChannelSetup setup;
    // These known values go into the form through formOf and must still be in the setup after the
    // refusal.
    setup.currentHigh = {20, 20};
    setup.multiplierTenThousandths = 7000;
    rowan::ChannelSetupForm form = rowan::formOf(setup, {"mA", "V", "Hz"});
    c.type(form);
    // The units start as "old", so a partial take would show as a changed first unit.
    std::array<std::string, 3> units = {"old", "old", "old"};
    EXPECT_EQ(rowan::takeForm(form, setup, units), std::optional<std::string>(c.message));
    EXPECT_EQ(setup.currentHigh[0], 20);
    EXPECT_EQ(setup.multiplierTenThousandths, 7000);
    EXPECT_EQ(units[0], "old");
  }
}

// takeTypedRanges takes whole numbers only: measures and display lows as 16-bit words, display
// highs as 32-bit words including both ends, and it refuses a decimal such as 1.5 like letters.
TEST(TypedEntry, TheInputSetupTakesWholeRangesAndRefusesTheRest) {
  spruce_va::TypedRanges typed;
  typed.measureLow = {"0", "-32768", "4", "-5"};
  typed.measureHigh = {"1200", "32767", "20", "5"};
  typed.displayLow = {"-50", "0", "0", "-1"};
  typed.displayHigh = {"100000", "-2147483648", "2147483647", "1"};
  InputScaling s;
  // ASSERT stops the test if the valid set is refused, because every refusal case starts from it.
  ASSERT_EQ(spruce_va::takeTypedRanges(typed, s), std::nullopt);
  EXPECT_EQ(s.measureLow, (std::array<std::int32_t, 4>{0, -32768, 4, -5}));
  EXPECT_EQ(s.displayHigh, (std::array<std::int32_t, 4>{100000, std::numeric_limits<std::int32_t>::min(),
                                                        std::numeric_limits<std::int32_t>::max(), 1}));

  struct Case {
    std::function<void(spruce_va::TypedRanges&)> type;
    const char* message;
  };
  const Case cases[] = {
      {[](spruce_va::TypedRanges& t) { t.measureHigh[0] = "40000"; },
       "CH1 Measure(High) must be a number from -32768 to 32767."},
      {[](spruce_va::TypedRanges& t) { t.displayLow[2] = "2,5"; },
       "CH3 Display(Low) must be a number from -32768 to 32767."},
      {[](spruce_va::TypedRanges& t) { t.displayHigh[3] = "abc"; },
       "CH4 Display(High) must be a number from -2147483648 to 2147483647."},
      {[](spruce_va::TypedRanges& t) { t.measureLow[1] = ""; },
       "CH2 Measure(Low) must be a number from -32768 to 32767."},
      {[](spruce_va::TypedRanges& t) { t.measureLow[1] = "1.5"; },
       "CH2 Measure(Low) must be a number from -32768 to 32767."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Each case changes one text of the valid set and starts from the scaling already taken, so an
    // unchanged result shows that nothing was taken.
    spruce_va::TypedRanges wrong = typed;
    c.type(wrong);
    InputScaling kept = s;
    EXPECT_EQ(spruce_va::takeTypedRanges(wrong, kept), std::optional<std::string>(c.message));
    // Only measureLow and displayHigh are compared; the other two arrays go unchecked.
    EXPECT_EQ(kept.measureLow, s.measureLow);
    EXPECT_EQ(kept.displayHigh, s.displayHigh);
  }
}

}  // namespace
}  // namespace ardeno
