#pragma once

#include <memory>

namespace ardeno {

class LinkController;
class PaneModel;

// The setup pane model of a pane id, wired to the link: its Read, Write and Sync Time buttons run
// the family's requests. nullptr for a pane id that no built family has. The desktop program shows
// it in the property grid; ardeno-cli reads and edits the configuration through it. Each family
// adds one row to setup_panes.cpp.
std::unique_ptr<PaneModel> makeSetupPane(int paneId, LinkController& link);

}  // namespace ardeno
