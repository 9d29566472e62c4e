#pragma once

#include <cstddef>
#include <memory>

namespace ardeno {

class LinkController;
class PaneModel;
class CPropertiesPane_Larch;

// Fills the link's family row of logger type 4.
void registerLarch(LinkController& link);

// The pane's Write button: asks, checks, sends the configuration; the clock follows its success.
void writeLarchConfiguration(LinkController& link, const CPropertiesPane_Larch& pane);

// The setup pane of type 4 wired to the link.
std::unique_ptr<PaneModel> makeLarchPane(LinkController& link);

}  // namespace ardeno
