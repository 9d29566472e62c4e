#pragma once

#include <QPointer>

#include "link/ports.h"
#include "shell/dialogs/msg_dlg.h"

namespace ardeno {

class CMainFrame;

// What the link shows and asks, in windows. Messages and the message dialog open without blocking
// the caller, so the serial exchange goes on while they are up; questions wait for the answer in
// a nested event loop, during which replies and timers keep being handled.
class QtHost : public Host {
 public:
  explicit QtHost(CMainFrame* frame) : frame_(frame) {}

  void showMessage(std::string_view text, MessageIcon icon, std::string_view caption = {}) override;
  void openMessageDialog(std::string_view text, bool buttonsEnabled) override;
  void updateMessageDialog(std::string_view text, bool enableButtons) override;
  bool askYesNo(std::string_view text, std::string_view caption) override;
  bool askOkCancel(std::string_view text) override;
  DownloadMode chooseDownloadMode() override;
  DeleteMode chooseDeleteMode() override;
  void afterDialogsClosed(std::function<void()> next) override;
  void showProgress(std::string_view text) override;
  void hideProgress() override;
  void hideAllPanes() override;
  void showPane(int paneId) override;
  void reloadPane(int paneId) override;
  void redrawChart(ChartTitle title) override;
  void refreshFileList() override;
  void setStatusText(int statusPane, std::string_view text) override;
  void traceFrame(std::span<const std::uint8_t> bytes, bool sent) override;
  void serviceFieldsArrived(ServiceDialog dialog) override;
  void inputScalingReplied(int reply) override;

  CMsgDlg* messageDialog() const { return messageDialog_; }

 private:
  CMainFrame* frame_;
  QPointer<CMsgDlg> messageDialog_;
  // Context of the deferred steps: they are dropped with the host.
  QObject deferred_;
};

// Messages of the core are UTF-8: program texts, paths, and logger texts converted from their code
// page (codePageToUtf8) where they were put in.
QString fromCore(std::string_view text);

}  // namespace ardeno
