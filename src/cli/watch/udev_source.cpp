#include "cli/watch/port_source.h"

#include <unistd.h>

#if ARDENO_WITH_UDEV
#include <libudev.h>
#endif

namespace ardeno::cli {

namespace {

#if ARDENO_WITH_UDEV
// Wakes the watcher as soon as udev announces a tty device added or removed; which ports are
// there is still learnt by listing them, so a missed or merged announcement loses nothing.
class UdevSource : public PortSource {
 public:
  UdevSource(udev* context, udev_monitor* monitor, std::unique_ptr<PortSource> lister)
      : context_(context), monitor_(monitor), lister_(std::move(lister)) {}
  ~UdevSource() override {
    udev_monitor_unref(monitor_);
    udev_unref(context_);
  }

  PresentPorts present() override { return lister_->present(); }
  int changeFd() const override { return udev_monitor_get_fd(monitor_); }
  void takeChanges() override {
    while (udev_device* device = udev_monitor_receive_device(monitor_)) udev_device_unref(device);
  }
  const char* name() const override { return "the udev monitor"; }

 private:
  udev* context_;
  udev_monitor* monitor_;
  std::unique_ptr<PortSource> lister_;
};

// The monitor of udev's announcements, when the udev daemon runs (its control socket is there).
std::unique_ptr<PortSource> makeUdevSource(std::unique_ptr<PortSource>& lister) {
  if (::access("/run/udev/control", F_OK) != 0) return nullptr;
  udev* context = udev_new();
  if (context == nullptr) return nullptr;
  udev_monitor* monitor = udev_monitor_new_from_netlink(context, "udev");
  if (monitor == nullptr || udev_monitor_filter_add_match_subsystem_devtype(monitor, "tty", nullptr) < 0 ||
      udev_monitor_enable_receiving(monitor) < 0) {
    if (monitor != nullptr) udev_monitor_unref(monitor);
    udev_unref(context);
    return nullptr;
  }
  return std::make_unique<UdevSource>(context, monitor, std::move(lister));
}
#else
std::unique_ptr<PortSource> makeUdevSource(std::unique_ptr<PortSource>&) {
  return nullptr;
}
#endif

}  // namespace

std::unique_ptr<PortSource> makePortSource(std::vector<std::string> choices) {
  auto lister = makePollingSource(std::move(choices));
  if (auto udev = makeUdevSource(lister)) return udev;
  return lister;
}

}  // namespace ardeno::cli
