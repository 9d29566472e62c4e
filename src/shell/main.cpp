/*
 * Handles --version and --help, then parses the arguments, starts CLoggerApp and runs the event
 * loop. A failed parse exits with 2, printing the error and the usage to stderr; a failed start
 * exits with 1. A failure text returned by exitInstance is shown in a box after the loop ends, and
 * the loop's status is returned.
 */
#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstring>

#include "ardeno_version.h"

#include "shell/app/logger_app.h"

int main(int argc, char** argv) {
  // Answered before the application object exists, so that they work without a display.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("ardeno %s\n", ARDENO_VERSION_LINE);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(ardeno::kUsage, stdout);
    return 0;
  }
  QApplication app(argc, argv);
  const ardeno::StartOptions options = ardeno::parseCommandLine(app.arguments());
  if (!options.error.isEmpty()) {
    std::fprintf(stderr, "ardeno: %s\n%s", qPrintable(options.error), ardeno::kUsage);
    return 2;
  }
  ardeno::CLoggerApp logger(app);
  if (!logger.initInstance(options)) return 1;
  const int status = app.exec();
  const QString failure = logger.exitInstance();
  if (!failure.isEmpty()) QMessageBox::critical(nullptr, "Ardeno", failure);
  return status;
}
