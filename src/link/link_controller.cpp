#include "link/link_controller.h"

#include <algorithm>
#include <cstdio>

#include "link/frame_codec.h"
#include "link/link_texts.h"
#include "link/log_logger_name.h"
#include "link/model_catalogue.h"
#include "link/port_discovery.h"
#include "link/service/service_replies.h"
#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"
#include "logdata/logger_identity.h"

namespace ardeno {

namespace {

constexpr std::size_t kMinIdentifyBlock = 20;
constexpr std::size_t kMinReplyBlock = 10;
constexpr std::uint8_t kIdentifyReply = 0x52;
constexpr std::uint8_t kLoggerReady = 1;
constexpr int kFirstSearchRate = 19200;
// The rates timer 2 falls back to, in order, when the identify request got no usable reply.
constexpr int kRetryRates[] = {19200, 38400, 115200, 9600, 57600};
// Models of other types whose download ends in the stream decoder of type 7.
constexpr int kStreamModels[] = {57, 70, 71, 72, 77, 129};
constexpr int kType19StreamModels[] = {70, 71, 72};
// Models whose Delete asks one question instead of offering the Auto/Manu choice.
constexpr int kDeleteAllModels[] = {40, 32, 41, 50, 51, 53};

template <typename... Args>
std::string format(const char* pattern, Args... args) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, pattern, args...);
  return buffer;
}

template <typename Range, typename T>
bool contains(const Range& range, T value) {
  return std::find(std::begin(range), std::end(range), value) != std::end(range);
}

// Limits above 200 stand for negative values in the first channel's bytes.
std::int32_t channel1Limit(std::uint8_t byte) {
  return byte > 200 ? byte - 256 : byte;
}

}  // namespace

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

void LinkController::onBlock(std::span<const std::uint8_t> block) {
  const std::size_t count = std::min(block.size(), link_.rxBuffer.size());
  std::copy_n(block.begin(), count, link_.rxBuffer.begin());
  link_.rxCount = count;
  onReceive(count);
}

void LinkController::onPortError() {
  // Before identification a failing port is a missing reply: the connect time-out moves on.
  if (link_.connected) {
    onPortLost();
  } else {
    transport_.requestStop();
  }
}

void LinkController::stopPendingRequest() {
  timers_.stop(TimerId::Reply);
  timers_.stop(TimerId::Download);
  link_.expectedReply = 0;
  host_.hideProgress();
}

void LinkController::onPortLost() {
  const bool downloading = timers_.isRunning(TimerId::Download);
  transport_.requestStop();
  link_.connected = false;
  // The pending request can no longer be answered; left armed, its time-out would start a
  // connect search on a port that is gone and follow the unplugged message with a second one.
  stopPendingRequest();
  // A download still ends and releases the message dialog. What arrived is handled as if the
  // logger had stopped sending; when nothing did, there is nothing to decode, and a logger that
  // was pulled out is not an empty logger.
  if (downloading && link_.receivedTotal == 0) {
    link_.downloadIncomplete = true;
    link_.progressText = text::kDownloadLinkLost;
    host_.updateMessageDialog(link_.progressText, true);
  } else if (downloading) {
    finishDownloadByType();
  }
  if (link_.realtimeActive && realtime_.stop != nullptr) realtime_.stop(*this);
  host_.showMessage(text::kCableUnplugged, MessageIcon::Error);
}

bool LinkController::downloadRuns() const {
  return timers_.isRunning(TimerId::Download) || link_.expectedReply == replyCodeOf(cmd::kDownload);
}

