/*
 * Builds the setup pane model for a pane id. makeSetupPane scans the kPanes table for the first
 * row whose id matches and calls that row's factory. It returns nullptr when no row matches. The
 * Maple and Aspen factories are defined here and share one set of actions; every other factory
 * comes from its family's files. Each action captures the LinkController by reference, so the
 * controller must outlive every pane made from it.
 */
#include "families/setup_panes.h"

#include <functional>
#include <memory>

#include "families/alder/alder_family.h"
#include "families/alder/alder_pane.h"
#include "families/aspen/aspen_family.h"
#include "families/aspen/aspen_pane.h"
#include "families/birch/birch_family.h"
#include "families/birch/birch_pane.h"
#include "families/common/pane_model.h"
#include "families/common/stream_requests.h"
#include "families/hazel/hazel_family.h"
#include "families/hazel/hazel_pane.h"
#include "families/larch/larch_family.h"
#include "families/larch/larch_pane.h"
#include "families/maple/maple_family.h"
#include "families/maple/maple_pane.h"
#include "families/rowan/rowan_family.h"
#include "families/rowan/rowan_pane.h"
#include "families/spruce_t2/spruce_t2_family.h"
#include "families/spruce_t2/spruce_t2_pane.h"
#include "families/spruce_t8/spruce_t8_family.h"
#include "families/spruce_t8/spruce_t8_pane.h"
#include "families/yew/yew_family.h"
#include "families/yew/yew_pane.h"
#include "link/link_controller.h"

namespace ardeno {

namespace {

// The actions are passed in the order Read, Write, Sync Time. Read and Sync Time are the same for
// both families that use this, and only the Write action differs.
MaplePaneActions mapleActions(LinkController& c, std::function<void()> write) {
  return {[&c] { c.readConfiguration(); }, std::move(write), [&c] { requestSetClock(c); }};
}

std::unique_ptr<PaneModel> makeMaplePane(LinkController& c) {
  // The Write button needs the pane it belongs to, which exists only after the actions are made.
  auto self = std::make_shared<CPropertiesPane_Maple*>(nullptr);
  // The Write lambda reads the pane pointer only when it is called. The cell is still null during
  // construction, so the Write action must not run before the assignment below.
  auto pane = std::make_unique<CPropertiesPane_Maple>(
      c.config(), c.config().identity, c.settings(), c.link(),
      mapleActions(c, [&c, self] { writeMapleConfiguration(c, **self); }));
  *self = pane.get();
  return pane;
}

std::unique_ptr<PaneModel> makeAspenPane(LinkController& c) {
  // Aspen's write takes only the controller, so it needs no pointer back to the pane.
  return std::make_unique<CPropertiesPane_Aspen>(c.config(), c.config().identity, c.settings(), c.link(),
                                                 mapleActions(c, [&c] { writeAspenConfiguration(c); }));
}

struct PaneRow {
  int paneId;
  std::unique_ptr<PaneModel> (*make)(LinkController& link);
};

// Lookup returns the first row whose id matches, so each pane id should appear only once. A family
// with no row here cannot get a setup pane.
constexpr PaneRow kPanes[] = {
    {kAlderPaneId, &makeAlderPane}, {kHazelPaneId, &makeHazelPane}, {kLarchPaneId, &makeLarchPane},
    {kMaplePaneId, &makeMaplePane}, {kAspenPaneId, &makeAspenPane},
    {kSpruceT8PaneId, &makeSpruceT8Pane}, {kSpruceT2PaneId, &makeSpruceT2Pane},
    {kBirchPaneId, &makeBirchPane},
    {kYewPaneId, &makeYewPane}, {kRowanPaneId, &makeRowanPane},
};

}  // namespace

std::unique_ptr<PaneModel> makeSetupPane(int paneId, LinkController& link) {
  // A linear scan is enough for a table of ten rows.
  for (const PaneRow& row : kPanes)
    if (row.paneId == paneId) return row.make(link);
  return nullptr;
}

}  // namespace ardeno
