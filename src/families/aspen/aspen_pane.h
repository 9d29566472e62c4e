#pragma once

#include <string>

#include "families/common/pane_model.h"
#include "families/maple/maple_pane.h"
#include "link/link_state.h"
#include "link/logger_config.h"
#include "logdata/app_settings.h"
#include "logdata/logger_identity.h"

namespace ardeno {

inline constexpr int kAspenPaneId = 4002;

// The setup pane of logger type 18 as a model; its items use the ids of the type-5/6 pane and its
// buttons are the same three.
class CPropertiesPane_Aspen : public PaneModel {
 public:
  CPropertiesPane_Aspen(LoggerConfig& config, LoggerIdentity& identity, const AppSettings& settings,
                        const LinkState& link, MaplePaneActions actions = {});

  int paneId() const override { return kAspenPaneId; }
  std::string title() const override { return "Setup (Aspen V1.0)"; }
  std::vector<PaneButton> buttons() const override { return mapleButtons(); }
  void load(bool connected) override;
  void valueChanged(int itemId, const std::string& text) override;
  void pressButton(int buttonId) override { pressMapleButton(actions_, link_, buttonId); }

 private:
  void fill();

  LoggerConfig& config_;
  LoggerIdentity& identity_;
  const AppSettings& settings_;
  const LinkState& link_;
  MaplePaneActions actions_;
};

}  // namespace ardeno
