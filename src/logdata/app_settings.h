#pragma once

#include <array>
#include <string>

#include "logdata/summary/activation_energy.h"
#include "logdata/text_codepage.h"

namespace ardeno {

// The program's options, loaded from ardeno.ini (and config.ini for showOffset) at start and
// written back at exit. Field order follows the settings file.
struct AppSettings {
  unsigned comPort = 3;
  int baudRate = 19200;
  unsigned char reservedByte = 10;
  int showDewPoint = 1;
  int showTHCombined = 1;
  int showHighLowLines = 0;
  int showDeleteAfterSync = 1;
  int showExcelComma = 0;
  std::string dataFolder;  // ends with '/'; the log folder "<dataFolder>Logfiles" lives below it
  int showOffset = 1;
  std::string managementPassword;  // typed in the System dialog; never written to disk
  // Expected passwords are settings, not literals in the logic; these are their shipped defaults.
  std::string managementPasswordExpected = "ZEPHY";
  std::string servicePasswordExpected = "brumel";
  // The database writer's login for the default database kind of ODBC.INI; section "Database" of
  // config.ini may replace them.
  std::string databaseUserDefault = "sa";
  std::string databasePasswordDefault = "47395862";
  // How long the database writer waits, in seconds: for the login, for each statement and for a
  // database another program has locked; "Timeout" of section "Database" in config.ini.
  int databaseTimeoutSeconds = 30;
  std::array<std::string, 3> customUnitText;
  // ΔH of the mean kinetic temperature in kJ/mol; "ActivationEnergy" of section "Summary" in config.ini.
  double activationEnergy = kDefaultActivationEnergy;
  // Code page of the loggers' and log files' texts; "CodePage" of section "Text" in config.ini.
  TextCodePage textCodePage = kDefaultTextCodePage;
  std::string programFolder;  // where ardeno.ini lives; ends with '/'
};

}  // namespace ardeno
