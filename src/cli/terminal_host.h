#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "link/ports.h"

namespace ardeno::cli {

// Answers the CLI gives to the link's questions; unset ones are asked on the terminal when
// stdin is one, otherwise they get the cautious answer (No, Cancel, Exit).
struct ScriptedAnswers {
  std::optional<bool> yesNo;
  std::optional<bool> okCancel;
  std::optional<DownloadMode> downloadMode;
  std::optional<DeleteMode> deleteMode;
};

// The CLI's Host: message boxes and the message dialog print their texts (errors and warnings
// to stderr, the rest to stdout), the progress window prints to stderr, and questions take
// their answers from ScriptedAnswers or the terminal.
class TerminalHost : public Host {
 public:
  explicit TerminalHost(ScriptedAnswers answers = {}, std::FILE* out = stdout, std::FILE* err = stderr);

  void setTrace(bool on) { trace_ = on; }
  void setQuiet(bool on) { quiet_ = on; }  // progress texts are not printed
  void setAnswers(const ScriptedAnswers& answers) { answers_ = answers; }
  // Where information texts go; stdout may be kept for machine-read lines.
  void setOutput(std::FILE* out) { out_ = out; }

  // Every message-box and message-dialog text shown, in order; the last error icon text.
  const std::vector<std::string>& shownTexts() const { return shown_; }
  const std::string& lastError() const { return lastError_; }
  bool dialogButtonsEnabled() const { return dialogButtonsEnabled_; }

  void showMessage(std::string_view text, MessageIcon icon, std::string_view caption = {}) override;
  void openMessageDialog(std::string_view text, bool buttonsEnabled) override;
  void updateMessageDialog(std::string_view text, bool enableButtons) override;
  bool askYesNo(std::string_view text, std::string_view caption) override;
  bool askOkCancel(std::string_view text) override;
  DownloadMode chooseDownloadMode() override;
  DeleteMode chooseDeleteMode() override;
  void showProgress(std::string_view text) override;
  void hideProgress() override {}
  void hideAllPanes() override {}
  void showPane(int) override {}
  void reloadPane(int) override {}
  void redrawChart(ChartTitle) override {}
  void refreshFileList() override {}
  void setStatusText(int, std::string_view) override {}
  void traceFrame(std::span<const std::uint8_t> bytes, bool sent) override;

 private:
  // Reads a one-line answer from the terminal; empty when stdin is not a terminal.
  std::string ask(std::string_view question, std::string_view choices);

  ScriptedAnswers answers_;
  std::FILE* out_;
  std::FILE* err_;
  bool trace_ = false;
  bool quiet_ = false;
  bool dialogButtonsEnabled_ = false;
  std::string lastDialogText_;
  std::string lastError_;
  std::vector<std::string> shown_;
};

}  // namespace ardeno::cli