void LinkController::onReceive(std::size_t count) {
  if (link_.traceEnabled)
    host_.traceFrame(std::span<const std::uint8_t>(link_.rxBuffer.data(), count), false);
  // Replies sent back to back (a late or repeated answer and the awaited one, or two answers
  // without a pause) arrive as one block. Outside a download, whose handlers frame their own
  // bytes, each whole frame is handled on its own; the same frame twice is one answer sent twice.
  if (!downloadRuns() && count <= link_.rxBuffer.size()) {
    const std::vector<std::uint8_t> block(link_.rxBuffer.begin(),
                                          link_.rxBuffer.begin() + static_cast<std::ptrdiff_t>(count));
    if (link_.realtimeActive) link_.realtimeAnswerArrived = true;
    auto frames = framesOfBlock(block);
    // While sampling in realtime only short answers come; noise around them is dropped as a
    // download drops stray bytes between its packages.
    if (link_.realtimeActive && frames.size() == 1) {
      auto checked = checkedFramesIn(block);
      if (!checked.empty()) frames = std::move(checked);
    }
    if (frames.size() > 1 || frames.front().size() != count) {
      handleFrames(frames);
      return;
    }
  }
  handleBlock(count);
}

void LinkController::handleFrames(const std::vector<std::span<const std::uint8_t>>& frames) {
  std::span<const std::uint8_t> previous;
  for (const std::span<const std::uint8_t> frame : frames) {
    if (std::equal(frame.begin(), frame.end(), previous.begin(), previous.end())) continue;
    previous = frame;
    std::copy(frame.begin(), frame.end(), link_.rxBuffer.begin());
    link_.rxCount = frame.size();
    handleBlock(frame.size());
  }
}

void LinkController::handleBlock(std::size_t count) {
  if (!link_.connected) {
    identify(count);
    return;
  }
  // Port errors arrive through onPortError(), so every block here is data, whatever its length.
  // A short block is ignored unless a download runs, where it may be the end of a longer reply.
  if (count < kMinReplyBlock && !downloadRuns()) return;
  // The replies to the service dialogs' requests are alike for every family that has them.
  const std::uint8_t code = link_.rxBuffer[kCommandOffset];
  if (link_.expectedReply == code && routesToServiceReply(link_.loggerType, code) &&
      onServiceReply(*this, count))
    return;
  switch (link_.loggerType) {
    case 8:
    case 10:
    case 13:
      return;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
    case 12:
    case 16:
    case 17:
    case 18:
    case 19:
    case 21: {
      const FamilyHooks* hooks = hooksOrNull(link_.loggerType);
      if (hooks->onReply != nullptr) hooks->onReply(*this, count);
      return;
    }
    default:
      host_.showMessage(text::kUnknownLoggerType, MessageIcon::Error);
      return;
  }
}

void LinkController::readConfiguration() {
  if (!link_.connected) return;
  buildCommandFrame(link_, cmd::kReadConfig);
  sendFrame();
  link_.expectedReply = replyCodeOf(cmd::kReadConfig);
  armReplyTimeout(kConfigReplyTimeoutMs, 2);
  host_.showProgress(text::kReadProperties);
}

// ---- Identification ------------------------------------------------------------------------------

bool LinkController::identify(std::size_t count) {
  if (count < kMinIdentifyBlock) {
    transport_.requestStop();
    return false;
  }
  if (!checkReply(link_)) {
    timers_.stop(TimerId::Reply);
    host_.hideProgress();
    transport_.requestStop();
    host_.showMessage(text::kCrcInvalid, MessageIcon::Error);
    return false;
  }
  const int typeByLength = loggerTypeByLength(count);
  if (typeByLength == 0) {
    host_.showMessage(text::kConnectFailed, MessageIcon::Error);
    transport_.requestStop();
    return false;
  }
  link_.loggerType = typeByLength;
  link_.identifyLength = static_cast<int>(count);
  const std::span<const std::uint8_t> reply(link_.rxBuffer.data(), count);
  if (reply[kCommandOffset] == kIdentifyReply) {
    timers_.stop(TimerId::Reply);
    host_.hideProgress();
    if (reply[kParameterOffset] != kLoggerReady) {
      transport_.requestStop();
      return false;
    }
    applyIdentity(reply);
  }
  if (count == kIdentifyLengthWithLimits) {
    config_.highLimit[0] = channel1Limit(reply[42]);
    config_.lowLimit[0] = channel1Limit(reply[43]);
    config_.highLimit[1] = static_cast<std::int8_t>(reply[44]);
    config_.lowLimit[1] = static_cast<std::int8_t>(reply[45]);
  }
  // The channel texts and shown flags of the data set follow the logger when a log is read from
  // it (startLoggerLog); until then the data set may still be a file the user has open.
  link_.configuredPortFailed = false;
  tryingStoredPort_ = false;
  link_.connected = true;
  link_.baudTried.fill(false);
  property();
  return true;
}

