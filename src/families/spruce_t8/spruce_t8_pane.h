#pragma once

#include <functional>
#include <optional>
#include <string>

#include "families/common/pane_model.h"
#include "link/link_state.h"
#include "link/logger_config.h"
#include "logdata/app_settings.h"

namespace ardeno {

inline constexpr int kSpruceT8PaneId = 205;

// Item ids of the 8-channel thermocouple pane.
namespace spruce_t8_item {
inline constexpr int kName = 106;
inline constexpr int kSerial = 109;
inline constexpr int kType = 107;
inline constexpr int kModel = 108;
inline constexpr int kFirmware = 110;
inline constexpr int kTemperatureType = 165;
inline constexpr int kSampling = 113;
inline constexpr int kLogging = 114;
inline constexpr int kLogs = 121;
inline constexpr int kTotal = 122;
inline constexpr int kOffset[8] = {151, 152, 153, 154, 169, 170, 171, 172};
inline constexpr int kChannelName[8] = {176, 177, 178, 179, 180, 181, 182, 183};
}  // namespace spruce_t8_item

struct SpruceT8PaneActions {
  std::function<void()> readConfiguration;
  std::function<void()> writeConfiguration;
};

// The setup pane of logger type 17: identity, intervals, storage, the eight offsets and, for model
// codes 80 and 81, the eight channel names; model code 81 also chooses its temperature unit.
class CPropertiesPane_SpruceT8 : public PaneModel {
 public:
  CPropertiesPane_SpruceT8(LoggerConfig& config, const AppSettings& settings, const LinkState& link,
                           SpruceT8PaneActions actions = {});
  void setActions(SpruceT8PaneActions actions) { actions_ = std::move(actions); }

  int paneId() const override { return kSpruceT8PaneId; }
  std::string title() const override { return "Setup (Juniper)"; }
  std::vector<PaneButton> buttons() const override;
  void load(bool connected) override;
  void valueChanged(int itemId, const std::string& text) override;
  void pressButton(int buttonId) override;
  std::vector<PaneSettingKey> familyKeys() const override;
  std::vector<std::pair<std::string, long long>> familySettings() const override;

  // The first rule the configuration breaks for the connected model code, after "Configuration is
  // invalid."; nothing when it may be written.
  std::optional<std::string> validate() const;

 private:
  void fill();

  LoggerConfig& config_;
  const AppSettings& settings_;
  const LinkState& link_;
  SpruceT8PaneActions actions_;
};

}  // namespace ardeno
