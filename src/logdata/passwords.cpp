/*
 * Compares typed passwords with the expected ones held in the settings, and runs a prompt whose
 * success is remembered in a flag the caller owns.
 */
#include "logdata/passwords.h"

namespace ardeno {

bool passwordAccepted(const AppSettings& settings, PasswordKind kind, std::string_view typed) {
  const std::string& expected =
      kind == PasswordKind::Management ? settings.managementPasswordExpected : settings.servicePasswordExpected;
  return typed == expected;
}

bool managementUnlocked(const AppSettings& settings) {
  return passwordAccepted(settings, PasswordKind::Management, settings.managementPassword);
}

GateResult passPasswordGate(bool& unlocked, const AppSettings& settings, PasswordKind kind,
                            const std::function<std::optional<std::string>()>& ask) {
  // Once unlocked, later calls never call ask. A refused or cancelled prompt leaves unlocked
  // false, so the next call asks again.
  if (unlocked) return GateResult::Open;
  const std::optional<std::string> typed = ask();
  if (!typed) return GateResult::Cancelled;
  if (!passwordAccepted(settings, kind, *typed)) return GateResult::Refused;
  unlocked = true;
  return GateResult::Open;
}

}  // namespace ardeno
