/*
 * Drives the link's three timers as precise QTimers that all report to one handler with their id,
 * and queues functions onto this object's event loop. timer(id) uses array slot id minus one.
 */
#include "shell/host/qt_timers.h"

namespace ardeno {

QtTimers::QtTimers(QObject* parent) : QObject(parent) {
  for (TimerId id : {TimerId::Download, TimerId::Reply, TimerId::Realtime}) {
    timer(id).setTimerType(Qt::PreciseTimer);
    connect(&timer(id), &QTimer::timeout, this, [this, id] {
      // A timeout that fires before setHandler has been called is ignored.
      if (handler_) handler_(id);
    });
  }
}

void QtTimers::start(TimerId id, int periodMs) {
  timer(id).start(periodMs);
}

void QtTimers::stop(TimerId id) {
  timer(id).stop();
}

bool QtTimers::isRunning(TimerId id) const {
  return timer(id).isActive();
}

void QtEventPoster::post(std::function<void()> fn) {
  // Queued, so fn runs later on the thread this poster belongs to, not on the caller's.
  QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

}  // namespace ardeno
