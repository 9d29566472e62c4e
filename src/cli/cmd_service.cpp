/*
 * Reads or writes one group of a logger's service settings (GSM alarm numbers, the GPRS link, GPRS
 * print texts or calibration points) over the serial link. runService picks the group from the
 * first word, connects, and always reads that group first into the controller's ServiceFields. A
 * read then prints those fields, as JSON or as "key: value" lines, through fieldsAsJson. A write
 * applies each KEY=VALUE edit with applyEdit onto the fields just read, checks them, and sends the
 * whole group back. Calibration needs the management password before the read and the service
 * password before the write; unlock takes both from environment variables, and exchange runs each
 * request until it is answered, refused or the link is lost.
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/connected_logger.h"
#include "cli/link_runner.h"
#include "link/service/service_entries.h"
#include "link/service/service_requests.h"
#include "link/service/service_texts.h"
#include "logdata/passwords.h"
#include "logdata/text_codepage.h"

namespace ardeno::cli {
namespace {

// Passwords come from the environment, never from the command line, where other users of the
// machine could read them.
constexpr const char* kManagementPasswordVariable = "ARDENO_MANAGEMENT_PASSWORD";
constexpr const char* kServicePasswordVariable = "ARDENO_SERVICE_PASSWORD";
// The upper bound on one exchange; calibration exchanges are not ended by the link going idle, so
// this bound ends them when no outcome arrives.
constexpr auto kReplyWait = std::chrono::seconds(10);

// One settings group: its command word and its read and write requests. The read request also
// serves as the group's identity in isCalibration and fieldsAsJson.
struct ServiceKind {
  const char* name;
  ServiceRequest read;
  ServiceRequest write;
};

constexpr ServiceKind kKinds[] = {
    {"gsm", ServiceRequest::GsmRead, ServiceRequest::GsmWrite},
    {"gprs", ServiceRequest::GprsRead, ServiceRequest::GprsWrite},
    {"gprs-print", ServiceRequest::GprsPrintRead, ServiceRequest::GprsPrintWrite},
    {"calibration", ServiceRequest::CalibrationRead, ServiceRequest::CalibrationWrite},
};

bool isCalibration(const ServiceKind& kind) {
  return kind.read == ServiceRequest::CalibrationRead;
}

// Channel and point are zero-based but keys are one-based: pointKey("std", 0, 2) gives "std1.3".
// Printing and parsing both build keys here, so a write accepts exactly the keys a read prints.
std::string pointKey(const char* what, int channel, int point) {
  return std::string(what) + std::to_string(channel + 1) + "." + std::to_string(point + 1);
}

// ordered_json keeps insertion order, so the printed keys come out in the order they are set here.
nlohmann::ordered_json fieldsAsJson(const ServiceKind& kind, const ServiceFields& f) {
  nlohmann::ordered_json out;
  switch (kind.read) {
    case ServiceRequest::GsmRead:
      // One key per slot of gsmNumbers, empty slots included, so number1..N always appear.
      for (std::size_t i = 0; i < f.gsmNumbers.size(); ++i)
        out["number" + std::to_string(i + 1)] = jsonText(f.gsmNumbers[i]);
      out["interval"] = f.gsmAlarmInterval;
      break;
    case ServiceRequest::GprsRead:
      out["ip"] = jsonText(f.gprsRemoteIp);
      out["port"] = jsonText(f.gprsRemotePort);
      out["apn"] = jsonText(f.gprsApn);
      out["form"] = f.gprsLongForm ? "long" : "short";
      break;
    case ServiceRequest::GprsPrintRead:
      out["text1"] = jsonText(f.gprsPrintTexts[0]);
      out["text2"] = jsonText(f.gprsPrintTexts[1]);
      break;
    // Calibration, the only other group in kKinds.
    default:
      out["channels"] = f.calibrationChannels;
      // The undefined-count marker prints as the word "undefined", which applyCalibrationEdit
      // accepts back.
      if (f.calibrationPointCount == kUndefinedPointCount)
        out["points"] = "undefined";
      else
        out["points"] = f.calibrationPointCount;
      // Every point of every reported channel is printed, whatever calibrationPointCount says.
      for (int c = 0; c < f.calibrationChannels; ++c) {
        for (int p = 0; p < kCalibrationPoints; ++p) {
          const CalibrationPoint& point = f.calibration[static_cast<std::size_t>(c)][static_cast<std::size_t>(p)];
          // Values are held in tenths: a stored 253 prints as 25.3.
          out[pointKey("std", c, p)] = point.standard / 10.0;
          out[pointKey("meter", c, p)] = point.meter / 10.0;
        }
      }
      break;
  }
  return out;
}

// Strings go through terminalText, floats (the calibration values) print with one decimal, and
// anything else, such as the interval, prints as its JSON text.
void printFields(const nlohmann::ordered_json& fields) {
  for (const auto& [key, value] : fields.items()) {
    if (value.is_string()) {
      std::printf("%s: %s\n", key.c_str(), terminalText(value.get<std::string>()).c_str());
    } else if (value.is_number_float()) {
      std::printf("%s: %.1f\n", key.c_str(), value.get<double>());
    } else {
      std::printf("%s: %s\n", key.c_str(), value.dump().c_str());
    }
  }
}

// A typed UTF-8 text as the logger's bytes, whole: the write refuses one longer than its field.
bool setText(std::string& field, const std::string& key, const std::string& value, std::string& error) {
  // Filled with the part of the text the code page cannot encode when the conversion fails.
  std::string refused;
  auto bytes = utf8ToCodePage(value, value.size(), refused);
  if (!bytes) {
    error = "the logger's code page (" + std::string(textCodePageName(textCodePage())) + ") cannot hold \"" +
            refused + "\" of " + key;
    return false;
  }
  // The field changes only on success; a failed edit leaves the value read from the logger.
  field = std::move(*bytes);
  return true;
}

// Handles "points" first, then searches every std/meter key of the reported channels; keys of
// channels the logger did not report, such as "std3.1" on a two-channel logger, reach the error at
// the end.
bool applyCalibrationEdit(ServiceFields& f, const std::string& key, const std::string& value, std::string& error) {
  if (key == "points") {
    // Parsed before the "undefined" test; the result is simply ignored when the value is that
    // word.
    const auto count = parseTypedInteger(value);
    if (value == "undefined") {
      f.calibrationPointCount = kUndefinedPointCount;
    } else if (count && *count >= kMinCalibrationPoints && *count <= kCalibrationPoints) {
      f.calibrationPointCount = static_cast<std::uint8_t>(*count);
    } else {
      error = "points must be 2, 3, 4, 5 or undefined";
      return false;
    }
    return true;
  }
  for (int c = 0; c < f.calibrationChannels; ++c) {
    for (int p = 0; p < kCalibrationPoints; ++p) {
      CalibrationPoint& point = f.calibration[static_cast<std::size_t>(c)][static_cast<std::size_t>(p)];
      std::int16_t* target = key == pointKey("std", c, p)     ? &point.standard
                             : key == pointKey("meter", c, p) ? &point.meter
                                                              : nullptr;
      if (target == nullptr) continue;
      // readCalibrationValue turns the typed value into tenths; an empty `units` means it failed
      // and `error` explains why.
      const TypedValue tenths = readCalibrationValue(value, key);
      if (!tenths.units) {
        error = tenths.error;
        return false;
      }
      *target = static_cast<std::int16_t>(*tenths.units);
      // Keys are unique, so the first match ends the search.
      return true;
    }
  }
  error = "this logger has no calibration setting '" + key + "'";
  return false;
}

// Dispatches on the group's write request; a key no branch handles falls to the common "no
// setting" error.
bool applyEdit(const ServiceKind& kind, ServiceFields& f, const std::string& key, const std::string& value,
               std::string& error) {
  switch (kind.write) {
    case ServiceRequest::GsmWrite:
      for (std::size_t i = 0; i < f.gsmNumbers.size(); ++i)
        if (key == "number" + std::to_string(i + 1)) return setText(f.gsmNumbers[i], key, value, error);
      if (key == "interval") {
        const TypedValue seconds = readGsmAlarmInterval(value, key);
        if (!seconds.units) {
          error = seconds.error;
          return false;
        }
        // The narrowing cast relies on readGsmAlarmInterval having accepted the value.
        f.gsmAlarmInterval = static_cast<std::uint16_t>(*seconds.units);
        return true;
      }
      break;
    case ServiceRequest::GprsWrite:
      if (key == "ip") return setText(f.gprsRemoteIp, key, value, error);
      if (key == "port") return setText(f.gprsRemotePort, key, value, error);
      if (key == "apn") return setText(f.gprsApn, key, value, error);
      break;
    case ServiceRequest::GprsPrintWrite:
      if (key == "text1") return setText(f.gprsPrintTexts[0], key, value, error);
      if (key == "text2") return setText(f.gprsPrintTexts[1], key, value, error);
      break;
    default:
      // Calibration has its own key set and its own errors.
      return applyCalibrationEdit(f, key, value, error);
  }
  error = "this logger has no setting '" + key + "'";
  return false;
}

// Passes `unlocked` and a reader of the environment variable to passPasswordGate; the reader
// yields nothing when the variable is unset. True only when the gate opens.
bool unlock(LinkSession& session, bool& unlocked, PasswordKind kind) {
  const char* variable = kind == PasswordKind::Management ? kManagementPasswordVariable : kServicePasswordVariable;
  const auto result = passPasswordGate(unlocked, session.settings(), kind, [variable]() -> std::optional<std::string> {
    if (const char* typed = std::getenv(variable)) return std::string(typed);
    return std::nullopt;
  });
  if (result == GateResult::Open) return true;
  const char* invalid =
      kind == PasswordKind::Management ? text::kInvalidManagementPassword : text::kInvalidServicePassword;
  // A refusal prints the logger's invalid-password text; any other failed result prints a hint
  // naming the variable to set.
  std::fprintf(stderr, "%s\n",
               result == GateResult::Refused ? invalid
                                             : (std::string("set ") + variable + " to the password").c_str());
  return false;
}

// Sends one request and runs the link until the logger answered it; false, with the reason
// printed, when it did not answer or refused.
bool exchange(LinkSession& session, const char* command, ServiceRequest request) {
  std::string refused;
  // Only a non-empty reason is printed here.
  if (!sendServiceRequest(session.controller(), request, &refused)) {
    if (!refused.empty()) fail(std::string(command) + ": " + refused);
    return false;
  }
  // Calibration requests wait only for an outcome, a lost link or kReplyWait; the others also stop
  // once no link timer runs.
  const bool timed = request != ServiceRequest::CalibrationRead && request != ServiceRequest::CalibrationWrite;
  session.runUntil(
      [&] { return session.link().outcome != ExchangeOutcome::Pending || linkLost(session) || (timed && session.idle()); },
      kReplyWait);
  // Checked before the outcome, so a broken port is reported as such rather than as a missing
  // answer.
  if (linkLost(session)) {
    failLostLink(command);
    return false;
  }
  if (session.link().outcome == ExchangeOutcome::Pending) {
    fail(std::string(command) + ": the logger did not answer");
    return false;
  }
  // A refusal was shown by the link already, in the logger's words.
  return session.link().outcome == ExchangeOutcome::Succeeded;
}

}  // namespace

// Returns 2 for usage, option and edit errors, 1 when connecting, unlocking or an exchange fails,
// and 0 on success.
int runService(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = arguments;
  const ServiceKind* kind = nullptr;
  if (!args.empty())
    for (const ServiceKind& k : kKinds)
      if (args[0] == k.name) kind = &k;
  // Needs both a known group and read or write before any option is parsed.
  if (kind == nullptr || args.size() < 2 || (args[1] != "read" && args[1] != "write"))
    return fail("service: use 'service gsm|gprs|gprs-print|calibration read|write --port P ...'", 2);
  const bool write = args[1] == "write";
  const std::string command = "service " + std::string(kind->name) + " " + args[1];
  // Drops the two command words so the option parsers see only options and edits.
  args.erase(args.begin(), args.begin() + 2);

  std::string error;
  const auto port = takePortOption(args, error);
  if (!error.empty()) return fail(error, 2);
  // Taken only for a read; on a write "--json" stays in args for takeSettingEdits.
  const bool json = !write && takeFlag(args, "--json");
  auto settings = loadCliSettings(args, error);
  if (!settings) return fail(error, 2);
  const auto edits = takeSettingEdits(args, write, error);
  if (!edits) return fail(command + ": " + error, 2);

  LinkSession session(*settings, port);
  session.host().setQuiet(json);
  if (!connectAndReadSetup(session)) return 1;
  ServiceFields& fields = session.controller().service();
  const bool calibration = isCalibration(*kind);
  // The calibration read itself already needs the management password.
  if (calibration && !unlock(session, fields.calibrationUnlocked, PasswordKind::Management)) return 1;
  // A write starts from what the logger holds, so every setting not named keeps its value.
  if (!exchange(session, command.c_str(), kind->read)) return 1;
  if (!write) {
    const auto values = fieldsAsJson(*kind, fields);
    if (json)
      std::printf("%s\n", values.dump(2).c_str());
    else
      printFields(values);
    session.controller().disconnect();
    return 0;
  }
  // Edits apply in the order given, so a repeated key keeps its last value; the first failing edit
  // stops before anything is sent.
  for (const auto& [key, value] : *edits)
    if (!applyEdit(*kind, fields, key, value, error)) return fail(command + ": " + error, 2);
  // The count is rebuilt from the non-empty numbers after the edits; emptying all of them is
  // refused before the write.
  if (kind->write == ServiceRequest::GsmWrite) {
    fields.gsmNumberCount = 0;
    for (const std::string& number : fields.gsmNumbers) fields.gsmNumberCount += number.empty() ? 0 : 1;
    if (fields.gsmNumberCount == 0) return fail(command + ": " + text::kNoPhoneNumber, 2);
  }
  // Text lengths are checked against their fields before anything is sent.
  if (const auto oversized = oversizedServiceText(kind->write, fields))
    return fail(command + ": " + *oversized, 2);
  // Writing calibration also needs the service password, asked only now that the edits are known
  // to be valid.
  if (calibration && !unlock(session, fields.calibrationWriteUnlocked, PasswordKind::Service)) return 1;
  if (!exchange(session, command.c_str(), kind->write)) return 1;
  session.controller().disconnect();
  return 0;
}

}  // namespace ardeno::cli
