#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "families/common/pane_model.h"
#include "link/link_state.h"
#include "link/logger_config.h"
#include "logdata/app_settings.h"
#include "logdata/logger_identity.h"

namespace ardeno {

inline constexpr int kHazelPaneId = 164;

// Item ids of the setup pane of logger types 2 and 3 (the shared string-table ids).
namespace hazel_item {
inline constexpr int kName = 106;
inline constexpr int kType = 107;
inline constexpr int kModel = 108;
inline constexpr int kSerial = 109;
inline constexpr int kSampling = 113;
inline constexpr int kLogging = 114;
inline constexpr int kStartMode = 118;
inline constexpr int kDelay = 120;
inline constexpr int kLogs = 121;
inline constexpr int kTotal = 122;
inline constexpr int kTemperatureUnit = 165;
inline constexpr int kStartTime = 249;
inline constexpr int kHigh[2] = {126, 129};
inline constexpr int kLow[2] = {127, 130};
inline constexpr int kOffset[2] = {151, 152};
}  // namespace hazel_item

inline constexpr const char* kButtonToStart = "Button to Start";
inline constexpr const char* kDelayToStart = "Delay to Start";
inline constexpr const char* kTimingToStart = "Timing to Start";

// What the pane's buttons and edits set off; the family module supplies them.
struct HazelPaneActions {
  std::function<void()> readConfiguration;
  std::function<void()> writeConfiguration;
  std::function<void(std::string_view)> showMessage;
};

// The setup pane of logger types 2 and 3 ("Setup (USB Normal)") as a model: start mode with the
// delay and start time it remembers, limits and offsets by channel count, and the fourteen checks
// of a write.
class CPropertiesPane_Hazel : public PaneModel {
 public:
  CPropertiesPane_Hazel(LoggerConfig& config, LoggerIdentity& identity, const AppSettings& settings,
                        const LinkState& link);
  void setActions(HazelPaneActions actions) { actions_ = std::move(actions); }

  int paneId() const override { return kHazelPaneId; }
  std::string title() const override { return "Setup (USB Normal)"; }
  std::vector<PaneButton> buttons() const override;
  void load(bool connected) override;
  void valueChanged(int itemId, const std::string& text) override;
  void pressButton(int buttonId) override;
  std::vector<PaneSettingKey> familyKeys() const override;
  std::vector<std::pair<std::string, long long>> familySettings() const override;

  // Runs every check of a write against the configuration, the intervals as the user entered them
  // and the time of day `now`; the collected, numbered text, or nothing when all pass.
  std::optional<std::string> validate(const std::tm& now) const;

 private:
  void build();
  void fill();
  void declareNumbers();
  void showStartMode(std::uint8_t mode);

  LoggerConfig& config_;
  LoggerIdentity& identity_;
  const AppSettings& settings_;
  const LinkState& link_;
  HazelPaneActions actions_;
  std::int32_t rememberedDelay_ = 0;
  std::int32_t rememberedStartTime_ = 0;
};

}  // namespace ardeno
