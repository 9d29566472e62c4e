/*
 * Checks the Rowan setup pane on its own, without any exchange with a logger: its id, title,
 * items, buttons and tool tips, which offset rows are visible for each model and channel count,
 * and that the E.Offset category is hidden when showOffset is 0. RowanPaneFixture marks the link
 * as connected with logger type 21, fills eight offsets and loads the pane twice. Its button
 * actions only record which button was pressed, so the tests can see which presses reached an
 * action.
 */
#include "families/rowan/rowan_pane.h"

#include <gtest/gtest.h>

#include <vector>

namespace ardeno {
namespace {

using namespace yew_item;

struct RowanPaneFixture {
  LoggerConfig config;
  AppSettings settings;
  LinkState link;
  std::vector<int> pressed;
  CPropertiesPane_Rowan pane{
      config, settings, link,
      YewPaneActions{[this] { pressed.push_back(kButtonRead); }, [this] { pressed.push_back(kButtonWrite); },
                     [this] { pressed.push_back(kButtonSyncTime); }}};

  RowanPaneFixture(int model, unsigned channels, int showOffset = 1) {
    link.connected = true;
    link.loggerType = 21;
    settings.showOffset = showOffset;
    config.identity.modelCode = static_cast<std::uint16_t>(model);
    config.identity.channelCount = channels;
    config.channelOffset = {0.5f, -0.3f, 1.2f, 0.7f, 1.5f, 0, 0, 0};
    pane.load(false);
    pane.load(true);
  }
  // One entry for each of the CH1 to CH4 offset rows, true when the row is not hidden; findItem is
  // dereferenced, so all four rows must exist.
  std::vector<bool> offsetsShown() const {
    std::vector<bool> out;
    for (int i = 0; i < 4; ++i) out.push_back(!pane.findItem(kOffset[i])->hidden);
    return out;
  }
};

TEST(RowanPane, TheYewPaneWithFourOffsetsAndSyncTime) {
  RowanPaneFixture f(21, 3);
  EXPECT_EQ(f.pane.paneId(), 244);
  EXPECT_EQ(f.pane.title(), "Setup (USB Normal)");
  for (int id : {kOffset[4], kOffset[5], kOffset[6], kOffset[7], kExtraSetting})
    EXPECT_EQ(f.pane.findItem(id), nullptr) << id;
  EXPECT_EQ(f.pane.value(kOffset[3]), "0.7");
  std::vector<int> buttons;
  std::vector<std::string> toolTips;
  for (const PaneButton& b : f.pane.buttons()) {
    buttons.push_back(b.id);
    toolTips.push_back(b.toolTip);
  }
  EXPECT_EQ(buttons, (std::vector<int>{kButtonRead, kButtonWrite, kButtonSyncTime}));
  // The tool tips of the other setup panes: the Write sets the clock too, as theirs does.
  EXPECT_EQ(toolTips, (std::vector<std::string>{"Get setup information from logger.",
                                                "Synchronize setup information and PC time to logger.",
                                                "Synchronize PC time to logger."}));
  // Each button's action runs once, in button order.
  for (int id : buttons) f.pane.pressButton(id);
  EXPECT_EQ(f.pressed, buttons);
  // The buttons talk to the logger: none while realtime runs.
  f.link.realtimeActive = true;
  f.pane.pressButton(kButtonSyncTime);
  EXPECT_EQ(f.pressed.size(), 3u);
}

TEST(RowanPane, OffsetsShownByChannelCountAndModel) {
  struct Case {
    int model;
    unsigned channels;
    std::vector<bool> shown;  // CH1..CH4
  };
  // For model 21 the number of rows shown follows the channel count up to two. Models 66 and 8
  // show three rows for three channels, and model 69 shows four of four but only two of three.
  const Case cases[] = {
      {21, 1, {true, false, false, false}}, {21, 2, {true, true, false, false}},
      {66, 3, {true, true, true, false}},   {8, 3, {true, true, true, false}},
      {69, 4, {true, true, true, true}},    {21, 3, {true, true, false, false}},
      {69, 3, {true, true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.model) + "/" + std::to_string(c.channels));
    RowanPaneFixture f(c.model, c.channels);
    EXPECT_EQ(f.offsetsShown(), c.shown);
  }
  // With showOffset 0, the E.Offset category is hidden and every other category stays visible.
  RowanPaneFixture hidden(21, 3, 0);
  for (const PaneCategory& c : hidden.pane.categories())
    EXPECT_EQ(c.hidden, c.caption == "E.Offset") << c.caption;
}

}  // namespace
}  // namespace ardeno
