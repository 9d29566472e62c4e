// The connect search: each listed port in turn, the identify request at the search rates, and
// the identity of the logger that answers.

#include "link/link_controller.h"

#include <algorithm>

#include "link/controller_support.h"
#include "link/frame_codec.h"
#include "link/link_texts.h"
#include "link/model_catalogue.h"
#include "link/port_discovery.h"
#include "logdata/app_settings.h"
#include "logdata/logger_identity.h"

namespace ardeno {

namespace {

constexpr std::size_t kMinIdentifyBlock = 20;
constexpr std::uint8_t kIdentifyReply = 0x52;
constexpr std::uint8_t kLoggerReady = 1;
constexpr int kFirstSearchRate = 19200;
// The rates timer 2 falls back to, in order, when the identify request got no usable reply.
constexpr int kRetryRates[] = {19200, 38400, 115200, 9600, 57600};

// Limits above 200 stand for negative values in the first channel's bytes.
std::int32_t channel1Limit(std::uint8_t byte) {
  return byte > 200 ? byte - 256 : byte;
}

}  // namespace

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
  host_.showProgress(printfText(text::kConnecting, currentPortLabel().c_str(), settings_.baudRate));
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

// ---- Unanswered requests -------------------------------------------------------------------------

// Timer 2 re-sends a request as often as it was armed to; a request still unanswered then moves
// the search on to the next rate or port, or tells a connected logger's user.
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

}  // namespace ardeno
