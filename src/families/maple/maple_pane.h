#pragma once

#include <functional>
#include <optional>
#include <string>

#include "families/common/pane_model.h"
#include "link/link_state.h"
#include "link/logger_config.h"
#include "logdata/app_settings.h"
#include "logdata/logger_identity.h"

namespace ardeno {

inline constexpr int kMaplePaneId = 167;

// Item ids of the setup pane of logger types 5 and 6 (the pane of type 18 uses the same ids).
namespace maple_item {
inline constexpr int kName = 106;
inline constexpr int kType = 107;
inline constexpr int kModel = 108;
inline constexpr int kSerial = 109;
inline constexpr int kSampling = 113;
inline constexpr int kLogging = 114;
inline constexpr int kLogs = 121;
inline constexpr int kTotal = 122;
inline constexpr int kTemperatureType = 165;
inline constexpr int kOffset[2] = {151, 152};
}  // namespace maple_item

// What the buttons of the panes of types 5, 6 and 18 do; the family module supplies them so that
// the panes stay models.
struct MaplePaneActions {
  std::function<void()> readConfiguration;
  std::function<void()> writeConfiguration;
  std::function<void()> syncTime;
};

// Read, Write and Sync Time with the tool tips these panes share.
std::vector<PaneButton> mapleButtons();

// Runs a button's action while the realtime mode is off.
void pressMapleButton(const MaplePaneActions& actions, const LinkState& link, int buttonId);

// The edits the panes of types 5, 6 and 18 share: name, serial number (taken only when it is
// exactly 10 characters long; the item then shows the stored one again) and the two intervals.
// False for any other item.
bool applySharedEdit(PaneModel& pane, int itemId, const std::string& text, LoggerConfig& config,
                     LoggerIdentity& identity);

// The setup pane of logger types 5 and 6 as a model.
class CPropertiesPane_Maple : public PaneModel {
 public:
  CPropertiesPane_Maple(LoggerConfig& config, LoggerIdentity& identity, const AppSettings& settings,
                        const LinkState& link, MaplePaneActions actions = {});

  int paneId() const override { return kMaplePaneId; }
  std::string title() const override { return "Linden Data Logger Setup"; }
  std::vector<PaneButton> buttons() const override { return mapleButtons(); }
  void load(bool connected) override;
  void valueChanged(int itemId, const std::string& text) override;
  void pressButton(int buttonId) override { pressMapleButton(actions_, link_, buttonId); }
  // ardeno-cli: `unit=F|C` edits "Temperature Type"; the JSON adds the unit, the variant and the
  // start the logger's record carries.
  std::vector<PaneSettingKey> familyKeys() const override { return {{"unit", maple_item::kTemperatureType}}; }
  std::vector<std::pair<std::string, long long>> familySettings() const override;

  // The checks of the logger's write variant on the intervals as the user entered them (before
  // the sampling interval is cut to the 8 bits the logger stores).
  std::optional<std::string> validate() const;

 private:
  void build();
  void fill();

  LoggerConfig& config_;
  LoggerIdentity& identity_;
  const AppSettings& settings_;
  const LinkState& link_;
  MaplePaneActions actions_;
};

}  // namespace ardeno
