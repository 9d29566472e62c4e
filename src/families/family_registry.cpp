#include "families/family_registry.h"

#include "link/link_controller.h"

namespace ardeno {

void registerFamilies(LinkController& link) {
  // One line per family, e.g. registerAlder(link);
  static_cast<void>(link);
}

}  // namespace ardeno
