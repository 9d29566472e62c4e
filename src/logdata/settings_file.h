#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "logdata/app_settings.h"

namespace ardeno {

inline constexpr std::size_t kSettingsFileSize = 1024;
inline constexpr const char* kSettingsFileName = "ardeno.ini";
inline constexpr const char* kProfileFileName = "config.ini";
// Section "Watch" of config.ini: the unattended offload's options (ardeno-cli watch) and the
// desktop program's "download automatically" switch.
inline constexpr const char* kWatchSection = "Watch";
inline constexpr const char* kAutoDownloadKey = "AutoDownload";
inline constexpr const char* kSettingsPathTooLong = "File Path too long,save ardeno.ini Faild!";

using SettingsRecord = std::array<std::uint8_t, kSettingsFileSize>;

// The bytes of a settings file (ardeno.ini, config.ini, ODBC.INI), at most `limit` of them, read
// as log files are: the open never waits (a FIFO of that name would block it for ever) and only a
// regular file is read. Nothing when there is no such file or it cannot be read.
std::optional<std::string> readSettingsFile(const std::string& path, std::size_t limit);

// The per-user folder that holds ardeno.ini: $ARDENO_HOME when set, else
// $XDG_CONFIG_HOME/ardeno/ (or ~/.config/ardeno/). Always ends with '/'.
std::string defaultProgramFolder();

// The 1024-byte record of ardeno.ini and back. decode sets every stored field of `settings`;
// dataFolder only when the folder flag is 1.
SettingsRecord encodeSettingsRecord(const AppSettings& settings);
void decodeSettingsRecord(const SettingsRecord& record, AppSettings& settings);

// Start-up: defaults, then programFolder/ardeno.ini when it is there and whole, then "Show" of
// section "Offset" in dataFolder/config.ini. dataFolder defaults to programFolder.
AppSettings loadSettings(const std::string& programFolder);

// Exit: writes ardeno.ini into settings.programFolder, creating the folder. Returns the message to
// show, empty on success.
std::string saveSettings(const AppSettings& settings);

// A "key=value" of a section of a text profile such as config.ini; section and key ignore case.
std::optional<std::string> readProfileValue(const std::string& path, const std::string& section,
                                            const std::string& key);

// Sets "key=value" in a section of a text profile, keeping every other line; the section is added
// at the end when missing. Returns what failed, empty on success.
std::string writeProfileValue(const std::string& path, const std::string& section, const std::string& key,
                              const std::string& value);

// config.ini: reading "Show" of section "Offset" (default 1) and writing it, keeping other lines.
// The writer returns what failed, empty on success.
int readShowOffset(const std::string& dataFolder);
std::string saveShowOffset(const AppSettings& settings);

// config.ini: "ActivationEnergy" of section "Summary" in kJ/mol, the ΔH of the mean kinetic
// temperature; the default when missing or out of range. The writer returns what failed.
double readActivationEnergy(const std::string& dataFolder);
std::string saveActivationEnergy(const AppSettings& settings);

}  // namespace ardeno
