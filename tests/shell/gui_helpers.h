#pragma once

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace ardeno::test {

// Acts on the next modal window of type T as soon as it is up (the code under test is then
// blocked in its exec()). The action usually clicks a button.
template <typename T>
void onNextModal(std::function<void(T*)> action) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, action] {
    if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
      poll->stop();
      poll->deleteLater();
      action(window);
    }
  });
  poll->start(20);
}

// Waits, with the event loop running, until the condition holds (the serial exchange and the
// timers of the program under test go on meanwhile).
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 15000) {
  return QTest::qWaitFor(condition, timeoutMs);
}

// All top-level windows of type T that are shown.
template <typename T>
QList<T*> visibleWindows() {
  QList<T*> found;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<T*>(widget); window != nullptr && window->isVisible())
      found.append(window);
  return found;
}

// Closes every shown top-level dialog so that one test's messages do not leak into the next.
inline void closeAllDialogs() {
  for (QDialog* dialog : visibleWindows<QDialog>()) dialog->done(QDialog::Rejected);
  QApplication::processEvents();
}

}  // namespace ardeno::test
