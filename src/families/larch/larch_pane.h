#pragma once

#include <functional>
#include <optional>
#include <string>

#include "families/common/pane_model.h"
#include "link/link_state.h"
#include "link/logger_config.h"
#include "logdata/logger_identity.h"

namespace ardeno {

inline constexpr int kLarchPaneId = 173;

// Item ids of the setup pane of logger type 4 (the shared string-table ids).
namespace larch_item {
inline constexpr int kName = 106;
inline constexpr int kType = 107;
inline constexpr int kModel = 108;
inline constexpr int kSerial = 109;
inline constexpr int kFirmware = 110;
inline constexpr int kSampling = 113;
inline constexpr int kLogging = 114;
inline constexpr int kStartMode = 118;
inline constexpr int kDelay = 120;
inline constexpr int kLogs = 121;
inline constexpr int kTotal = 122;
inline constexpr int kOffset = 151;
inline constexpr int kTemperatureUnit = 165;
inline constexpr int kFireRate = 174;
}  // namespace larch_item

struct LarchPaneActions {
  std::function<void()> readConfiguration;
  std::function<void()> writeConfiguration;
};

// The setup pane of the infrared logger, type 4 ("IR Data Logger Setup"), as a model.
class CPropertiesPane_Larch : public PaneModel {
 public:
  CPropertiesPane_Larch(LoggerConfig& config, LoggerIdentity& identity, const LinkState& link);
  void setActions(LarchPaneActions actions) { actions_ = std::move(actions); }

  int paneId() const override { return kLarchPaneId; }
  std::string title() const override { return "IR Data Logger Setup"; }
  std::vector<PaneButton> buttons() const override;
  void load(bool connected) override;
  void valueChanged(int itemId, const std::string& text) override;
  void pressButton(int buttonId) override;
  std::vector<PaneSettingKey> familyKeys() const override;
  std::vector<std::pair<std::string, long long>> familySettings() const override;

  // The first failing check of a write, as the message shows it; nothing when all pass. The
  // intervals and the fire rate are judged as entered, before they are cut to 8 bits.
  std::optional<std::string> validate() const;

 private:
  void fill();

  LoggerConfig& config_;
  LoggerIdentity& identity_;
  const LinkState& link_;
  LarchPaneActions actions_;
};

}  // namespace ardeno
