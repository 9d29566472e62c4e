#pragma once

#include <cstddef>
#include <memory>

namespace ardeno {

class LinkController;
class CPropertiesPane_SpruceT8;
class PaneModel;

// Fills the link's family row of logger type 17. Its Download and Delete are those of type 12.
void registerSpruceT8(LinkController& link);

// The pane's Write button: asks, validates, then sends the write of the connected model code.
void writeSpruceT8Configuration(LinkController& link, const CPropertiesPane_SpruceT8& pane);

std::unique_ptr<PaneModel> makeSpruceT8Pane(LinkController& link);

}  // namespace ardeno
