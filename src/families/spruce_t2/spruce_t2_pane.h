#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "families/common/pane_model.h"
#include "link/link_state.h"
#include "link/logger_config.h"
#include "logdata/app_settings.h"

namespace ardeno {

inline constexpr int kSpruceT2PaneId = 197;

// Item ids of the 2-channel temperature pane.
namespace spruce_t2_item {
inline constexpr int kName = 106;
inline constexpr int kType = 107;
inline constexpr int kModel = 108;
inline constexpr int kSerial = 109;
inline constexpr int kSampling = 113;
inline constexpr int kLogging = 114;
inline constexpr int kLogs = 121;
inline constexpr int kTotal = 122;
inline constexpr int kTemperatureType = 165;
inline constexpr int kStartMode = 118;
inline constexpr int kDelay = 120;
inline constexpr int kOffset[2] = {151, 152};
inline constexpr int kChannelName[2] = {176, 177};
}  // namespace spruce_t2_item

struct SpruceT2PaneActions {
  std::function<void()> readConfiguration;
  std::function<void()> writeConfiguration;
  std::function<void()> syncTime;
  std::function<void(std::string_view)> showError;
};

// The setup pane of logger type 16. The serial number item, unlocked by the management password,
// renames the logger: its first 10 characters become the address of later requests.
class CPropertiesPane_SpruceT2 : public PaneModel {
 public:
  CPropertiesPane_SpruceT2(LoggerConfig& config, const AppSettings& settings, LinkState& link,
                           SpruceT2PaneActions actions = {});
  void setActions(SpruceT2PaneActions actions) { actions_ = std::move(actions); }

  int paneId() const override { return kSpruceT2PaneId; }
  std::string title() const override { return "Setup (Spruce-T2)"; }
  std::vector<PaneButton> buttons() const override;
  void load(bool connected) override;
  void valueChanged(int itemId, const std::string& text) override;
  void pressButton(int buttonId) override;
  std::vector<PaneSettingKey> familyKeys() const override;
  std::vector<std::pair<std::string, long long>> familySettings() const override;

  // The first rule the configuration breaks, after "Configuration is invalid."; nothing when it
  // may be written.
  std::optional<std::string> validate() const;

 private:
  void fill();

  LoggerConfig& config_;
  const AppSettings& settings_;
  LinkState& link_;
  SpruceT2PaneActions actions_;
};

}  // namespace ardeno