void LinkController::applyIdentity(std::span<const std::uint8_t> reply) {
  std::copy_n(reply.begin() + kAddressOffset, kAddressLength, link_.deviceAddress.begin());
  link_.modelCode = reply[kParameterOffset + 1];
  const ModelEntry model = lookupModel(link_.modelCode, reply.size(), settings_.showDewPoint != 0);
  if (model.loggerType != 0) link_.loggerType = model.loggerType;
  LoggerIdentity& logger = config_.identity;
  logger.modelCode = link_.modelCode;
  logger.channelCount = model.channelCount;
  for (std::size_t i = 0; i < model.channelCount; ++i) logger.channelKind[i] = model.kinds[i];
  for (std::size_t i = 0; i < kMaxChannels; ++i) {
    if (model.decimals[i] != kKeepDecimals) logger.channelDecimals[i] = model.decimals[i];
  }
}

// ---- Timers ------------------------------------------------------------------------------------

void LinkController::armReplyTimeout(int periodMs, int resendCount, const char* unanswered) {
  link_.resendCount = resendCount;
  unansweredText_ = unanswered;
  timers_.start(TimerId::Reply, periodMs);
}

void LinkController::armDownloadWatchdog(int resendCount, int periodMs) {
  link_.resendCount = resendCount;
  link_.silentMs = 0;
  watchdogPeriodMs_ = periodMs;
  timers_.start(TimerId::Download, periodMs);
}

void LinkController::onTimer(TimerId id) {
  switch (id) {
    case TimerId::Download:
      onDownloadWatchdog();
      break;
    case TimerId::Reply:
      onReplyTimeout();
      break;
    case TimerId::Realtime:
      if (realtime_.tick != nullptr) realtime_.tick(*this);
      break;
  }
}

void LinkController::onReplyTimeout() {
  if (link_.resendCount != 0) {
    // A negative count means "without limit"; it is left as it is.
    if (link_.resendCount > 0) --link_.resendCount;
    sendFrame();
    return;
  }
  timers_.stop(TimerId::Reply);
  host_.hideProgress();
  if (!link_.connected) {
    transport_.requestStop();
    for (int rate : kRetryRates) {
      const auto slot = std::find(kSearchRates.begin(), kSearchRates.end(), rate) - kSearchRates.begin();
      if (link_.baudTried[static_cast<std::size_t>(slot)]) continue;
      settings_.baudRate = rate;
      // A port that no longer reopens moves the search on to the next port.
      if (retryAtBaud()) return;
      break;
    }
  }
  searchNextPort();
}

void LinkController::searchNextPort() {
  // A request of a connected logger that went unanswered ends here too; the open port stays the
  // logger's, so the search does not move to another device.
  if (link_.connected) {
    host_.showMessage(unansweredText_ != nullptr ? unansweredText_ : text::kLoggerNotFound,
                      MessageIcon::Error);
    return;
  }
  if (tryingStoredPort_) {
    // The stored port opened but no logger answered on it: search the list from where it stands.
    link_.configuredPortFailed = true;
    connectAttempt();
    return;
  }
  if (link_.portIndex < static_cast<int>(link_.portList.size()) - 1) {
    ++link_.portIndex;
    connectAttempt();
    return;
  }
  host_.showMessage(text::kLoggerNotFound, MessageIcon::Error);
}

