#include <QApplication>
#include <QMessageBox>

#include <cstdio>

#include "shell/app/logger_app.h"

int main(int argc, char** argv) {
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
