#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "families/common/pane_model.h"
#include "families/yew/yew_records.h"
#include "link/link_state.h"
#include "link/logger_config.h"
#include "logdata/app_settings.h"

namespace ardeno {

inline constexpr int kYewPaneId = 166;

// Item ids of the setup panes of types 7, 8 and 21.
namespace yew_item {
inline constexpr int kName = 106;
inline constexpr int kType = 107;
inline constexpr int kModel = 108;
inline constexpr int kSerial = 109;
inline constexpr int kFirmware = 110;
inline constexpr int kMode = 111;
inline constexpr int kBattery = 112;
inline constexpr int kSampling = 113;
inline constexpr int kLogging = 114;
inline constexpr int kDownMode = 115;
inline constexpr int kStartMode = 118;
inline constexpr int kStopMode = 119;
inline constexpr int kDelayTime = 120;
inline constexpr int kExtraSetting = 248;
inline constexpr int kLogs = 121;
inline constexpr int kTotal = 122;
inline constexpr int kAlarm = 123;
inline constexpr int kLcd = 124;
inline constexpr int kPower = 125;
inline constexpr int kHigh[4] = {126, 129, 148, 149};
inline constexpr int kLow[4] = {127, 130, 147, 150};
inline constexpr int kOffset[8] = {151, 152, 153, 154, 169, 170, 171, 172};
}  // namespace yew_item

// What the pane's buttons do; the family module supplies them so that the pane stays a model.
struct YewPaneActions {
  std::function<void()> readConfiguration;
  std::function<void()> writeConfiguration;
  std::function<void()> syncTime;  // type 21 only
};

// The setup pane of logger types 7 and 8 as a model: the configuration of the work-state loggers,
// the items each model has, and the effect of each edit on the configuration.
class CPropertiesPane_Yew : public PaneModel {
 public:
  CPropertiesPane_Yew(LoggerConfig& config, const AppSettings& settings, const LinkState& link,
                      YewPaneActions actions);

  int paneId() const override { return kYewPaneId; }
  std::string title() const override { return "Data Logger Setup"; }
  std::vector<PaneButton> buttons() const override;
  void load(bool connected) override;
  void valueChanged(int itemId, const std::string& text) override;
  // The buttons talk to the logger: nothing happens while none is connected or realtime runs.
  void pressButton(int buttonId) override;
  std::vector<PaneSettingKey> familyKeys() const override;
  std::vector<std::pair<std::string, long long>> familySettings() const override;
  // The write's rules on the entries as typed: the numbered failures, or nullopt.
  std::optional<std::string> validate() const;

 protected:
  // The pane of type 21 is this pane without CH5..CH8 offsets and item 248.
  CPropertiesPane_Yew(LoggerConfig& config, const AppSettings& settings, const LinkState& link,
                      YewPaneActions actions, bool eightChannels);
  const YewPaneActions& actions() const { return actions_; }
  const LoggerConfig& config() const { return config_; }
  // Hides or shows the offset items for the logger's channel count and model.
  virtual void applyOffsetVisibility(unsigned channels, int model);
  // The channel block the write sends, which sets the width of each limit and offset.
  virtual yew::Variant blockVariant() const;

 private:
  void fill();
  void applyLimitVisibility(unsigned channels, int model);
  void declareNumbers();

  LoggerConfig& config_;
  const AppSettings& settings_;
  const LinkState& link_;
  YewPaneActions actions_;
  bool eightChannels_;
};

}  // namespace ardeno