void LinkController::onDownloadWatchdog() {
  if (link_.dataArrived) {
    link_.dataArrived = false;
    link_.silentMs = 0;
    return;
  }
  if (link_.receivedTotal < 1 && link_.resendCount != 0) {
    if (link_.resendCount > 0) --link_.resendCount;
    sendFrame();
    return;
  }
  link_.silentMs += watchdogPeriodMs_;
  const FamilyHooks* hooks = hooksOrNull(downloadEndRow());
  if (link_.receivedTotal > 0 && hooks != nullptr && link_.silentMs < hooks->stallMs) {
    // A logger may pause between packages for longer than one period; only a log that is whole
    // ends at the first silence.
    const bool whole = hooks->downloadWhole != nullptr && hooks->downloadWhole(*this);
    if (!whole) return;
  }
  endDownload();
}

void LinkController::endDownload() {
  timers_.stop(TimerId::Download);
  link_.expectedReply = 0;
  finishDownloadByType();
}

int LinkController::downloadEndRow() const {
  const int type = link_.loggerType;
  switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 9:
    case 12:
    case 16:
    case 17:
    case 21:
      return type;
    case 19:
      // The streaming models end like type 7; the others send packages, also models 57 and 129
      // when no package arrived whole: the bytes of a package cut short are package records, which
      // model 129's stream records do not match, and a download that got nothing ends alike.
      if (contains(kType19StreamModels, link_.modelCode)) return 7;
      return type;
    default:
      return type == 7 || contains(kStreamModels, link_.modelCode) ? 7 : type;
  }
}

void LinkController::finishDownloadByType() {
  const int total = link_.receivedTotal;
  auto finishWith = [this](int row) {
    host_.updateMessageDialog(link_.progressText, true);
    const FamilyHooks* hooks = hooksOrNull(row);
    if (hooks != nullptr && hooks->finishDownload != nullptr) hooks->finishDownload(*this);
  };
  auto noLogs = [this] {
    link_.progressText = text::kNoLogsFound;
    host_.updateMessageDialog(link_.progressText, true);
  };
  auto received = [this, total] { link_.progressText = format(text::kReceivedTotal, total); };

  const int type = link_.loggerType;
  switch (type) {
    case 2:
    case 4:
      if (total <= 21) return noLogs();
      received();
      return finishWith(type);
    case 3:
      if (total < 1) return noLogs();
      received();
      return finishWith(type);
    case 16:
      if (total == 19) return noLogs();
      received();
      return finishWith(type);
    case 21:
      if (total > 21) return finishWith(type);
      return noLogs();
    case 1:
    case 9:
    case 12:
    case 17:
      // Package downloads end themselves after the last package; the family reports a logger
      // that never answered or fell silent part way.
      return finishWith(type);
    default:
      break;
  }
  if (type == 19) return finishWith(downloadEndRow());
  if (type == 7 || contains(kStreamModels, link_.modelCode)) return finishWith(7);
  if (type == 5 || type == 6 || type == 18) return finishWith(type);
}

// ---- Connect search ------------------------------------------------------------------------------

void LinkController::connect() {
  link_.syncPhase = 0;
  link_.portList = portLister_();
  if (link_.portList.size() > kMaxPorts) link_.portList.resize(kMaxPorts);
  link_.portIndex = 0;
  if (link_.portList.empty()) {
    host_.openMessageDialog(text::kNoDevices, true);
    return;
  }
  connectAttempt();
}

void LinkController::connectAttempt() {
  tryingStoredPort_ = false;
  if (!link_.configuredPortFailed) {
    if (link_.portDevice.empty()) {
      // Port numbers outside the valid range open port 1.
      unsigned number = settings_.comPort;
      if (number < kMinPortNumber || number > kMaxPortNumber) number = kMinPortNumber;
      link_.portDevice = devicePathOfPort(number);
    }
    if (transport_.open(link_.portDevice, settings_.baudRate)) {
      tryingStoredPort_ = true;
      startIdentify(true);
      return;
    }
    link_.configuredPortFailed = true;
  }
  settings_.baudRate = kFirstSearchRate;
  for (; link_.portIndex < static_cast<int>(link_.portList.size()); ++link_.portIndex) {
    const PortEntry& port = link_.portList[static_cast<std::size_t>(link_.portIndex)];
    link_.portDevice = port.path;
    if (port.number != 0) settings_.comPort = port.number;
    if (transport_.open(port.path, kFirstSearchRate)) {
      startIdentify(true);
      return;
    }
  }
  if (link_.portList.empty()) {
    host_.openMessageDialog(text::kNoPortToSearch, true);
    return;
  }
  std::string message = text::kPortsNotOpenedStart;
  for (std::size_t i = 0; i < link_.portList.size(); ++i) {
    if (i != 0) message += ',';
    message += portLabel(link_.portList[i]);
  }
  message += text::kPortsNotOpenedEnd;
  host_.openMessageDialog(message, true);
}

