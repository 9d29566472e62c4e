#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/commands.h"
#include "cli/watch/port_watcher.h"
#include "cli/watch/watch_options.h"

namespace ardeno::cli {

namespace {

// How often the ports are looked at when the source cannot tell of changes by itself.
constexpr int kLookEveryMs = 1000;

// SIGINT and SIGTERM arrive on a descriptor; blocked before any worker thread starts, so that no
// worker is interrupted in the middle of a write.
int blockStopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return ::signalfd(-1, &signals, SFD_CLOEXEC);
}

// True when a stop signal came within `ms`; also returns early when the source reports a change.
bool waitForSignal(int signalFd, PortSource& source, int ms) {
  pollfd fds[2] = {{signalFd, POLLIN, 0}, {source.changeFd(), POLLIN, 0}};
  const int count = source.changeFd() >= 0 ? 2 : 1;
  if (::poll(fds, count, ms) <= 0) return false;
  if (count == 2 && (fds[1].revents & POLLIN) != 0) source.takeChanges();
  if ((fds[0].revents & POLLIN) == 0) return false;
  signalfd_siginfo info{};
  return ::read(signalFd, &info, sizeof info) == sizeof info;
}

}  // namespace

int runWatch(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = arguments;
  std::string error;
  auto settings = loadCliSettings(args, error);
  if (!settings) return fail(error, 2);
  const auto options = takeWatchOptions(args, *settings, error);
  if (!options) return fail("watch: " + error, 2);
  if (!args.empty()) return fail("watch: unexpected argument '" + args.front() + "'", 2);

  const int signalFd = blockStopSignals();
  if (signalFd < 0) return fail("watch: cannot receive stop signals");
  WatchEvents events(options->json);
  auto source = makePortSource(options->ports);
  std::fprintf(stderr, "ardeno-cli watch: ports are noticed through %s\n", source->name());
  PortWatcher watcher(*settings, options->offload, events);
  watcher.look(source->present());
  bool stopping = false;
  while (!stopping && !(options->once && watcher.idle())) {
    stopping = waitForSignal(signalFd, *source, kLookEveryMs);
    if (!stopping && !options->once) watcher.look(source->present());
    watcher.reap();
  }
  if (stopping) {
    // Running workers end their current exchange; a second signal ends the program at once,
    // before anything else reaches a logger.
    watcher.stop();
    while (!watcher.idle()) {
      if (waitForSignal(signalFd, *source, 100)) std::_Exit(1);
      watcher.reap();
    }
    return 0;
  }
  return watcher.allSucceeded() ? 0 : 1;
}

}  // namespace ardeno::cli
