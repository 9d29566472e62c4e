#include "link/realtime.h"

#include <algorithm>

#include "link/frame_codec.h"
#include "logdata/log_data_set.h"

namespace ardeno {

namespace {

constexpr int kFileListPaneId = 132;

}  // namespace

void useRealtime(LinkController& link, LogSaver save) {
  link.setRealtimeHooks({&sendRealtimeRequest, &stopRealtime, save});
}

int realtimeIntervalMs(const LoggerConfig& config) {
  return std::max<int>(1, config.samplingInterval) * 1000;
}

void sendRealtimeRequest(LinkController& link) {
  buildRealtimeFrame(link.link());
  link.sendFrame();
}

bool startRealtime(LinkController& link) {
  if (!link.canStartRealtime()) return false;
  LinkState& state = link.link();
  // The readings make a log of the connected logger, whatever log the window showed.
  link.startLoggerLog();
  sendRealtimeRequest(link);
  link.timers().start(TimerId::Realtime, realtimeIntervalMs(link.config()));
  state.progressText = kSamplingInRealtime;
  link.host().showProgress(kSamplingInRealtime);
  state.realtimeActive = true;
  state.workState = kWorkStateRealtime;
  // An empty log under the "Realtime" title: the chart and the data list start afresh.
  link.host().redrawChart(ChartTitle::Realtime);
  return true;
}

void stopRealtime(LinkController& link) {
  LinkState& state = link.link();
  LogDataSet& data = link.data();
  link.timers().stop(TimerId::Realtime);
  state.realtimeActive = false;
  state.workState = kWorkStateIdle;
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
