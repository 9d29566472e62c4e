#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "logdata/app_settings.h"

namespace ardeno {

class CMainFrame;
class DemoLogger;

// What the command line asks for.
struct StartOptions {
  bool demo = false;
  std::vector<std::string> simArgs;  // after --demo: the simulator's options, up to "--"
  QString logFile;                   // a log to open
  QString error;                     // not empty: the command line was wrong
};

StartOptions parseCommandLine(const QStringList& arguments);

inline constexpr const char* kUsage =
    "usage: ardeno [FILE.ardx]\n"
    "       ardeno --version | --help\n"
    "       ardeno --demo [SIMULATOR OPTIONS] [-- FILE.ardx]\n"
    "  --demo   serves a simulated logger on a pseudo-terminal and offers it to Connect;\n"
    "           the simulator options are those of ardeno-sim (default: --type 1 --model 4)\n";

// The application: loads the settings and makes sure the log folder exists before the window
// opens, and writes the settings back when the program ends.
class CLoggerApp {
 public:
  explicit CLoggerApp(QApplication& app);
  ~CLoggerApp();

  // Start-up; false (with a message on stderr or in a box) when the program cannot start.
  bool initInstance(const StartOptions& options);
  // Writes ardeno.ini; returns the message shown when that failed, empty on success.
  QString exitInstance();

  AppSettings& settings() { return settings_; }
  CMainFrame* frame() const { return frame_.get(); }

  // The look of every tool tip: black on a pale green, shown after 200 ms.
  static void applyToolTipLook(QApplication& app);
  static void setApplicationIdentity(QApplication& app);

 private:
  QApplication& app_;
  AppSettings settings_;
  std::unique_ptr<DemoLogger> demo_;
  std::unique_ptr<CMainFrame> frame_;
};

}  // namespace ardeno
