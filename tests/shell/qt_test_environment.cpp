// One QApplication for every test of this program, on the offscreen platform unless the caller
// chose another (Xvfb in CI for the screenshot).
#include <gtest/gtest.h>
#include <QApplication>
#include <QStandardPaths>

#include "shell/app/logger_app.h"

namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Window layouts and recent files go to a throw-away place, not the user's settings.
    QStandardPaths::setTestModeEnabled(true);
    app_ = new QApplication(argc_, argv_);
    ardeno::CLoggerApp::setApplicationIdentity(*app_);
    ardeno::CLoggerApp::applyToolTipLook(*app_);
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  int argc_ = 1;
  char name_[16] = "shell_tests";
  char* argv_[2] = {name_, nullptr};
  QApplication* app_ = nullptr;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
