#pragma once

#include <cstddef>
#include <memory>

namespace ardeno {

class LinkController;
class CPropertiesPane_Birch;
class PaneModel;

// Fills the link's family row of logger type 19.
void registerBirch(LinkController& link);

// The pane's Write button: asks, validates, then sends the configuration with the computer's clock.
void writeBirchConfiguration(LinkController& link, const CPropertiesPane_Birch& pane);

std::unique_ptr<PaneModel> makeBirchPane(LinkController& link);

}  // namespace ardeno
