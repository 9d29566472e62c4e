#pragma once

#include "families/yew/yew_pane.h"

namespace ardeno {

inline constexpr int kRowanPaneId = 244;
// The channel setup of type 21 lives in a pane of its own; a channel-setup reply reloads it.
inline constexpr int kChannelSetupPaneId = 245;

// The setup pane of logger type 21: the pane of type 7 with offsets CH1..CH4 only, no extra
// setting, and a Sync Time button.
class CPropertiesPane_Rowan : public CPropertiesPane_Yew {
 public:
  CPropertiesPane_Rowan(LoggerConfig& config, const AppSettings& settings, const LinkState& link,
                        YewPaneActions actions);

  int paneId() const override { return kRowanPaneId; }
  std::string title() const override { return "Setup (USB Normal)"; }
  std::vector<PaneButton> buttons() const override;

 protected:
  void applyOffsetVisibility(unsigned channels, int model) override;
  yew::Variant blockVariant() const override;
};

}  // namespace ardeno
