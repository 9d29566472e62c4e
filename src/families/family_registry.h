#pragma once

namespace ardeno {

class LinkController;

// Fills the controller's family table with every family that is built. Each family adds one
// line to family_registry.cpp.
void registerFamilies(LinkController& link);

}  // namespace ardeno
