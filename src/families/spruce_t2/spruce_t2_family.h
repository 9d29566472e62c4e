#pragma once

#include <cstddef>
#include <memory>

namespace ardeno {

class LinkController;
class CPropertiesPane_SpruceT2;
class PaneModel;

// Fills the link's family row of logger type 16.
void registerSpruceT2(LinkController& link);

// The pane's Write button: asks, validates, then sends the configuration (it carries no clock).
void writeSpruceT2Configuration(LinkController& link, const CPropertiesPane_SpruceT2& pane);

std::unique_ptr<PaneModel> makeSpruceT2Pane(LinkController& link);

}  // namespace ardeno
