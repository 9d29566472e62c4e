#include "families/family_registry.h"

#include "families/alder/alder_family.h"
#include "families/aspen/aspen_family.h"
#include "families/birch/birch_family.h"
#include "families/common/realtime_reading.h"
#include "families/hazel/hazel_family.h"
#include "families/larch/larch_family.h"
#include "families/maple/maple_family.h"
#include "families/rowan/rowan_family.h"
#include "families/spruce_t2/spruce_t2_family.h"
#include "families/spruce_t8/spruce_t8_family.h"
#include "families/yew/yew_family.h"
#include "link/link_controller.h"
#include "link/realtime.h"

namespace ardeno {

void registerFamilies(LinkController& link) {
  // One line per family.
  registerAlder(link);
  registerMaple(link);
  registerAspen(link);
  registerHazel(link);
  registerLarch(link);
  registerSpruceT8(link);
  registerSpruceT2(link);
  registerBirch(link);
  registerYew(link);
  registerRowan(link);
  // Realtime readings of every family are saved as logs at Stop and at a day change.
  useRealtime(link, &saveRealtimeLog);
}

}  // namespace ardeno
