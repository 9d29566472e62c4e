#include "families/family_registry.h"

#include "families/alder/alder_family.h"
#include "families/aspen/aspen_family.h"
#include "families/maple/maple_family.h"
#include "link/link_controller.h"

namespace ardeno {

void registerFamilies(LinkController& link) {
  // One line per family.
  registerAlder(link);
  registerMaple(link);
  registerAspen(link);
}

}  // namespace ardeno
