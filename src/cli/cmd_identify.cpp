/*
 * Connects to a logger and prints what it reported about itself: port, baud rate, type, model
 * code, address and each channel's kind, unit, label and decimals, as text or, with --json, as
 * indented JSON. Flag, port and settings options are removed from the arguments first, so any
 * leftover is an error. With --json the host is set quiet so its own messages do not mix into the
 * JSON, and the link is disconnected after printing.
 */
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/link_runner.h"
#include "logdata/text_codepage.h"

namespace ardeno::cli {

namespace {

// The address bytes up to the first NUL, or all of them when there is none.
std::string addressText(const DeviceAddress& address) {
  std::string text(address.begin(), address.end());
  return text.substr(0, text.find('\0'));
}

// Unit and label are derived from the channel kind, with the settings' custom unit text passed
// along.
ChannelTexts textsOf(LinkSession& session, std::size_t channel) {
  return channelTextsOf(session.config().identity.channelKind[channel], session.settings().customUnitText);
}

void printText(LinkSession& session) {
  const LinkState& link = session.link();
  const LoggerIdentity& data = session.config().identity;
  std::printf("port: %s\nbaud: %d\nlogger type: %d\nmodel code: %u\naddress: %s\nchannels: %u\n",
              terminalText(validUtf8(link.portDevice)).c_str(), session.settings().baudRate, link.loggerType,
              link.modelCode, shownText(addressText(link.deviceAddress)).c_str(), data.channelCount);
  // Also bounded by kMaxChannels, so a reported channel count larger than the arrays cannot index
  // past them.
  for (std::size_t i = 0; i < data.channelCount && i < kMaxChannels; ++i) {
    const ChannelTexts texts = textsOf(session, i);
    std::printf("channel %zu: kind %d, unit \"%s\", label \"%s\", decimals %d\n", i + 1, data.channelKind[i],
                shownText(texts.unit).c_str(), shownText(texts.label).c_str(), data.channelDecimals[i]);
  }
}

void printJson(LinkSession& session) {
  const LinkState& link = session.link();
  const LoggerIdentity& data = session.config().identity;
  nlohmann::ordered_json out;
  out["port"] = jsonPath(link.portDevice);
  out["baud"] = session.settings().baudRate;
  out["loggerType"] = link.loggerType;
  out["modelCode"] = link.modelCode;
  out["address"] = jsonText(addressText(link.deviceAddress));
  // identifyLength appears only in the JSON form.
  out["identifyLength"] = link.identifyLength;
  out["channelCount"] = data.channelCount;
  out["channels"] = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < data.channelCount && i < kMaxChannels; ++i) {
    const ChannelTexts texts = textsOf(session, i);
    out["channels"].push_back({{"kind", data.channelKind[i]},
                               {"unit", jsonText(texts.unit)},
                               {"label", jsonText(texts.label)},
                               {"decimals", data.channelDecimals[i]}});
  }
  std::printf("%s\n", out.dump(2).c_str());
}

}  // namespace

int runIdentify(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = arguments;
  std::string error;
  const bool json = takeFlag(args, "--json");
  const bool trace = takeFlag(args, "--trace");
  const auto port = takePortOption(args, error);
  if (!error.empty()) return fail(error, 2);
  auto settings = loadCliSettings(args, error);
  if (!settings) return fail(error, 2);
  if (!args.empty()) return fail("identify: unexpected argument '" + args.front() + "'", 2);

  LinkSession session(*settings, port);
  session.host().setTrace(trace);
  session.host().setQuiet(json);
  // Tracing is switched on both for the host's output and in the link state itself.
  session.link().traceEnabled = trace;
  if (!session.connect()) {
    // The failure text is already printed; a logger that answered "not ready" says nothing.
    if (session.host().shownTexts().empty()) return fail("the logger did not report ready", 1);
    // The host already showed why, so only the exit code is added.
    return 1;
  }
  if (json) {
    printJson(session);
  } else {
    printText(session);
  }
  session.controller().disconnect();
  return 0;
}

}  // namespace ardeno::cli
