// The controller's family table and the frames it sends. Its other jobs have files of their own:
// the connect search (link_connect_search.cpp), the routing of blocks and timer expiries
// (link_routing.cpp), the command dispatch by logger type (link_commands.cpp) and the enabling
// rules (link_enabling_rules.cpp).

#include "link/link_controller.h"

#include "link/port_discovery.h"

namespace ardeno {

LinkController::LinkController(LinkState& link, LoggerConfig& config, LogDataSet& data, AppSettings& settings,
                               Transport& transport, Timers& timers, Host& host)
    : link_(link),
      config_(config),
      data_(data),
      settings_(settings),
      transport_(transport),
      timers_(timers),
      host_(host),
      rows_(kMaxLoggerType + 1),
      portLister_([] { return discoverPorts(); }) {
  transport_.setListener(this);
  timers_.setHandler([this](TimerId id) { onTimer(id); });
}

LinkController::~LinkController() {
  transport_.setListener(nullptr);
  timers_.setHandler(nullptr);
}

FamilyHooks& LinkController::family(int loggerType) {
  if (loggerType < kMinLoggerType || loggerType > kMaxLoggerType) {
    scratch_ = {};
    return scratch_;
  }
  return rows_[static_cast<std::size_t>(loggerType)];
}

FamilyHooks* LinkController::hooksOrNull(int row) {
  if (row < kMinLoggerType || row > kMaxLoggerType) return nullptr;
  return &rows_[static_cast<std::size_t>(row)];
}

// ---- Frames ------------------------------------------------------------------------------------

void LinkController::sendFrame() {
  const std::span<const std::uint8_t> frame(link_.txBuffer.data(), link_.txLength);
  transport_.write(frame);
  if (link_.traceEnabled) host_.traceFrame(frame, true);
}

}  // namespace ardeno
