#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "logdata/app_settings.h"

namespace ardeno {

// The management password unlocks the protected setup items and reading the calibration points;
// the service password unlocks writing them. Both are settings; this is the one place that
// compares a typed password with them.
enum class PasswordKind { Management, Service };

bool passwordAccepted(const AppSettings& settings, PasswordKind kind, std::string_view typed);

// The typed management password of the System dialog unlocks the protected setup items.
bool managementUnlocked(const AppSettings& settings);

// A password prompt: asks once unless `unlocked` is already set, and sets it when the typed text
// is accepted. `ask` returns nothing when the user closed the prompt without confirming.
enum class GateResult { Open, Cancelled, Refused };
GateResult passPasswordGate(bool& unlocked, const AppSettings& settings, PasswordKind kind,
                            const std::function<std::optional<std::string>()>& ask);

}  // namespace ardeno
