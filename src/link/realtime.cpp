#include "link/realtime.h"

#include <algorithm>
#include <utility>

#include "link/frame_codec.h"
#include "logdata/log_data_set.h"

namespace ardeno {

namespace {

constexpr int kFileListPaneId = 132;
constexpr int kMessagePane = 0;

void sendRealtimeRequest(LinkController& link) {
  LinkState& state = link.link();
  state.realtimeReadingTaken = false;
  state.realtimeAnswerArrived = false;
  buildRealtimeFrame(state);
  link.sendFrame();
}

// The tick that ends got answers and no reading from them: one more in the run that is reported.
// A silent tick is neither: a logger that does not answer is not one whose answers are garbled.
void countUnreadableTick(LinkController& link) {
  LinkState& state = link.link();
  if (state.realtimeReadingTaken || !state.realtimeAnswerArrived) return;
  if (++state.realtimeUnreadableTicks < kUnreadableRealtimeTicks || state.realtimeUnreadableReported) return;
  state.realtimeUnreadableReported = true;
  state.progressText = kRealtimeAnswersUnreadable;
  link.host().setStatusText(kMessagePane, kRealtimeAnswersUnreadable);
  link.host().showProgress(kRealtimeAnswersUnreadable);
}

}  // namespace

void useRealtime(LinkController& link, LogSaver save) {
  link.setRealtimeHooks({&realtimeTick, &stopRealtime, save});
}

int realtimeIntervalMs(const LoggerConfig& config) {
  return std::max<int>(1, config.samplingInterval) * 1000;
}

void realtimeTick(LinkController& link) {
  countUnreadableTick(link);
  sendRealtimeRequest(link);
}

bool takeRealtimeReading(LinkController& link) {
  LinkState& state = link.link();
  if (!link.timers().isRunning(TimerId::Realtime)) return true;
  if (state.realtimeReadingTaken) return false;
  state.realtimeReadingTaken = true;
  state.realtimeUnreadableTicks = 0;
  if (state.realtimeUnreadableReported) {
    state.realtimeUnreadableReported = false;
    link.host().setStatusText(kMessagePane, "");
    link.host().hideProgress();
  }
  return true;
}

bool startRealtime(LinkController& link) {
  if (!link.canStartRealtime()) return false;
  LinkState& state = link.link();
  state.realtimeUnreadableTicks = 0;
  state.realtimeUnreadableReported = false;
  state.workStateBeforeRealtime = state.workState;
  // The readings make a log of the connected logger, whatever log the window showed.
  link.startLoggerLog();
  // Sampling runs before the first request goes, so that its answer is the first tick's reading.
  link.timers().start(TimerId::Realtime, realtimeIntervalMs(link.config()));
  state.progressText = kSamplingInRealtime;
  link.host().showProgress(kSamplingInRealtime);
  state.realtimeActive = true;
  state.workState = kWorkStateRealtime;
  // An empty log under the "Realtime" title: the chart and the data list start afresh.
  link.host().redrawChart(ChartTitle::Realtime);
  sendRealtimeRequest(link);
  return true;
}

void stopRealtime(LinkController& link) {
  LinkState& state = link.link();
  LogDataSet& data = link.data();
  link.timers().stop(TimerId::Realtime);
  state.realtimeActive = false;
  // The link's own state while sampling gives way to the one before: standby, or the state a
  // type-21 logger reported, which sampling did not change.
  state.workState = std::exchange(state.workStateBeforeRealtime, kWorkStateIdle);
  // A logger that never answered leaves the progress window up otherwise.
  link.host().hideProgress();
  const bool saved =
      data.sampleCount > 0 && link.realtimeHooks().save != nullptr && link.realtimeHooks().save(link);
  link.host().showPane(kFileListPaneId);
  link.host().refreshFileList();
  data.reloadMark = data.sampleCount + 1;
  // The readings now belong to their log file, whose name becomes the title.
  if (saved) link.host().redrawChart(ChartTitle::FileName);
}

}  // namespace ardeno
