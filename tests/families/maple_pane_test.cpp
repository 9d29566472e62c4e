/*
 * Drives the Maple and Aspen property panes directly, with no line or controller behind them.
 * PaneFixture owns the configuration, identity, settings and link state that the pane edits by
 * reference, fills them with known values and loads the pane once. Each test then calls load(true)
 * to show the values and checks item order, visibility, the shown texts, edits written back to the
 * configuration, refused entries, validation texts and which button presses reach the actions. The
 * button actions only append their ids to a list, so the tests can see which presses the pane let
 * through.
 */
#include "families/maple/maple_pane.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "families/aspen/aspen_pane.h"
#include "families/maple/maple_records.h"

namespace ardeno {
namespace {

using namespace maple_item;

template <typename Pane>
struct PaneFixture {
  LoggerConfig config;
  std::unique_ptr<LoggerIdentity> data = std::make_unique<LoggerIdentity>();
  AppSettings settings;
  LinkState link;
  std::vector<int> pressed;
  // Members are built in declaration order, so config, *data, settings, link and pressed all exist
  // before pane binds references to them and captures this. Moving pane above them would bind it
  // to objects not yet built.
  Pane pane{config, *data, settings, link,
            MaplePaneActions{[this] { pressed.push_back(kButtonRead); },
                             [this] { pressed.push_back(kButtonWrite); },
                             [this] { pressed.push_back(kButtonSyncTime); }}};

