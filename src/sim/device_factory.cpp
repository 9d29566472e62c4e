/*
 * Chooses the device model for a simulated logger by its logger type. A fixed table pairs each
 * known type with a maker function, and makeDeviceModel scans it in order, calling the first maker
 * whose type matches with the full options. Any type without a row gets the plain DeviceModel.
 */
#include "sim/alder_device.h"
#include "sim/aspen_device.h"
#include "sim/birch_device.h"
#include "sim/device_model.h"
#include "sim/hazel_device.h"
#include "sim/larch_device.h"
#include "sim/maple_device.h"
#include "sim/rowan_device.h"
#include "sim/spruce_t2_device.h"
#include "sim/spruce_t8_device.h"
#include "sim/yew_device.h"

namespace ardeno::sim {

namespace {

using DeviceMaker = std::unique_ptr<DeviceModel> (*)(const DeviceOptions& options);

struct DeviceRow {
  int loggerType;
  DeviceMaker make;
};

// One row per logger type whose family behaviour the simulator knows.
constexpr DeviceRow kDevices[] = {
    {1, &makeAlderDevice}, {9, &makeAlderDevice}, {12, &makeAlderDevice},
    {5, &makeMapleDevice}, {6, &makeMapleDevice}, {18, &makeAspenDevice},
    {2, &makeHazelDevice}, {3, &makeHazelDevice}, {4, &makeLarchDevice},
    {17, &makeSpruceT8Device}, {16, &makeSpruceT2Device}, {19, &makeBirchDevice},
    {7, &makeYewDevice}, {21, &makeRowanDevice},
};

}  // namespace

std::unique_ptr<DeviceModel> makeDeviceModel(const DeviceOptions& options) {
  for (const DeviceRow& row : kDevices) {
    // The scan stops at the first match, so a type listed twice would use its earlier row. A row
    // with a null maker is passed over as if it were absent.
    if (row.make != nullptr && row.loggerType == options.loggerType) return row.make(options);
  }
  return std::make_unique<DeviceModel>(options);
}

}  // namespace ardeno::sim
