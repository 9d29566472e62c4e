/*
 * Tests the Yew properties pane, which shows a logger configuration as categorized items and
 * writes typed edits back into it. The fixture builds the pane over its own config, settings and
 * link state, then loads it. Each test either changes that state and calls load(true) again to see
 * the items follow, or edits items and reads the configuration the pane wrote into. Validation is
 * checked on the entries as typed. The button actions only record their ids in pressed, so a test
 * can see which presses got through.
 */
#include "families/yew/yew_pane.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "families/yew/yew_records.h"

namespace ardeno {
namespace {

using namespace yew_item;

// Members initialize in declaration order, so config, settings, link and pressed exist before pane
// is built over them and before its actions can push into pressed.
struct YewPaneFixture {
  LoggerConfig config;
  AppSettings settings;
  LinkState link;
  std::vector<int> pressed;
  // The read and write actions push their button id onto pressed. The third action is left empty.
  CPropertiesPane_Yew pane{
      config, settings, link,
      YewPaneActions{
          [this] { pressed.push_back(kButtonRead); }, [this] { pressed.push_back(kButtonWrite); }, {}}};

  // The link starts connected and idle so that button presses get through. The memcpy lengths are
  // the text lengths without a terminator.
  YewPaneFixture(int model, unsigned channels) {
    link.connected = true;
    link.loggerType = 7;
    config.identity.modelCode = static_cast<std::uint16_t>(model);
    config.identity.channelCount = channels;
    std::memcpy(config.identity.loggerName.data(), "Cold room", 9);
    std::memcpy(config.identity.serialNumber.data(), "YW00000007", 10);
    std::memcpy(config.identity.firmwareText.data(), "V2.10", 5);
    std::memcpy(config.modelText.data(), "TH-7YW", 6);
    config.samplingInterval = 10;
    config.loggingInterval = 60;
    config.channelOffset = {0.5f, -0.3f, 1.2f, 0, 1.5f, 0, -0.1f, 2.3f};
    // The pane is loaded with false and then with true before any test reads its items. Reloads
    // later in the tests all use true.
    pane.load(false);
    pane.load(true);
  }
  // The result of findItem is dereferenced without a check, so the id must be one of the pane's
  // items.
  bool shown(int id) const { return !pane.findItem(id)->hidden; }
  std::vector<bool> shownList(std::initializer_list<int> ids) const {
    std::vector<bool> out;
    for (int id : ids) out.push_back(shown(id));
    return out;
  }
};

// Model 1 with three channels. All five categories must come out expanded and in this order.
TEST(YewPane, ItemsShowTheConfiguration) {
  YewPaneFixture f(1, 3);
  std::vector<std::string> categories;
  for (const PaneCategory& c : f.pane.categories()) {
    categories.push_back(c.caption);
    EXPECT_TRUE(c.expanded);
  }
  EXPECT_EQ(categories,
            (std::vector<std::string>{"A.System", "B.Sampling", "C.Storage", "D.Alarm", "E.Offset"}));
  EXPECT_EQ(f.pane.value(kName), "Cold room");
  EXPECT_EQ(f.pane.value(kType), "Data Logger");
  EXPECT_EQ(f.pane.value(kModel), "TH-7YW");
  EXPECT_EQ(f.pane.value(kSerial), "YW00000007");
  EXPECT_EQ(f.pane.value(kFirmware), "V2.10");
  EXPECT_EQ(f.pane.value(kMode), "Standby");
  EXPECT_EQ(f.pane.value(kOffset[1]), "-0.3");
  EXPECT_EQ(f.pane.value(kLcd), "On");
  // The description carries the same 1 to 240 range that validation enforces on the sampling
  // entry.
  EXPECT_EQ(f.pane.findItem(kSampling)->description, " 1-240");
  EXPECT_FALSE(f.shown(kExtraSetting));

  struct ModeCase {
    std::uint8_t state;
    const char* text;
  };
  // Work states 1 and 3 show as Log and Stop, while 4 and 0 both fall to Unknown. An lcdOff of 5
  // shows Off, so the value counts as off without being exactly 1.
  for (const ModeCase m :
       {ModeCase{1, "Log"}, ModeCase{3, "Stop"}, ModeCase{4, "Unknown"}, ModeCase{0, "Unknown"}}) {
    f.link.workState = m.state;
    f.config.lcdOff = 5;
    f.pane.load(true);
    EXPECT_EQ(f.pane.value(kMode), m.text);
    EXPECT_EQ(f.pane.value(kLcd), "Off");
  }
  // Clearing showOffset hides the whole offset category, not just its items.
  f.settings.showOffset = 0;
  f.pane.load(true);
  EXPECT_TRUE(f.pane.findCategory("E.Offset")->hidden);
}

// Channel count alone does not decide what is shown. Models 97, 96 and 1 show only the CH2 limits
// whatever their count, and model 8 shows no offset at all.
TEST(YewPane, LimitsAndOffsetsShownByChannelCountAndModel) {
  struct Case {
    int model;
    unsigned channels;
    std::vector<bool> limits;   // CH2, CH3, CH4 high (the low items follow them)
    std::vector<bool> offsets;  // CH1..CH8
  };
  const Case cases[] = {
      {73, 1, {false, false, false}, {true, false, false, false, false, false, false, false}},
      {74, 2, {true, false, false}, {true, true, false, false, false, false, false, false}},
      {66, 3, {true, true, false}, {true, true, true, false, false, false, false, false}},
      {8, 3, {true, true, false}, {false, false, false, false, false, false, false, false}},
      {69, 4, {true, true, true}, {true, true, true, true, false, false, false, false}},
      {97, 8, {true, false, false}, {true, true, true, true, true, true, true, true}},
      // The write of these loggers carries the offsets of CH1 and CH2 only: CH5..CH8 are no settings.
      {96, 4, {true, false, false}, {true, true, false, false, false, false, false, false}},
      {1, 3, {true, false, false}, {true, true, false, false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    // The model number is traced so that a failing row can be told apart.
    SCOPED_TRACE(c.model);
    YewPaneFixture f(c.model, c.channels);
    EXPECT_TRUE(f.shown(kHigh[0]) && f.shown(kLow[0]));
    EXPECT_EQ(f.shownList({kHigh[1], kHigh[2], kHigh[3]}), c.limits);
    EXPECT_EQ(f.shownList({kLow[1], kLow[2], kLow[3]}), c.limits);
    EXPECT_EQ(f.shownList({kOffset[0], kOffset[1], kOffset[2], kOffset[3], kOffset[4], kOffset[5], kOffset[6],
                           kOffset[7]}),
              c.offsets);
  }
  // A logger after another: the offsets the first one hid come back.
  YewPaneFixture f(8, 3);
  // Model 8 hid every offset. Reloading with model 97 must unhide them, so load has to reset the
  // hidden flags rather than only set them.
  f.config.identity.modelCode = 97;
  f.config.identity.channelCount = 8;
  f.pane.load(true);
  EXPECT_TRUE(f.shown(kOffset[0]));
}

TEST(YewPane, EditsChangeTheConfiguration) {
  YewPaneFixture f(97, 8);
  struct Case {
    int item;
    std::string text;
  };
  const Case edits[] = {
      {kName, "A name longer than twenty-four bytes"},
      {kSampling, "300"},
      {kLogging, "86400"},
      {kDownMode, "Delete after downloading"},
      {kStartMode, "Delay"},
      {kStopMode, "FIFO"},
      {kDelayTime, "43200"},
      {kAlarm, "Off"},
      {kLcd, "Off"},
      {kPower, "Save"},
      {kHigh[1], "-15"},
      {kLow[3], "42"},
      {kOffset[4], "1.5"},
  };
  // Each edit goes through valueChanged with its text exactly as a user would type it.
  for (const Case& e : edits) f.pane.valueChanged(e.item, e.text);
  const LoggerConfig& c = f.config;
  // The name field holds 24 bytes, so the typed name is cut after its 24th character.
  EXPECT_EQ(std::string(c.identity.loggerName.data()), "A name longer than twent");
  // 300 does not fit 8 bits: 300 - 256 = 44.
  EXPECT_EQ(c.samplingInterval, 44);  // 300 in 8 bits
  EXPECT_EQ(c.loggingInterval, 86400u);
  // Each choice text maps to a number: "Delete after downloading" gives 1, "Delay" gives 1, "FIFO"
  // gives 0, alarm "Off" gives 0, LCD "Off" gives 1 and "Save" gives 1.
  EXPECT_EQ(c.downMode, 1);
  EXPECT_EQ(c.startDelay, 1);
  EXPECT_EQ(c.stopWhenFull, 0);
  EXPECT_EQ(c.delayTime, 43200);
  EXPECT_EQ(c.alarmOn, 0);
  EXPECT_EQ(c.lcdOff, 1);
  EXPECT_EQ(c.powerSave, 1);
  EXPECT_EQ(c.highLimit[1], -15);
  EXPECT_EQ(c.lowLimit[3], 42);
  EXPECT_EQ(f.pane.value(kOffset[4]), "1.5");
  // The CH5 offset goes out as 15 tenths at offset 63 + 8 + 4 + 4 * 2 of the eight-channel write.
  LinkState link;
  // The write for variant F is built without a wide name. Only the offset bytes are checked
  // afterwards.
  yew::buildWriteRequest(link, c, yew::Variant::F, false, std::tm{});
  // 1.5 in tenths is 15, stored little-endian: low byte 15, high byte 0.
  EXPECT_EQ(link.txBuffer[63 + 12 + 8], 15);
  EXPECT_EQ(link.txBuffer[63 + 12 + 9], 0);

  // Setting the choices back checks that each mapping works in both directions.
  f.pane.valueChanged(kLcd, "On");
  f.pane.valueChanged(kAlarm, "On");
  f.pane.valueChanged(kPower, "Normal");
  EXPECT_EQ(c.lcdOff, 0);
  EXPECT_EQ(c.alarmOn, 1);
  EXPECT_EQ(c.powerSave, 0);
}

// Model 76 shows the extra setting once hasExtraSetting is set and the pane is reloaded. An edit
// parses the signed text into extraSetting.
TEST(YewPane, TheExtraSettingOfModel76) {
  YewPaneFixture f(76, 2);
  f.config.extraSetting = -7;
  f.config.hasExtraSetting = true;
  f.pane.load(true);
  EXPECT_TRUE(f.shown(kExtraSetting));
  EXPECT_EQ(f.pane.value(kExtraSetting), "-7");
  f.pane.valueChanged(kExtraSetting, "12");
  EXPECT_EQ(f.config.extraSetting, 12);
}

// The write is checked on the entries as typed, before they meet the logger's fields.
TEST(YewPane, ValidationTakesTheEntriesAsTyped) {
  // A fresh fixture is built for each case. Logging is set to 86400, its maximum, so no logging
  // rule fails and only the item under test can be refused.
  struct Case {
    int item;
    std::string typed;
    bool wideName;
    const char* refusal;  // nullptr: accepted
  };
  const char* const kSamplingRefused = "1. Sampling interval is invalid, and it must be between 1 and 240.";
  const char* const kNameRefused = "1. Name is too long, and it must be at most 12 characters.";
  // This is twelve characters in sixteen bytes: four two-byte characters and eight ASCII ones.
  // With wideName the limit is twelve characters, so one more character is refused.
  const std::string twelveGbk = "\xC0\xE4\xBF\xE2\xD2\xBB\xBA\xC5" + std::string(8, 'x');  // "冷库一号" + 8
  // 300 and 256 are refused even though the 8-bit field would take them as 44 and 0. "abc", the
  // empty entry and "2,5" are not whole numbers and get the same refusal.
  const Case cases[] = {
      {yew_item::kSampling, "300", false, kSamplingRefused},     {yew_item::kSampling, "256", false, kSamplingRefused},
      {yew_item::kSampling, "abc", false, kSamplingRefused},     {yew_item::kSampling, "", false, kSamplingRefused},
      {yew_item::kSampling, "2,5", false, kSamplingRefused},     {yew_item::kSampling, "240", false, nullptr},
      {yew_item::kSampling, "1", false, nullptr},         {yew_item::kName, twelveGbk, true, nullptr},
      {yew_item::kName, twelveGbk + "y", true, kNameRefused},    {yew_item::kName, "Thirteen char", true, kNameRefused},
      {yew_item::kName, "Thirteen char", false, nullptr},  // 13 of the 24 bytes of an 8-bit name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    YewPaneFixture f(1, 2);
    f.config.wideName = c.wideName;
    f.pane.valueChanged(yew_item::kLogging, "86400");
    f.pane.valueChanged(c.item, c.typed);
    // validate returns nullopt on acceptance. Otherwise it returns the heading plus CRLF, followed
    // by the numbered refusals.
    const auto refusal = f.pane.validate();
    if (c.refusal == nullptr) {
      EXPECT_EQ(refusal, std::nullopt);
    } else {
      EXPECT_EQ(refusal.value_or(""), std::string("Configuration is invalid.\r\n") + c.refusal);
    }
  }
}

// The Write of this pane sets the logger's clock too: its tool tips are those of the other setup
// panes whose Write does.
TEST(YewPane, ToolTipsAreThoseOfTheOtherSetupPanes) {
  YewPaneFixture f(1, 2);
  // The read button comes first and the write button second.
  const auto buttons = f.pane.buttons();
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0].toolTip, "Get setup information from logger.");
  EXPECT_EQ(buttons[1].toolTip, "Synchronize setup information and PC time to logger.");
}

TEST(YewPane, ButtonsWorkOnlyWhileConnectedAndNotSampling) {
  YewPaneFixture f(1, 3);
  // Both presses get through while connected and idle. The read during realtime sampling and the
  // write while disconnected are dropped, so pressed holds only the first two ids.
  f.pane.pressButton(kButtonRead);
  f.pane.pressButton(kButtonWrite);
  f.link.realtimeActive = true;
  f.pane.pressButton(kButtonRead);
  f.link.realtimeActive = false;
  f.link.connected = false;
  f.pane.pressButton(kButtonWrite);
  EXPECT_EQ(f.pressed, (std::vector<int>{kButtonRead, kButtonWrite}));
}

}  // namespace
}  // namespace ardeno
