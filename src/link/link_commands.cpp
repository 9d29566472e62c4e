// The user's commands, dispatched to the family row of the connected logger's type.

#include "link/link_controller.h"

#include "link/controller_support.h"
#include "link/frame_codec.h"
#include "link/link_texts.h"
#include "link/log_logger_name.h"
#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"

namespace ardeno {

namespace {

// Models whose Delete asks one question instead of offering the Auto/Manu choice.
constexpr int kDeleteAllModels[] = {40, 32, 41, 50, 51, 53};

}  // namespace

// Maps a logger type to its setup pane id; types 7 and 8 share kYewPane, and any type not listed
// (1 and 12 among them) gets 4001.
int setupPaneOf(int loggerType) {
  switch (loggerType) {
    case 2:
    case 3:
      return 164;
    case 4:
      return 173;
    case 5:
    case 6:
      return 167;
    case 7:
    case 8:
      return kYewPane;
    case 16:
      return 197;
    case 17:
      return 205;
    case 18:
      return 4002;
    case 19:
      return 243;
    case 21:
      return 244;
    default:
      return 4001;
  }
}

// Does nothing while unconnected. Sends 'S', then sets expectedReply to 'T' (0x54) and arms the
// 2600 ms reply timer with two re-sends before the progress text appears.
void LinkController::readConfiguration() {
  if (!link_.connected) return;
  buildCommandFrame(link_, cmd::kReadConfig);
  sendFrame();
  link_.expectedReply = replyCodeOf(cmd::kReadConfig);
  armReplyTimeout(kConfigReplyTimeoutMs, 2);
  host_.showProgress(text::kReadProperties);
}

// The families that route Download and Delete themselves; type 8 uses the handlers of type 7.
// Every other type goes through the packet-protocol commands.
FamilyHooks* LinkController::ownRoutingFamily(int type) {
  // Type 8 is routed to row 7, so row 8's own download and delete hooks are never consulted here.
  switch (type) {
    case 7:
    case 8:
      return &family(7);
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 12:
    case 16:
    case 17:
    case 18:
    case 19:
    case 21:
      return &family(type);
    default:
      return nullptr;
  }
}

void LinkController::startLoggerLog() {
  ardeno::startLoggerLog(data_, config_.identity, settings_.customUnitText);
  // A non-empty result is a warning about the logger name taken into the log and is shown to the
  // user.
  const std::string lostInName = takeLoggerNameIntoLog(data_, config_);
  if (!lostInName.empty()) host_.showMessage(lostInName, MessageIcon::Warning);
  host_.redrawChart(ChartTitle::FileName);
}

void LinkController::download() {
  // Counters are reset and the log started before any hook runs, so a type 1 user who picks Exit
  // still gets an emptied data set with the logger's identity.
  link_.receivedTotal = 0;
  link_.downloadIncomplete = false;
  startLoggerLog();
  const int type = link_.loggerType;
  LinkAction action = nullptr;
  if (const FamilyHooks* own = ownRoutingFamily(type)) {
    action = own->download;
  } else if (type == 1) {
    switch (host_.chooseDownloadMode()) {
      case DownloadMode::Auto:
        action = family(1).download;
        break;
      case DownloadMode::Manual:
        action = family(1).downloadManual;
        break;
      case DownloadMode::Exit:
        break;
    }
  } else {
    // Types 9–11, 13–15 and 20 land here and use row 1's automatic download; a null hook in the
    // chosen row means nothing is sent.
    action = family(1).download;
  }
  if (action != nullptr) action(*this);
}

void LinkController::downloadManual() {
  if (!canDownloadManual()) return;
  link_.receivedTotal = 0;
  link_.downloadIncomplete = false;
  startLoggerLog();
  // The hook is called without a null check, so canDownloadManual must rule out a row whose
  // downloadManual is missing.
  family(link_.loggerType).downloadManual(*this);
}

void LinkController::deleteLogs() {
  LinkAction action = nullptr;
  if (const FamilyHooks* own = ownRoutingFamily(link_.loggerType)) {
    action = own->deleteLogs;
  } else if (isOneOf(link_.modelCode, kDeleteAllModels) || link_.loggerType != 1) {
    // Only type 1 keeps manual logs; other types are asked the plain question, never sent the
    // manual-log delete.
    if (host_.askYesNo(text::kDeleteAllQuestion, text::kDeleteCaption)) action = family(1).deleteLogs;
  } else {
    switch (host_.chooseDeleteMode()) {
      case DeleteMode::Auto:
        action = family(1).deleteLogs;
        break;
      case DeleteMode::Manual:
        action = family(1).deleteManual;
        break;
      case DeleteMode::Cancel:
        break;
    }
  }
  if (action != nullptr) action(*this);
}

void LinkController::offerDeleteAfterWrite() {
  // canDelete is checked when the dialogs have closed, not when the write finished.
  host_.afterDialogsClosed([this] {
    if (canDelete()) deleteLogs();
  });
}

void LinkController::deleteManual() {
  if (canDeleteManual()) family(link_.loggerType).deleteManual(*this);
}

void LinkController::property() {
  host_.hideAllPanes();
  if (link_.traceEnabled) host_.showPane(kSerialTracePane);
  const int type = link_.loggerType;
  // A type 7 or 8 row without a property hook ends here with only the panes shown; no
  // configuration read is sent.
  const int row = (type == 8) ? 7 : type;
  host_.showPane(setupPaneOf(type));
  const FamilyHooks* hooks = hooksOrNull(row);
  if (hooks != nullptr && hooks->property != nullptr) {
    hooks->property(*this);
  } else if (type != 7 && type != 8) {
    readConfiguration();
  }
}

void LinkController::setClock() {
  // hooks is dereferenced unguarded, so canSetClock must exclude out-of-range types and rows
  // without setClock.
  const FamilyHooks* hooks = hooksOrNull(link_.loggerType);
  if (canSetClock()) hooks->setClock(*this);
}

void LinkController::startLogging() {
  if (canLogOrStop()) sendWorkState(kWorkStateLog);
}

void LinkController::stopLogging() {
  if (canLogOrStop()) sendWorkState(kWorkStateStop);
}

void LinkController::standby() {
  if (canStandby()) enterStandby();
}

void LinkController::reset() {
  if (canReset()) enterStandby();
}

void LinkController::enterStandby() {
  // The realtime flag is cleared even when no stop hook is set; Standby and Reset differ only in
  // their enabling rule.
  if (link_.realtimeActive && realtime_.stop != nullptr) realtime_.stop(*this);
  link_.realtimeActive = false;
  sendWorkState(kWorkStateIdle);
}

void LinkController::sendWorkState(std::uint8_t state) {
  // Only row 7 carries work-state handling; a missing hook means nothing is sent.
  const FamilyHooks* hooks = hooksOrNull(7);
  if (hooks->sendWorkState != nullptr) hooks->sendWorkState(*this, state);
}

}  // namespace ardeno
