#pragma once

#include <functional>
#include <optional>
#include <string>

#include "families/common/pane_model.h"
#include "link/link_state.h"
#include "link/logger_config.h"
#include "logdata/app_settings.h"

namespace ardeno {

inline constexpr int kBirchPaneId = 243;

// Item ids of the concentration loggers' pane.
namespace birch_item {
inline constexpr int kName = 106;
inline constexpr int kType = 107;
inline constexpr int kModel = 108;
inline constexpr int kSerial = 109;
inline constexpr int kFirmware = 110;
inline constexpr int kSampling = 113;
inline constexpr int kLogging = 114;
inline constexpr int kLogs = 121;
inline constexpr int kTotal = 122;
inline constexpr int kHigh[4] = {126, 129, 148, 149};
inline constexpr int kLow[4] = {127, 130, 147, 150};
inline constexpr int kOffset[4] = {151, 152, 153, 154};
}  // namespace birch_item

struct BirchPaneActions {
  std::function<void()> readConfiguration;
  std::function<void()> writeConfiguration;
};

// The setup pane of logger type 19: identity, intervals, storage, the alarm limits of the
// 101-byte record and up to four offsets whose number format depends on the model code.
class CPropertiesPane_Birch : public PaneModel {
 public:
  CPropertiesPane_Birch(LoggerConfig& config, const AppSettings& settings, const LinkState& link,
                        BirchPaneActions actions = {});
  void setActions(BirchPaneActions actions) { actions_ = std::move(actions); }

  int paneId() const override { return kBirchPaneId; }
  std::string title() const override { return "Setup (USB Normal)"; }
  std::vector<PaneButton> buttons() const override;
  void load(bool connected) override;
  void valueChanged(int itemId, const std::string& text) override;
  void pressButton(int buttonId) override;

  // Every rule the configuration breaks, numbered after "Configuration is invalid."; nothing when
  // it may be written.
  std::optional<std::string> validate() const;

 private:
  void fill();
  void declareNumbers();
  // The slot of config.channelOffset that offset item i edits.
  std::size_t offsetSlot(int item) const;

  LoggerConfig& config_;
  const AppSettings& settings_;
  const LinkState& link_;
  BirchPaneActions actions_;
};

}  // namespace ardeno
