/*
 * Tests the Alder properties pane. PaneFixture builds a pane over a LoggerConfig, AppSettings and
 * LinkState; tests change those inputs, call load(true) and read back item values, visibility and
 * read-only flags. Edits go through valueChanged and land in the config, and refusal reports a
 * rejected name before it is applied. pressButton reaches the read or write callbacks passed at
 * construction. The last test wires the pane to a LinkController with a simulated transport, clock
 * and host, and checks that writeAlderConfiguration validates the intervals before any frame is
 * sent.
 */
#include "families/alder/alder_pane.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "families/alder/alder_family.h"
#include "families/family_registry.h"
#include "link/link_controller.h"
#include "sim/recording_host.h"
#include "sim/scripted_transport.h"
#include "sim/virtual_clock.h"

namespace ardeno {
namespace {

using namespace alder_item;

// The pane member is declared after config, settings and link, so those members already exist when
// its constructor receives them.
struct PaneFixture {
  LoggerConfig config;
  // Points into config, so writes through data and reads through config.identity use the same
  // storage.
  LoggerIdentity* data = &config.identity;
  AppSettings settings;
  LinkState link;
  CPropertiesPane_Alder pane{config, settings, link};

  // The model code is set on both the link and the identity. The constructor loads with false, and
  // most tests call load(true) again after changing inputs.
  PaneFixture(int type, int model, unsigned channels) {
    link.loggerType = type;
    link.modelCode = static_cast<std::uint16_t>(model);
    data->modelCode = static_cast<std::uint16_t>(model);
    data->channelCount = channels;
    pane.load(false);
  }
  // Both helpers dereference findItem without a check, so they assume the id exists in the pane.
  bool shown(int id) const { return !pane.findItem(id)->hidden; }
  bool editable(int id) const { return !pane.findItem(id)->readOnly; }
};

TEST(AlderPane, ItemsInDisplayOrder) {
  PaneFixture f(1, 4, 4);
  std::vector<std::string> categories;
  std::vector<int> ids;
  for (const PaneCategory& c : f.pane.categories()) {
    categories.push_back(c.caption);
    EXPECT_TRUE(c.expanded) << c.caption;
    for (const PaneItem& i : c.items) ids.push_back(i.id);
  }
  // Five categories, every one expanded, and 26 item ids in display order: 109 sits between 106
  // and 107, and 155 sits between 121 and 122.
  EXPECT_EQ(categories, (std::vector<std::string>{"A.System", "B.Sampling", "C.Storage", "Alarm Threashold",
                                                  "D.Offset"}));
  EXPECT_EQ(ids, (std::vector<int>{106, 109, 107, 108, 110, 113, 114, 121, 155, 122, 126, 127, 129,
                                   130, 148, 147, 149, 150, 151, 152, 153, 154, 169, 170, 171, 172}));
  EXPECT_EQ(f.pane.findItem(109)->caption, "SN ");
  EXPECT_EQ(f.pane.findItem(113)->description, " 1-240");
  EXPECT_EQ(f.pane.findItem(114)->description, " 2-86400.");
  EXPECT_EQ(f.pane.findItem(113)->kind, PaneItemKind::Number);
  EXPECT_TRUE(f.pane.findItem(121)->readOnly);
  EXPECT_EQ(f.pane.paneId(), 4001);
  EXPECT_EQ(f.pane.title(), "Setup");
}

TEST(AlderPane, LoadFillsValuesWithTheirFormats) {
  // Model 54 decides the offset format checked at the end of this test.
  PaneFixture f(1, 54, 4);
  std::memcpy(f.data->loggerName.data(), "Lab fridge", 10);
  std::memcpy(f.data->serialNumber.data(), "9876543210", 10);
  std::memcpy(f.data->firmwareText.data(), "V1.00", 5);
  std::memcpy(f.config.modelText.data(), "ABCDEFGH", 8);
  f.config.samplingInterval = 10;
  f.config.loggingInterval = 3600;
  f.config.storedLogs = 42;
  f.config.totalCapacity = 16000;
  f.config.manualLogs = 3;
  f.config.highLimit[1] = -7;
  f.config.channelOffset = {0.25f, -1.5f, 0, 0, 2.0f, 0, 0, 0};
  f.pane.load(true);
  EXPECT_EQ(f.pane.value(106), "Lab fridge");
  EXPECT_EQ(f.pane.value(107), "data logger");
  // Only the first six of the eight model-text bytes appear.
  EXPECT_EQ(f.pane.value(108), "ABCDEF");
  EXPECT_EQ(f.pane.value(109), "9876543210");
  EXPECT_EQ(f.pane.value(110), "V1.00");
  EXPECT_EQ(f.pane.value(113), "10");
  EXPECT_EQ(f.pane.value(114), "3600");
  EXPECT_EQ(f.pane.value(121), "42");
  EXPECT_EQ(f.pane.value(122), "16000");
  EXPECT_EQ(f.pane.value(155), "3");
  EXPECT_EQ(f.pane.value(129), "-7");
  EXPECT_EQ(f.pane.value(151), "0.25");  // two decimals for model 54
  EXPECT_EQ(f.pane.value(152), "-1.50");
  // Channel 5's offset still shows one decimal on model 54, while the first four offsets show two.
  EXPECT_EQ(f.pane.value(169), "2.0");
}

TEST(AlderPane, VisibilityByTypeModelAndChannelCount) {
  struct Case {
    const char* name;
    int type, model;
    unsigned channels;
    bool manu;
    int limitChannels;   // CH1..CHn limits shown
    int offsetChannels;  // CH1..CHn offsets shown
  };
  // Model 1 with four channels shows four limits but a single offset, so offset visibility follows
  // the model and not only the channel count.
  const Case cases[] = {
      {"1 channel", 1, 1, 1, true, 1, 1},   {"2 channels", 1, 2, 2, true, 2, 2},
      {"3 channels", 1, 5, 3, true, 3, 3},  {"4 channels", 1, 4, 4, true, 4, 4},
      {"6 channels", 1, 6, 6, true, 0, 4},  {"model 1 with 4", 1, 1, 4, true, 4, 1},
      {"type 9", 9, 41, 4, false, 4, 4},    {"type 12", 12, 51, 4, false, 4, 4},
      {"model 54", 12, 54, 4, false, 0, 4}, {"type 10", 10, 40, 4, false, 4, 4},
  };
  // Each case builds a fresh fixture. kManu shows only for type 1, six channels or model 54 hide
  // every limit, and offsets 5 to 8 stay hidden in every case.
  for (const Case& c : cases) {
    PaneFixture f(c.type, c.model, c.channels);
    f.pane.load(true);
    EXPECT_EQ(f.shown(kManu), c.manu) << c.name;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(f.shown(kHigh[i]), i < c.limitChannels) << c.name << " CH" << i + 1;
      EXPECT_EQ(f.shown(kLow[i]), i < c.limitChannels) << c.name << " CH" << i + 1;
      EXPECT_EQ(f.shown(kOffset[i]), i < c.offsetChannels) << c.name << " CH" << i + 1;
    }
    for (int i = 4; i < 8; ++i) EXPECT_FALSE(f.shown(kOffset[i])) << c.name << " CH" << i + 1;
  }
}

// The second load(true) shows the items the first one hid, so hidden flags are recomputed on each
// load rather than left over.
TEST(AlderPane, ReloadingForAnotherLoggerShowsItsItemsAgain) {
  PaneFixture f(12, 54, 4);
  f.pane.load(true);
  EXPECT_FALSE(f.shown(kHigh[0]));
  f.link.loggerType = 1;
  f.link.modelCode = 1;
  f.data->channelCount = 1;
  f.pane.load(true);
  EXPECT_TRUE(f.shown(kHigh[0]));
  EXPECT_TRUE(f.shown(kLow[0]));
  EXPECT_FALSE(f.shown(kHigh[1]));
  EXPECT_TRUE(f.shown(kManu));
}

TEST(AlderPane, OffsetsNeedThePasswordExceptOnModels1And4) {
  struct Case {
    int model;
    unsigned channels;
    bool password;
    int editable;  // CH1..CHn offsets editable, the rest read-only
  };
  // Without the password, only models 1 and 4 allow edits, and then only for as many offsets as
  // the logger has channels. A matching management password opens all eight.
  const Case cases[] = {{5, 3, false, 0}, {5, 3, true, 8},  {1, 1, false, 1},
                        {4, 4, false, 4}, {6, 6, false, 0}, {6, 6, true, 8}};
  for (const Case& c : cases) {
    PaneFixture f(1, c.model, c.channels);
    // Copying the expected value into managementPassword is what unlocks the offsets.
    if (c.password) f.settings.managementPassword = f.settings.managementPasswordExpected;
    f.pane.load(true);
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(f.editable(kOffset[i]), i < c.editable) << "model " << c.model << " CH" << i + 1;
  }
}

TEST(AlderPane, OffsetCategoryFollowsTheOption) {
  for (int showOffset : {0, 1}) {
    PaneFixture f(1, 4, 4);
    f.settings.showOffset = showOffset;
    f.pane.load(true);
    // showOffset 0 hides the whole offset category, and 1 shows it.
    EXPECT_EQ(f.pane.findCategory(kOffsetCategory)->hidden, showOffset == 0);
  }
}

TEST(AlderPane, EditsChangeTheConfiguration) {
  PaneFixture f(1, 4, 4);
  f.pane.load(true);
  // The name's field holds 24 bytes: a longer name is refused, never cut.
  const std::string tooLong = "A name that is longer than 24 characters";
  // A 40-character text is refused with a message naming both sizes, and the following
  // valueChanged leaves the empty name untouched.
  EXPECT_EQ(f.pane.refusal(kName, tooLong),
            "Name takes at most 24 bytes of the logger's code page; this text has 40.");
  f.pane.valueChanged(kName, tooLong);
  EXPECT_STREQ(f.data->loggerName.data(), "");
  EXPECT_EQ(f.pane.refusal(kName, std::string(24, 'n')), std::nullopt);
  // Exactly 24 bytes is accepted in full.
  f.pane.valueChanged(kName, std::string(24, 'n'));
  EXPECT_EQ(std::string(f.data->loggerName.data()), std::string(24, 'n'));
  f.pane.valueChanged(kName, "Short");
  EXPECT_STREQ(f.data->loggerName.data(), "Short");  // the old tail is cleared
  f.pane.valueChanged(kSampling, "300");
  // The sampling interval is held in 8 bits, so 300 is stored as 300 % 256 = 44.
  EXPECT_EQ(f.config.samplingInterval, 300 % 256);
  f.pane.valueChanged(kLogging, "86400");
  // 86400 fits in the logging interval without loss.
  EXPECT_EQ(f.config.loggingInterval, 86400u);
  f.pane.valueChanged(kHigh[2], "-45");
  f.pane.valueChanged(kLow[3], "12");
  EXPECT_EQ(f.config.highLimit[2], -45);
  EXPECT_EQ(f.config.lowLimit[3], 12);
  f.pane.valueChanged(kOffset[1], "-2.5");
  // Offset 7 is written by valueChanged even though the pane hides offsets past the fourth.
  f.pane.valueChanged(kOffset[6], "0.3");
  EXPECT_FLOAT_EQ(f.config.channelOffset[1], -2.5f);
  EXPECT_FLOAT_EQ(f.config.channelOffset[6], 0.3f);
}

TEST(AlderPane, ButtonsWorkOnlyWithAConnectedLoggerOutsideRealtime) {
  struct Case {
    bool connected, realtime, works;
  };
  // Only a connected link outside realtime lets each button call its callback, and then exactly
  // once.
  const Case cases[] = {
      {true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    PaneFixture f(1, 4, 4);
    f.link.connected = c.connected;
    f.link.realtimeActive = c.realtime;
    int reads = 0, writes = 0;
    // A second pane that takes counting read and write callbacks; the fixture's pane is
    // constructed without them.
    CPropertiesPane_Alder pane(f.config, f.settings, f.link, {[&] { ++reads; }, [&] { ++writes; }});
    pane.pressButton(kButtonRead);
    pane.pressButton(kButtonWrite);
    EXPECT_EQ(reads, c.works ? 1 : 0) << "connected " << c.connected << ", realtime " << c.realtime;
    EXPECT_EQ(writes, c.works ? 1 : 0) << "connected " << c.connected << ", realtime " << c.realtime;
  }
}

TEST(AlderPane, ValidationMessages) {
  struct Case {
    long sampling, logging;
    const char* message;  // nullptr: accepted
  };
  const char* refresh = "1. The refresh interval is invalid, and it must be in [1,240].";
  const char* record = "1. The Record interval is invalid, and it must be in [1,86400].";
  const char* order =
      "1. Invalid configuration. The Log interval must be more than that of Sampling interval.";
  // Sampling is checked first, then logging, then their order. {10, 0} reports the record range
  // rather than the order, {0, 0} reports refresh, and equal intervals such as {10, 10} pass.
  const Case cases[] = {
      {10, 5, order},  {0, 60, refresh}, {241, 300, refresh}, {300, 600, refresh},   {10, 86401, record},
      {10, 0, record}, {0, 0, refresh},  {1, 1, nullptr},     {240, 86400, nullptr}, {10, 10, nullptr},
  };
  for (const Case& c : cases) {
    const auto result = validateIntervals(c.sampling, c.logging);
    if (c.message == nullptr) {
      EXPECT_FALSE(result.has_value()) << c.sampling << "/" << c.logging;
    } else {
      EXPECT_EQ(result.value_or(""), c.message) << c.sampling << "/" << c.logging;
    }
  }
}

TEST(AlderPane, WriteButtonValidatesBeforeSendingAnything) {
  AppSettings settings;
  LinkState link;
  LoggerConfig config;
  auto data = std::make_unique<LogDataSet>();
  sim::ScriptedTransport transport;
  sim::VirtualClock clock;
  sim::RecordingHost host;
  LinkController controller(link, config, *data, settings, transport, clock, host);
  registerFamilies(controller);
  link.connected = true;
  link.loggerType = 1;
  link.modelCode = 4;
  config.identity.channelCount = 4;
  // Loads with false and then true, in the same order the fixture uses, before editing.
  CPropertiesPane_Alder pane(config, settings, link);
  pane.load(false);
  pane.load(true);
  pane.valueChanged(kSampling, "10");
  pane.valueChanged(kLogging, "5");

  // Declining the OK/Cancel question ends the write with no dialog text and nothing sent.
  host.okCancelAnswer = false;
  writeAlderConfiguration(controller, pane);
  EXPECT_TRUE(host.dialogTexts.empty());
  EXPECT_TRUE(transport.written.empty());

  host.okCancelAnswer = true;
  // After confirming, 10 and then 5 fails the order rule; the message is shown as a dialog and
  // nothing is sent.
  writeAlderConfiguration(controller, pane);
  EXPECT_EQ(host.dialogTexts,
            std::vector<std::string>{
                "1. Invalid configuration. The Log interval must be more than that of Sampling interval."});
  EXPECT_TRUE(transport.written.empty());

  // A sampling interval typed as 300 is refused as typed, not judged after the 8-bit cut (44).
  pane.valueChanged(kSampling, "300");
  pane.valueChanged(kLogging, "600");
  writeAlderConfiguration(controller, pane);
  EXPECT_EQ(host.dialogTexts.back(), "1. The refresh interval is invalid, and it must be in [1,240].");
  EXPECT_TRUE(transport.written.empty());

  pane.valueChanged(kSampling, "30");
  writeAlderConfiguration(controller, pane);
  // With 30 and 600, a single 86-byte frame carries 30 at byte 48. The write also arms the reply
  // timer at 2600, sets two resends and shows progress.
  ASSERT_EQ(transport.written.size(), 1u);
  EXPECT_EQ(transport.written[0].size(), 86u);
  EXPECT_EQ(transport.written[0][48], 30);
  EXPECT_EQ(clock.periodOf(TimerId::Reply), 2600);
  EXPECT_EQ(link.resendCount, 2);
  EXPECT_TRUE(host.progressVisible);
}

}  // namespace
}  // namespace ardeno
