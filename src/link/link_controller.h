#pragma once

// The link controller: owns the connect search, routes every received block and every timer
// expiry, and dispatches the Download / Delete / Property commands by logger type.
//
// How a family plugs in
// ---------------------
// Each logger type (1..21) has one row of FamilyHooks; a family fills the rows of the types it
// serves from its registration function (see families/family_registry.h), e.g.
//
//   void registerAlder(LinkController& link) {
//     for (int type : {1, 9, 12}) link.family(type).onReply = &alderOnReply;
//     link.family(1).download = &alderDownloadAuto;
//     ...
//   }
//
// Hooks are plain functions that receive the controller; through it they reach LinkState (the
// frame buffers, expectedReply, resendCount, ...), LoggerConfig, the LogDataSet, the settings,
// the timers and the Host. A reply handler finds its block in link().rxBuffer[0, count). To send,
// build the frame in txBuffer (frame_codec.h), call sendFrame() and arm a timer with
// armReplyTimeout() / armDownloadWatchdog(). A row whose hook is missing means "family not present":
// its replies are ignored and its commands do nothing.
//
// Which row a command uses:
//   replies      the row of loggerType (types 8, 10 and 13 ignore replies; 11, 14, 15, 20 and
//                unknown types show "Unknown logger type!")
//   Download     7/8 -> row 7; 2-6, 12, 16-19, 21 -> own row; type 1 asks Auto/Manu and uses
//                row 1's download / downloadManual; every other type uses row 1's download
//   Delete       7/8 -> row 7; 2-6, 12, 16-19, 21 -> own row; others: row 1's deleteLogs /
//                deleteManual after the question or the Auto/Manu choice
//   Download MANU, Delete MANU   the own row's downloadManual / deleteManual; offered only where set
//   Property     types 7/8: pane 166 and row 7's property hook; others: their pane, then the row's
//                property hook if set, else readConfiguration()
//   timer 1 end  the row's finishDownload (type 7 and the stream models of other types: row 7's),
//                after the row's stallMs of silence, or the first silent period once the row's
//                downloadWhole says the log has arrived; also run when the port fails mid-download
//   Set clock    the row's setClock (ardeno-cli clock set)
//   Log, Stop, Standby, Reset   types 7/8: row 7's sendWorkState (1 log, 3 stop, 2 standby)

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "link/link_state.h"
#include "link/logger_config.h"
#include "link/ports.h"
#include "link/service/service_fields.h"

namespace ardeno {

struct LogDataSet;
struct AppSettings;
class LinkController;

using ReplyHandler = void (*)(LinkController& link, std::size_t count);
using LinkAction = void (*)(LinkController& link);
using WorkStateAction = void (*)(LinkController& link, std::uint8_t state);
using LinkCheck = bool (*)(LinkController& link);

struct FamilyHooks {
  ReplyHandler onReply = nullptr;           // every block received while connected
  LinkAction download = nullptr;            // Download (automatic logs)
  LinkAction downloadManual = nullptr;      // Download MANU; only types that keep manual logs
  LinkAction deleteLogs = nullptr;          // Delete (automatic logs)
  LinkAction deleteManual = nullptr;        // Delete MANU; only types that keep manual logs
  LinkAction property = nullptr;            // replaces readConfiguration() in the Property command
  LinkAction finishDownload = nullptr;      // timer 1 saw the end of the data stream
  LinkAction setClock = nullptr;            // sets the logger clock alone (ardeno-cli clock set)
  WorkStateAction sendWorkState = nullptr;  // asks the logger to log, stand by or stop
  // Silence after the first data that ends a download; 0: the first silent watchdog period.
  // Package-by-package downloads, and streams that have not yet ended, wait longer.
  int stallMs = 0;
  // Whether the data received so far ends the log (its last package, its end mark, as many logs as
  // the logger announced): the first silent watchdog period then ends the download. Until it
  // does, a silent logger is waited for up to stallMs. None: always up to stallMs.
  LinkCheck downloadWhole = nullptr;
};

// How long a download waits for a logger that falls silent before its log is whole.
inline constexpr int kDownloadStallMs = 10000;

using LogSaver = bool (*)(LinkController& link);

// Realtime sampling lives outside the controller (link/realtime.h); it hands in its tick and its
// stop step, and how the collected readings are saved.
struct RealtimeHooks {
  LinkAction tick = nullptr;  // timer 3
  LinkAction stop = nullptr;  // Stop realtime, also run when the port fails while sampling
  LogSaver save = nullptr;    // at Stop and at a day change; none: the readings stay in memory only
};

inline constexpr int kMinLoggerType = 1;
inline constexpr int kMaxLoggerType = 21;

// Timer periods.
inline constexpr int kDownloadWatchdogMs = 2600;
inline constexpr int kReplyTimeoutMs = 1300;
inline constexpr int kConfigReplyTimeoutMs = 2600;

// Pane ids.
inline constexpr int kSerialTracePane = 185;
inline constexpr int kYewPane = 166;
int setupPaneOf(int loggerType);

// The device list the connect search walks. Real: port_discovery.h; tests give their own.
using PortLister = std::function<std::vector<PortEntry>()>;

class LinkController : public TransportListener {
 public:
  LinkController(LinkState& link, LoggerConfig& config, LogDataSet& data, AppSettings& settings,
                 Transport& transport, Timers& timers, Host& host);
  ~LinkController() override;
  LinkController(const LinkController&) = delete;
  LinkController& operator=(const LinkController&) = delete;

