#pragma once

// The one QApplication of a widget benchmark, on the offscreen platform. It is made inside the
// static's initialiser so that it goes before Qt's own globals at exit.
#include <QApplication>
#include <memory>

namespace bench {

inline QApplication& offscreenApplication() {
  static int argc = 1;
  static char name[] = "ardeno_bench";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QApplication> app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
  }();
  return *app;
}

}  // namespace bench
