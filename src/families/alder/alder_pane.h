#pragma once

#include <functional>
#include <optional>
#include <string>

#include "families/common/pane_model.h"
#include "link/link_state.h"
#include "link/logger_config.h"
#include "logdata/app_settings.h"

namespace ardeno {

inline constexpr int kAlderPaneId = 4001;

// Item ids of the setup pane of logger types 1, 9 and 12.
namespace alder_item {
inline constexpr int kName = 106;
inline constexpr int kType = 107;
inline constexpr int kModel = 108;
inline constexpr int kSerial = 109;
inline constexpr int kFirmware = 110;
inline constexpr int kSampling = 113;
inline constexpr int kLogging = 114;
inline constexpr int kLogs = 121;
inline constexpr int kTotal = 122;
inline constexpr int kManu = 155;
inline constexpr int kHigh[4] = {126, 129, 148, 149};
inline constexpr int kLow[4] = {127, 130, 147, 150};
inline constexpr int kOffset[8] = {151, 152, 153, 154, 169, 170, 171, 172};
}  // namespace alder_item

inline constexpr const char* kOffsetCategory = "D.Offset";

// The write is refused with the first failing check, numbered as the first entry of the list.
std::optional<std::string> validateIntervals(long samplingInterval, long loggingInterval);

// What the pane's buttons do; the family module supplies them so that the pane stays a model.
struct AlderPaneActions {
  std::function<void()> readConfiguration;
  std::function<void()> writeConfiguration;
};

// The setup pane of logger types 1, 9 and 12 as a model: its items, the rules that hide or lock
// them for the connected logger, and the effect of each edit on the configuration.
class CPropertiesPane_Alder : public PaneModel {
 public:
  CPropertiesPane_Alder(LoggerConfig& config, const AppSettings& settings, const LinkState& link,
                        AlderPaneActions actions = {});
  void setActions(AlderPaneActions actions) { actions_ = std::move(actions); }

  int paneId() const override { return kAlderPaneId; }
  std::string title() const override { return "Setup"; }
  std::vector<PaneButton> buttons() const override;
  void load(bool connected) override;
  void valueChanged(int itemId, const std::string& text) override;
  // Read and Write talk to the logger: they do nothing while none is connected or realtime runs.
  void pressButton(int buttonId) override;

  // Checks the intervals as the user entered them (before the sampling interval is cut to the
  // 8 bits the logger stores), so that 300 is refused instead of being written as 44.
  std::optional<std::string> validate() const;

 private:
  void build();
  void fill();
  void declareNumbers();
  void applyLimitVisibility(unsigned channelCount, int modelCode);
  void applyOffsetRules(unsigned channelCount, int modelCode);

  LoggerConfig& config_;
  const AppSettings& settings_;
  const LinkState& link_;
  AlderPaneActions actions_;
};

}  // namespace ardeno
