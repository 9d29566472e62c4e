#pragma once

#include <cstddef>
#include <memory>

namespace ardeno {

class LinkController;
class PaneModel;
class CPropertiesPane_Hazel;

// Fills the link's family rows of logger types 2 and 3.
void registerHazel(LinkController& link);

// The pane's Write button: asks, runs the fourteen checks, then sends the configuration. On type 2
// the sampling interval and the clock follow on their own.
void writeHazelConfiguration(LinkController& link, const CPropertiesPane_Hazel& pane);

// The setup pane of types 2 and 3 wired to the link.
std::unique_ptr<PaneModel> makeHazelPane(LinkController& link);

}  // namespace ardeno
