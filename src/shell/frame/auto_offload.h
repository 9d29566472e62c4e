#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "link/link_controller.h"

namespace ardeno {

// "Download automatically when a logger is plugged in": the first port that appears while nothing
// is connected is connected to and downloaded, and once the saved file reads back as it arrived
// the usual Delete question is asked. Each step is the command the user would give, with its
// progress window and messages; a step that fails ends the offload with its usual message.
class AutoOffload : public QObject {
 public:
  using PortList = std::function<std::vector<PortEntry>()>;
  using Busy = std::function<bool()>;  // an exchange of the link runs

  AutoOffload(LinkController& link, PortList ports, Busy busy, QObject* parent);

  // Switched on, the ports there now are the ones already plugged in; only those that appear
  // later are offloaded.
  void setEnabled(bool on);
  bool enabled() const { return look_.isActive(); }

 private:
  enum class Phase { Idle, Connecting, Downloading };

  void look();
  void step();
  void finish();

  LinkController& link_;
  PortList ports_;
  Busy busy_;
  std::set<std::string> known_;
  Phase phase_ = Phase::Idle;
  QTimer look_;
  QTimer step_;
};

}  // namespace ardeno