bool LinkController::retryAtBaud() {
  if (!transport_.open(link_.portDevice, settings_.baudRate)) return false;
  startIdentify(false);
  return true;
}

void LinkController::startIdentify(bool resetRateFlags) {
  buildIdentifyFrame(link_);
  sendFrame();
  armReplyTimeout(kReplyTimeoutMs, 1);
  link_.workState = kWorkStateIdle;
  host_.showProgress(format(text::kConnecting, currentPortLabel().c_str(), settings_.baudRate));
  link_.freshConnection = true;
  if (resetRateFlags) link_.baudTried = {true, false, false, true, false};  // 9600 and 57600 only as stored
  setRateTried(settings_.baudRate);
}

void LinkController::setRateTried(int baud) {
  const auto it = std::find(kSearchRates.begin(), kSearchRates.end(), baud);
  if (it != kSearchRates.end()) link_.baudTried[static_cast<std::size_t>(it - kSearchRates.begin())] = true;
}

std::string LinkController::currentPortLabel() const {
  const unsigned number = portNumberOfDevice(link_.portDevice);
  return number != 0 ? std::to_string(number) : link_.portDevice;
}

bool LinkController::choosePort(const std::string& numberOrPath) {
  const auto choice = parsePortChoice(numberOrPath);
  if (!choice) return false;
  link_.portDevice = choice->path;
  if (choice->number != 0) settings_.comPort = choice->number;
  return true;
}

void LinkController::disconnect() {
  link_.syncPhase = 0;
  // A request still waiting for its reply would otherwise time out later and start a connect
  // search of its own on the port the user just let go.
  stopPendingRequest();
  transport_.close();
  link_.connected = false;
}

// ---- Command dispatch ----------------------------------------------------------------------------

// The families that route Download and Delete themselves; type 8 uses the handlers of type 7.
// Every other type goes through the packet-protocol commands.
FamilyHooks* LinkController::ownRoutingFamily(int type) {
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
  const std::string lostInName = takeLoggerNameIntoLog(data_, config_);
  if (!lostInName.empty()) host_.showMessage(lostInName, MessageIcon::Warning);
  host_.redrawChart(ChartTitle::FileName);
}

void LinkController::download() {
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
    action = family(1).download;
  }
  if (action != nullptr) action(*this);
}

void LinkController::downloadManual() {
  if (!canDownloadManual()) return;
  link_.receivedTotal = 0;
  link_.downloadIncomplete = false;
  startLoggerLog();
  family(link_.loggerType).downloadManual(*this);
}

void LinkController::deleteLogs() {
  LinkAction action = nullptr;
  if (const FamilyHooks* own = ownRoutingFamily(link_.loggerType)) {
    action = own->deleteLogs;
  } else if (contains(kDeleteAllModels, link_.modelCode) || link_.loggerType != 1) {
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
  if (link_.realtimeActive && realtime_.stop != nullptr) realtime_.stop(*this);
  link_.realtimeActive = false;
  sendWorkState(kWorkStateIdle);
}

void LinkController::sendWorkState(std::uint8_t state) {
  const FamilyHooks* hooks = hooksOrNull(7);
  if (hooks->sendWorkState != nullptr) hooks->sendWorkState(*this, state);
}

// ---- Enabling rules ------------------------------------------------------------------------------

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
  return canDownload() && !contains(kNoRealtimeTypes, link_.loggerType) && link_.modelCode != 23 &&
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
