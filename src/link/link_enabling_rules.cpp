// Which commands the connected logger's type, the work state and realtime sampling let go.

#include "link/link_controller.h"

#include "link/controller_support.h"

namespace ardeno {

bool LinkController::canConnect() const {
  return !link_.connected && !link_.realtimeActive;
}
bool LinkController::canDisconnect() const {
  return link_.connected && !link_.realtimeActive;
}
bool LinkController::canChoosePort() const {
  return !link_.connected;
}
bool LinkController::canUseSetupPane() const {
  return link_.connected && !link_.realtimeActive;
}

bool LinkController::canDownload() const {
  return link_.connected && !link_.realtimeActive && idleForCommands();
}
bool LinkController::idleForCommands() const {
  // A type-21 logger reports whether it logs, stands by or stops, and no request of this program
  // changes that; it answers downloads, deletes, readings and the clock in every state. Only the
  // program's own realtime state holds its commands back.
  if (link_.loggerType == 21) return link_.workState != kWorkStateRealtime;
  return link_.workState == kWorkStateIdle;
}
// Only type-1 loggers keep manual logs; to other types the MANU command codes mean something else
// (setting the clock, requesting log data), so they are never sent there.
bool LinkController::manualHooks(LinkAction FamilyHooks::*hook) const {
  // Only the types whose loggers keep manual logs fill these hooks: to the others the same command
  // codes mean something else (type 16 sets its clock with the manual-download code).
  const int type = link_.loggerType;
  return link_.connected && !link_.realtimeActive && type >= kMinLoggerType && type <= kMaxLoggerType &&
         rows_[static_cast<std::size_t>(type)].*hook != nullptr;
}
bool LinkController::canDownloadManual() const {
  return manualHooks(&FamilyHooks::downloadManual);
}
bool LinkController::canDelete() const {
  return canDownload();
}
bool LinkController::canDeleteManual() const {
  return manualHooks(&FamilyHooks::deleteManual);
}
bool LinkController::canProperty() const {
  return canDownload();
}

bool LinkController::canSetClock() const {
  const int type = link_.loggerType;
  return canDownload() && type >= kMinLoggerType && type <= kMaxLoggerType &&
         rows_[static_cast<std::size_t>(type)].setClock != nullptr;
}

bool LinkController::canStartRealtime() const {
  constexpr int kNoRealtimeTypes[] = {2, 3, 5, 6, 16, 18};
  return canDownload() && !isOneOf(link_.loggerType, kNoRealtimeTypes) && link_.modelCode != 23 &&
         link_.modelCode != 97;
}
bool LinkController::canStopRealtime() const {
  return link_.connected && link_.workState == kWorkStateRealtime;
}
bool LinkController::canLogOrStop() const {
  return link_.connected && link_.workState == kWorkStateIdle &&
         (link_.loggerType == 7 || link_.loggerType == 8);
}
bool LinkController::canStandby() const {
  return canReset() && link_.workState != kWorkStateIdle;
}
bool LinkController::canReset() const {
  return link_.connected && (link_.loggerType == 7 || link_.loggerType == 8);
}

}  // namespace ardeno
