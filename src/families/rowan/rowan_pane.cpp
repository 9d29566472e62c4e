/*
 * Specialises the type-7 setup pane for type 21. It passes false for the base's extra flag,
 * appends a Sync Time button after the base buttons, takes the channel-block variant from the
 * identity's model code, and shows offset rows CH2..CH4 by channel count and model.
 */
#include "families/rowan/rowan_pane.h"

#include <array>

#include "families/rowan/rowan_records.h"

namespace ardeno {

CPropertiesPane_Rowan::CPropertiesPane_Rowan(LoggerConfig& config, const AppSettings& settings,
                                             const LinkState& link, YewPaneActions actions)
    : CPropertiesPane_Yew(config, settings, link, std::move(actions), false) {}

std::vector<PaneButton> CPropertiesPane_Rowan::buttons() const {
  std::vector<PaneButton> shown = CPropertiesPane_Yew::buttons();
  shown.push_back({kButtonSyncTime, "Synchronize PC time to logger."});
  return shown;
}

yew::Variant CPropertiesPane_Rowan::blockVariant() const {
  return rowan::writeVariant(config().identity.modelCode);
}

// One channel hides CH2..CH4. Three channels with model 66 or 8 show CH2 and CH3. Four channels
// with model 69 show all three rows. Every other combination shows only CH2.
void CPropertiesPane_Rowan::applyOffsetVisibility(unsigned channels, int model) {
  // CH2..CH4 by channel count and model; CH1 stays as created.
  std::array<bool, 3> shown = {true, false, false};
  if (channels == 1) {
    shown = {false, false, false};
  } else if (channels == 3 && (model == 66 || model == 8)) {
    shown = {true, true, false};
  } else if (channels == 4 && model == 69) {
    shown = {true, true, true};
  }
  for (std::size_t i = 0; i < shown.size(); ++i) setHidden(yew_item::kOffset[i + 1], !shown[i]);
}

}  // namespace ardeno
