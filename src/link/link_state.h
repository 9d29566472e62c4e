#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ardeno {

inline constexpr std::size_t kFrameBufferSize = 1536;
inline constexpr std::size_t kAddressLength = 10;
inline constexpr std::size_t kMaxPorts = 80;

// The logger's serial number as characters; copied into bytes 4..13 of every request.
using DeviceAddress = std::array<std::uint8_t, kAddressLength>;

// Rates the connect search knows, in the order of the baudTried flags.
inline constexpr std::array<int, 5> kSearchRates = {9600, 19200, 38400, 57600, 115200};

// workState values the link itself sets; types 7, 8 and 21 also store the logger's own state here.
inline constexpr std::uint8_t kWorkStateLog = 1;
inline constexpr std::uint8_t kWorkStateIdle = 2;  // also the logger's Standby
inline constexpr std::uint8_t kWorkStateStop = 3;
inline constexpr std::uint8_t kWorkStateRealtime = 4;

// How the last write, delete or clock exchange ended, for callers that do not read the texts
// (ardeno-cli). A family sets it where its exchange ends; callers reset it before they start one.
enum class ExchangeOutcome { Pending, Succeeded, Failed };

// One serial device offered to the connect search. `number` is the port number stored in the
// settings (1..64), 0 for a device that has no number (a pseudo-terminal named by its path).
struct PortEntry {
  unsigned number = 0;
  std::string path;
  bool operator==(const PortEntry&) const = default;
};

// The single state record of the logger link. Touched only on the controller's thread.
struct LinkState {
  bool connected = false;
  bool realtimeActive = false;
  std::uint8_t workState = kWorkStateIdle;
  int loggerType = 0;
  std::uint16_t modelCode = 0;
  DeviceAddress deviceAddress{};
  int identifyLength = 0;
  std::uint8_t expectedReply = 0;  // 0 = no request pending
  int resendCount = 0;             // -1 = re-send without limit
  bool dataArrived = false;
  int silentMs = 0;  // download watchdog: silence since data last arrived, in whole periods
  int receivedTotal = 0;
  // Package downloads: the highest package number decoded so far, the total the logger announced,
  // and whether samples were dropped at the data set's capacity.
  int packageCounter = 0;
  int packageTotal = 0;
  bool downloadTruncated = false;
  int missingPackages = 0;
  std::vector<std::uint8_t> downloadBuffer;  // received package bytes not decoded yet, or the stream
  bool downloadCut = false;                  // a stream was longer than the download buffer
  // The last download ended without all of the logger's logs: it stopped part way, the link was
  // lost, packages went missing, or the buffer or the data set was full. Set where it ends.
  bool downloadIncomplete = false;
  std::uint8_t requestedWorkState = 0;  // the state the last work-state request asked for
  int realtimeDay = 0;                  // day of month of the last realtime sample, 0 = none remembered
  // Realtime ticks: whether the current tick has its reading yet and whether anything came back
  // since it asked; how many ticks in a row got answers none of which could be read, and whether
  // that run has been reported. The work state to return to when sampling stops.
  bool realtimeReadingTaken = false;
  bool realtimeAnswerArrived = false;
  int realtimeUnreadableTicks = 0;
  bool realtimeUnreadableReported = false;
  std::uint8_t workStateBeforeRealtime = kWorkStateIdle;
  bool freshConnection = false;
  int syncPhase = 0;
  ExchangeOutcome outcome = ExchangeOutcome::Pending;

  // Port search.
  std::vector<PortEntry> portList;  // at most kMaxPorts, in discovery order
  int portIndex = 0;
  std::array<bool, kSearchRates.size()> baudTried{};
  bool configuredPortFailed = true;  // the stored port is ignored by the first Connect
  std::string portDevice;            // device of the current (or last) attempt; empty = none yet

  bool traceEnabled = false;

  // Frame buffers: every request is built in txBuffer, every received block lies in rxBuffer
  // (from its start) while its handler runs.
  std::array<std::uint8_t, kFrameBufferSize> txBuffer{};
  std::size_t txLength = 0;
  std::array<std::uint8_t, kFrameBufferSize> rxBuffer{};
  std::size_t rxCount = 0;

  std::string progressText;
};

}  // namespace ardeno