  LinkState& link() { return link_; }
  LoggerConfig& config() { return config_; }
  LogDataSet& data() { return data_; }
  AppSettings& settings() { return settings_; }
  Transport& transport() { return transport_; }
  Timers& timers() { return timers_; }
  Host& host() { return host_; }
  ServiceFields& service() { return service_; }

  // ---- Family table ----------------------------------------------------------------------------
  FamilyHooks& family(int loggerType);  // rows 1..21; out-of-range types get an empty scratch row
  void setRealtimeHooks(RealtimeHooks hooks) { realtime_ = hooks; }
  const RealtimeHooks& realtimeHooks() const { return realtime_; }
  void setPortLister(PortLister lister) { portLister_ = std::move(lister); }

  // ---- Frames ----------------------------------------------------------------------------------
  // Hands txBuffer[0, txLength) to the transport (and to the trace when it is on).
  void sendFrame();
  // Received block or port error; both arrive here on the controller's thread.
  void onBlock(std::span<const std::uint8_t> block) override;
  void onPortError() override;
  // The block lies in rxBuffer[0, count).
  void onReceive(std::size_t count);
  // Reads the configuration of the connected logger ('S', reply 'T', 2600 ms, two re-sends).
  void readConfiguration();

  // ---- Timers ----------------------------------------------------------------------------------
  // `unanswered` is what a connected logger that answers none of the sends is told with; without
  // it, the link's "not search the logger" message.
  void armReplyTimeout(int periodMs, int resendCount, const char* unanswered = nullptr);
  void armDownloadWatchdog(int resendCount, int periodMs = kDownloadWatchdogMs);
  void onTimer(TimerId id);
  // Ends the running download at once, as timer 1 does when the logger has fallen silent.
  void endDownload();

  // ---- Commands --------------------------------------------------------------------------------
  void connect();
  void disconnect();
  void download();
  void downloadManual();
  void deleteLogs();
  // The delete a configuration write offers: asked only once its success message has been
  // closed, and not at all when the logger is no longer free for a delete by then.
  void offerDeleteAfterWrite();
  void deleteManual();
  void property();
  // Fills the data set with the connected logger's identity and no samples, before a download or
  // realtime readings fill it, and redraws the chart.
  void startLoggerLog();
  void setClock();  // the row's setClock, for types that set the clock with a request of its own
  // The work-state commands of types 7 and 8. Standby and Reset first end realtime sampling (its
  // readings are saved); each does nothing while its enabling rule does not offer it.
  void startLogging();  // Log
  void stopLogging();   // Stop
  void standby();
  void reset();
  // The port the next Connect opens first: a port number ("7") or a device path.
  // False when the text is neither.
  bool choosePort(const std::string& numberOrPath);

  // Enabling rules, asked by the desktop program and the CLI.
  bool canConnect() const;
  bool canDisconnect() const;
  bool canChoosePort() const;
  bool canUseSetupPane() const;  // Read, Write and Sync Time of the setup panes
  bool canDownload() const;
  bool canDownloadManual() const;
  bool canDelete() const;
  bool canDeleteManual() const;
  bool canProperty() const;
  bool canSetClock() const;
  bool canStartRealtime() const;
  bool canStopRealtime() const;
  bool canLogOrStop() const;  // Log and Stop of types 7/8
  bool canStandby() const;
  bool canReset() const;  // connected, type 7 or 8, whatever the work state

  // ---- Connect search steps (timer 2 drives them) ---------------------------------------------
  void connectAttempt();
  bool retryAtBaud();

 private:
  // A block (or one frame of it) in rxBuffer[0, count): identification or the family's handler.
  void handleBlock(std::size_t count);
  // Each of the frames cut from one block, in order; a frame repeated at once is handled once.
  void handleFrames(const std::vector<std::span<const std::uint8_t>>& frames);
  // A download runs; its handlers take every block as it comes.
  bool downloadRuns() const;
  bool identify(std::size_t count);
  void onPortLost();
  void stopPendingRequest();
  FamilyHooks* ownRoutingFamily(int type);
  void applyIdentity(std::span<const std::uint8_t> reply);
  void startIdentify(bool resetRateFlags);
  void onReplyTimeout();
  void onDownloadWatchdog();
  void finishDownloadByType();
  void enterStandby();
  void sendWorkState(std::uint8_t state);
  int downloadEndRow() const;
  void searchNextPort();
  void setRateTried(int baud);
  std::string currentPortLabel() const;
  FamilyHooks* hooksOrNull(int row);
  // The work state lets Download, Delete, Property, Realtime and Set clock go.
  bool idleForCommands() const;
  // Connected, not sampling, and the logger type's row has the manual-log hook.
  bool manualHooks(LinkAction FamilyHooks::*hook) const;

  LinkState& link_;
  LoggerConfig& config_;
  LogDataSet& data_;
  AppSettings& settings_;
  Transport& transport_;
  Timers& timers_;
  Host& host_;
  ServiceFields service_;

  std::vector<FamilyHooks> rows_;
  FamilyHooks scratch_;
  RealtimeHooks realtime_;
  PortLister portLister_;
  bool tryingStoredPort_ = false;
  int watchdogPeriodMs_ = kDownloadWatchdogMs;
  const char* unansweredText_ = nullptr;
};

}  // namespace ardeno
