#pragma once

#include <QObject>
#include <QTimer>
#include <array>

#include "link/ports.h"

namespace ardeno {

// The link's three timers as QTimers on the event loop of the window thread.
class QtTimers : public QObject, public Timers {
  Q_OBJECT
 public:
  explicit QtTimers(QObject* parent = nullptr);

  void start(TimerId id, int periodMs) override;
  void stop(TimerId id) override;
  bool isRunning(TimerId id) const override;
  void setHandler(std::function<void(TimerId)> handler) override { handler_ = std::move(handler); }

 private:
  QTimer& timer(TimerId id) { return timers_[size_t(id) - 1]; }
  const QTimer& timer(TimerId id) const { return timers_[size_t(id) - 1]; }

  std::array<QTimer, 3> timers_;
  std::function<void(TimerId)> handler_;
};

// Hands a reader thread's blocks to the window thread: the function is queued on the event loop.
class QtEventPoster : public QObject, public EventPoster {
  Q_OBJECT
 public:
  explicit QtEventPoster(QObject* parent = nullptr) : QObject(parent) {}
  void post(std::function<void()> fn) override;
};

}  // namespace ardeno