  // The link is marked connected so that button presses reach the actions.
  PaneFixture(int type, unsigned channels) {
    link.connected = true;
    link.loggerType = type;
    data->channelCount = channels;
    std::memcpy(data->loggerName.data(), "Freezer 2", 9);
    std::memcpy(data->serialNumber.data(), "MP00012345", 10);
    std::memcpy(config.modelText.data(), "MT-100AB", 8);
    config.samplingInterval = 15;
    config.loggingInterval = 300;
    config.storedLogs = 1234;
    config.totalCapacity = 16000;
    // Offsets of 0.5 and -1.25 give the shown "0.5" and the one-decimal "-1.2" checked below.
    config.channelOffset = {0.5f, -1.25f, 0.3f, 0, 0, 0, 0, 0};
    pane.load(false);
  }
  // findItem is dereferenced directly, so the id must be one the pane has.
  bool shown(int id) const { return !pane.findItem(id)->hidden; }
  // Item ids in category order, then in item order within each category, as the pane lists them.
  std::vector<int> ids() const {
    std::vector<int> all;
    for (const PaneCategory& c : pane.categories())
      for (const PaneItem& i : c.items) all.push_back(i.id);
    return all;
  }
  std::vector<std::string> categoryCaptions() const {
    std::vector<std::string> all;
    for (const PaneCategory& c : pane.categories()) all.push_back(c.caption);
    return all;
  }
};

using MapleFixture = PaneFixture<CPropertiesPane_Maple>;
using AspenFixture = PaneFixture<CPropertiesPane_Aspen>;

// Eleven items in four categories. The serial is read-only on this pane, unlike on the Aspen pane.
TEST(MaplePane, ItemsButtonsAndTitle) {
  MapleFixture f(5, 3);
  EXPECT_EQ(f.pane.paneId(), 167);
  EXPECT_EQ(f.pane.title(), "Linden Data Logger Setup");
  EXPECT_EQ(f.categoryCaptions(),
            (std::vector<std::string>{"A.System", "B.Sampling", "C.Storage", "D.Offset"}));
  EXPECT_EQ(f.ids(), (std::vector<int>{106, 109, 107, 108, 165, 113, 114, 121, 122, 151, 152}));
  EXPECT_TRUE(f.pane.findItem(kSerial)->readOnly);
  EXPECT_EQ(f.pane.findItem(kTemperatureType)->caption, "Temperature Type");
  EXPECT_EQ(f.pane.findItem(kTemperatureType)->kind, PaneItemKind::List);
  EXPECT_EQ(f.pane.findItem(kTemperatureType)->allowedValues, (std::vector<std::string>{"F", "C"}));
  const std::vector<PaneButton> buttons = f.pane.buttons();
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[0].id, 158);
  EXPECT_EQ(buttons[0].toolTip, "Read configuration from logger.");
  EXPECT_EQ(buttons[1].id, 159);
  EXPECT_EQ(buttons[1].toolTip, "Synchronize new configuration to logger.");
  EXPECT_EQ(buttons[2].id, 168);
  EXPECT_EQ(buttons[2].toolTip, "Synchronize PC time to logger.");
}

TEST(MaplePane, LoadShowsTheConfiguration) {
  MapleFixture f(6, 3);
  f.config.temperatureUnit = 0;
  f.config.configVariant = 10;
  f.pane.load(true);
  EXPECT_EQ(f.pane.value(kName), "Freezer 2");
  EXPECT_EQ(f.pane.value(kSerial), "MP00012345");
  EXPECT_EQ(f.pane.value(kType), "Data Logger");
  EXPECT_EQ(f.pane.value(kModel), "MT-100AB");
  // Unit 0 shows "F". Below, unit 7 shows "C", so any unit other than 0 reads as Celsius.
  EXPECT_EQ(f.pane.value(kTemperatureType), "F");
  EXPECT_EQ(f.pane.value(kSampling), "15");
  EXPECT_EQ(f.pane.value(kLogging), "300");
  EXPECT_EQ(f.pane.value(kLogs), "1234");
  EXPECT_EQ(f.pane.value(kTotal), "16000");
  EXPECT_EQ(f.pane.value(kOffset[0]), "0.5");
  EXPECT_EQ(f.pane.value(kOffset[1]), "-1.2");  // one decimal, as the logger stores tenths
  f.config.temperatureUnit = 7;
  f.pane.load(true);
  EXPECT_EQ(f.pane.value(kTemperatureType), "C");
}

TEST(MaplePane, SamplingIntervalShownOnlyForVariantsThatWriteIt) {
  MapleFixture f(5, 1);
  // Variant 40 appears twice and each pass calls load(true), so showing or hiding follows the
  // current variant and not the previous load.
  for (int variant : {10, 40, 20, 30, 0, 40}) {
    f.config.configVariant = variant;
    f.pane.load(true);
    EXPECT_EQ(f.shown(kSampling), variant == 10 || variant == 40) << "variant " << variant;
  }
}

TEST(MaplePane, SecondOffsetAndOffsetCategory) {
  MapleFixture one(5, 1);
  one.pane.load(true);
  // With one channel only the first offset shows. Three channels show the second one too.
  EXPECT_FALSE(one.shown(kOffset[1]));
  EXPECT_TRUE(one.shown(kOffset[0]));
  MapleFixture three(6, 3);
  three.pane.load(true);
  EXPECT_TRUE(three.shown(kOffset[1]));
  EXPECT_FALSE(three.pane.findCategory("D.Offset")->hidden);
  // Setting showOffset to 0 hides the whole offset category on the next load.
  three.settings.showOffset = 0;
  three.pane.load(true);
  EXPECT_TRUE(three.pane.findCategory("D.Offset")->hidden);
}

TEST(MaplePane, EditsChangeTheConfiguration) {
  MapleFixture f(5, 3);
  f.pane.load(true);
  f.pane.valueChanged(kName, "A name that is much longer than the field");  // refused, never cut
  EXPECT_EQ(std::string(f.data->loggerName.data()), "Freezer 2");
  // These 24 characters fill the name field and leave one byte of its 25 for the terminator.
  f.pane.valueChanged(kName, "A name of 24 bytes, full");
  EXPECT_EQ(std::string(f.data->loggerName.data()), "A name of 24 bytes, full");
  // 300 mod 256 is 44, which is what the configuration holds.
  f.pane.valueChanged(kSampling, "300");  // stored in 8 bits, the entry is kept for the checks
  EXPECT_EQ(f.config.samplingInterval, 44);
  EXPECT_EQ(f.pane.numberValue(kSampling), 300);
  f.pane.valueChanged(kLogging, "3600");
  EXPECT_EQ(f.config.loggingInterval, 3600u);
  f.pane.valueChanged(kOffset[0], "-2.5");
  f.pane.valueChanged(kOffset[1], "1.3");
  EXPECT_FLOAT_EQ(f.config.channelOffset[0], -2.5f);
  EXPECT_FLOAT_EQ(f.config.channelOffset[1], 1.3f);
  // "F" sets unit 0 and "C" sets unit 1.
  f.pane.valueChanged(kTemperatureType, "F");
  EXPECT_EQ(f.config.temperatureUnit, 0);
  f.pane.valueChanged(kTemperatureType, "C");
  EXPECT_EQ(f.config.temperatureUnit, 1);
}

TEST(MaplePane, SerialNumberTakenOnlyWhole) {
  MapleFixture f(5, 3);
  f.pane.load(true);
  // Only exactly ten characters replace the serial. The nine- and eleven-character entries leave
  // both the stored serial and the shown value unchanged.
  f.pane.valueChanged(kSerial, "123456789");
  EXPECT_EQ(std::string(f.data->serialNumber.data()), "MP00012345");
  EXPECT_EQ(f.pane.value(kSerial), "MP00012345");
  f.pane.valueChanged(kSerial, "12345678901");
  EXPECT_EQ(std::string(f.data->serialNumber.data()), "MP00012345");
  f.pane.valueChanged(kSerial, "1234567890");
  EXPECT_EQ(std::string(f.data->serialNumber.data()), "1234567890");
}

TEST(MaplePane, ValidationFollowsTheVariantAndTheEntries) {
  MapleFixture f(5, 3);
  f.config.configVariant = 10;
  f.pane.load(true);
  // The fixture's sampling of 15 and logging of 300 pass variant 10's checks.
  EXPECT_FALSE(f.pane.validate().has_value());
  f.pane.valueChanged(kSampling, "0");
  f.pane.valueChanged(kLogging, "1");
  EXPECT_EQ(f.pane.validate().value_or(""),
            "Configuration is invalid.\r\n1. Sampling interval is invalid, and it must be between 1 and 240."
            "\r\n2. The Record interval is invalid, and it must be in [2,86400].");
  // The variant is read when validate runs, with no reload. Under variant 30 the sampling entry is
  // not checked and the logging range becomes [10,86400], so only one line remains.
  f.config.configVariant = 30;
  EXPECT_EQ(f.pane.validate().value_or(""),
            "Configuration is invalid.\r\n1. The Record interval is invalid, and it must be in [10,86400].");
}

TEST(MaplePane, AnOffsetThatDoesNotFitItsSixteenBitTenthsIsRefused) {
  struct Case {
    const char* typed;
    bool accepted;
  };
  // The limits come from 16-bit tenths: -32768 and 32767 tenths are -3276.8 and 3276.7. "-2.36"
  // rounds to -24 tenths and is taken, while an overflowing integer, letters, a comma decimal and
  // an empty entry are refused.
  const Case cases[] = {{"3276.7", true},  {"-3276.8", true}, {"-2.36", true},
                        {"3276.8", false}, {"-3276.9", false}, {"5000", false},
                        {"21421474836487483648", false}, {"abc", false}, {"2,5", false}, {"", false}};
  for (const Case& c : cases) {
    for (int channel = 0; channel < 2; ++channel) {
      // A fresh fixture for each entry and channel, so a refused entry is compared with the value
      // loaded from the configuration.
      MapleFixture f(5, 2);
      f.config.configVariant = 10;
      f.pane.load(true);
      const std::string before = f.pane.value(kOffset[channel]);
      const std::string expected =
          "CH" + std::to_string(channel + 1) + " offset must be a number from -3276.8 to 3276.7.";
      // refusal returns the message without changing anything. The message numbers the channels
      // from 1.
      EXPECT_EQ(f.pane.refusal(kOffset[channel], c.typed).value_or(""), c.accepted ? "" : expected)
          << c.typed << " in offset " << channel + 1;
      f.pane.valueChanged(kOffset[channel], c.typed);
      // An accepted entry is shown as typed. A refused one leaves the shown value as it was.
      EXPECT_EQ(f.pane.value(kOffset[channel]), c.accepted ? std::string(c.typed) : before) << c.typed;
      // Refused entries never reach the configuration, so validation still passes.
      EXPECT_FALSE(f.pane.validate().has_value()) << c.typed;
    }
  }
}

TEST(MaplePane, ButtonsRunTheirActionsOnlyWithAConnectedLoggerOutsideRealtime) {
  MapleFixture f(5, 3);
  f.pane.pressButton(kButtonRead);
  f.pane.pressButton(kButtonWrite);
  f.pane.pressButton(kButtonSyncTime);
  EXPECT_EQ(f.pressed, (std::vector<int>{158, 159, 168}));
  // While realtime is active the write press is dropped, and with the link disconnected all three
  // presses are dropped, so the count stays at the first three.
  f.link.realtimeActive = true;
  f.pane.pressButton(kButtonWrite);
  f.link.realtimeActive = false;
  f.link.connected = false;
  for (int button : {kButtonRead, kButtonWrite, kButtonSyncTime}) f.pane.pressButton(button);
  EXPECT_EQ(f.pressed.size(), 3u);
}

TEST(AspenPane, ItemsButtonsAndTitle) {
  AspenFixture f(18, 1);
  EXPECT_EQ(f.pane.paneId(), 4002);
  EXPECT_EQ(f.pane.title(), "Setup (Aspen V1.0)");
  EXPECT_EQ(f.categoryCaptions(),
            (std::vector<std::string>{"A.System", "B.Sampling", "C.Storage", "D.Offset"}));
  // The Aspen pane lists nine items: ids 165 and 152 from the Maple list are absent. Its serial is
  // editable.
  EXPECT_EQ(f.ids(), (std::vector<int>{106, 109, 107, 108, 113, 114, 121, 122, 151}));
  EXPECT_FALSE(f.pane.findItem(kSerial)->readOnly);
  EXPECT_EQ(f.pane.findItem(kOffset[0])->kind, PaneItemKind::Number);
  EXPECT_EQ(f.pane.buttons().size(), 3u);
  f.pane.pressButton(kButtonSyncTime);
  EXPECT_EQ(f.pressed, std::vector<int>{168});
}

TEST(AspenPane, LoadByLoggerType) {
  AspenFixture lux(18, 1);
  lux.config.channelOffset[0] = -3.0f;
  lux.pane.load(true);
  // For type 18 the model text is cut to six characters, the sampling interval is blank and
  // read-only, and "%3.0f" shows the -3 offset as " -3".
  EXPECT_EQ(lux.pane.value(kModel), "MT-100");
  EXPECT_EQ(lux.pane.value(kSampling), "");
  EXPECT_TRUE(lux.pane.findItem(kSampling)->readOnly);
  EXPECT_EQ(lux.pane.value(kLogging), "300");
  EXPECT_EQ(lux.pane.value(kLogs), "1234");
  EXPECT_EQ(lux.pane.value(kTotal), "16000");
  EXPECT_EQ(lux.pane.value(kOffset[0]), " -3");

  AspenFixture type6(6, 1);
  type6.pane.load(true);
  // A type 6 logger on the same pane shows the full eight-character model and an editable sampling
  // interval.
  EXPECT_EQ(type6.pane.value(kModel), "MT-100AB");
  EXPECT_EQ(type6.pane.value(kSampling), "15");
  EXPECT_FALSE(type6.pane.findItem(kSampling)->readOnly);
  EXPECT_EQ(type6.pane.value(kOffset[0]), "  0");  // "%3.0f" of 0.5 rounds to even

  type6.settings.showOffset = 0;
  type6.pane.load(true);
  EXPECT_TRUE(type6.pane.findCategory("D.Offset")->hidden);
}

TEST(AspenPane, Edits) {
  AspenFixture f(18, 1);
  f.pane.load(true);
  f.pane.valueChanged(kOffset[0], "-3");
  EXPECT_FLOAT_EQ(f.config.channelOffset[0], -3.0f);
  f.pane.valueChanged(kSerial, "AS0000001");  // 9 characters change nothing
  EXPECT_EQ(std::string(f.data->serialNumber.data()), "MP00012345");
  // Ten characters replace the serial.
  f.pane.valueChanged(kSerial, "AS00000018");
  EXPECT_EQ(std::string(f.data->serialNumber.data()), "AS00000018");
  f.pane.valueChanged(kLogging, "900");
  EXPECT_EQ(f.config.loggingInterval, 900u);
  f.pane.valueChanged(kName, "Hall");
  EXPECT_EQ(std::string(f.data->loggerName.data()), "Hall");
}

}  // namespace
}  // namespace ardeno
