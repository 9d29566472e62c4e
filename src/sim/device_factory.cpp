#include "sim/device_model.h"

namespace ardeno::sim {

namespace {

using DeviceMaker = std::unique_ptr<DeviceModel> (*)(const DeviceOptions& options);

struct DeviceRow {
  int loggerType;
  DeviceMaker make;
};

// One row per logger type whose family behaviour the simulator knows.
constexpr DeviceRow kDevices[] = {
    {0, nullptr},
};

}  // namespace

std::unique_ptr<DeviceModel> makeDeviceModel(const DeviceOptions& options) {
  for (const DeviceRow& row : kDevices) {
    if (row.make != nullptr && row.loggerType == options.loggerType) return row.make(options);
  }
  return std::make_unique<DeviceModel>(options);
}

}  // namespace ardeno::sim
