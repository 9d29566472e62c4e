/*
 * A Host for tests. Each display call is recorded in a public field, and each question is logged
 * in questions and answered from a preset field. A test sets the answers, drives the program and
 * then checks what it showed, asked and traced, in order. The fields keep growing across calls;
 * only shownPanes is cleared, by hideAllPanes.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/ports.h"

namespace ardeno::sim {

// A Host for tests: records what the program shows and answers questions from its fields.
class RecordingHost : public Host {
 public:
  struct Message {
    std::string text;
    MessageIcon icon;
    std::string caption;
  };
  struct TracedFrame {
    std::vector<std::uint8_t> bytes;
    bool sent;
  };

  // What was shown.
  std::vector<Message> messages;
  std::vector<std::string> dialogTexts;  // every text the message dialog opened with or showed
  // Set by openMessageDialog and never reset here.
  bool dialogOpen = false;
  // updateMessageDialog can only turn the buttons on. Only openMessageDialog can turn them off.
  bool dialogButtonsEnabled = false;
  // Keeps the last text after hideProgress.
  std::string progressText;
  bool progressVisible = false;
  std::vector<int> shownPanes;  // since the last hideAllPanes
  std::vector<int> reloadedPanes;
  std::vector<ChartTitle> redraws;
  int fileListRefreshes = 0;
  // Both the yes/no and the OK/Cancel questions land here. The mode choices add the fixed labels
  // "download mode" and "delete mode", so tests can count them.
  std::vector<std::string> questions;
  std::vector<TracedFrame> trace;
  std::vector<std::pair<int, std::string>> statusTexts;  // status-bar pane and text, in order
  std::vector<ServiceDialog> serviceDeliveries;

  // Answers.
  bool yesNoAnswer = true;
  bool okCancelAnswer = true;
  DownloadMode downloadMode = DownloadMode::Auto;
  DeleteMode deleteMode = DeleteMode::Auto;
  // Runs at every chart redraw, for tests that look at what the chart would draw.
  std::function<void()> onRedraw;

  void showMessage(std::string_view text, MessageIcon icon, std::string_view caption) override {
    messages.push_back({std::string(text), icon, std::string(caption)});
  }
  void openMessageDialog(std::string_view text, bool buttonsEnabled) override {
    dialogOpen = true;
    dialogButtonsEnabled = buttonsEnabled;
    dialogTexts.emplace_back(text);
  }
  void updateMessageDialog(std::string_view text, bool enableButtons) override {
    dialogTexts.emplace_back(text);
    if (enableButtons) dialogButtonsEnabled = true;
  }
  // The caption is ignored.
  bool askYesNo(std::string_view text, std::string_view) override {
    questions.emplace_back(text);
    return yesNoAnswer;
  }
  bool askOkCancel(std::string_view text) override {
    questions.emplace_back(text);
    return okCancelAnswer;
  }
  DownloadMode chooseDownloadMode() override {
    questions.emplace_back("download mode");
    return downloadMode;
  }
  DeleteMode chooseDeleteMode() override {
    questions.emplace_back("delete mode");
    return deleteMode;
  }
  void showProgress(std::string_view text) override {
    progressText = text;
    progressVisible = true;
  }
  void hideProgress() override { progressVisible = false; }
  void serviceFieldsArrived(ServiceDialog dialog) override { serviceDeliveries.push_back(dialog); }
  void hideAllPanes() override { shownPanes.clear(); }
  void showPane(int paneId) override { shownPanes.push_back(paneId); }
  void reloadPane(int paneId) override { reloadedPanes.push_back(paneId); }
  void redrawChart(ChartTitle title) override {
    redraws.push_back(title);
    // The title is recorded before the callback, so the callback already sees it in redraws.
    if (onRedraw) onRedraw();
  }
  void refreshFileList() override { ++fileListRefreshes; }
  void setStatusText(int pane, std::string_view text) override { statusTexts.emplace_back(pane, text); }
  void traceFrame(std::span<const std::uint8_t> bytes, bool sent) override {
    // The bytes are copied because a span does not own its data.
    trace.push_back({{bytes.begin(), bytes.end()}, sent});
  }

  // Texts of the message boxes, in order.
  std::vector<std::string> messageTexts() const {
    // Icons and captions are dropped.
    std::vector<std::string> texts;
    for (const Message& m : messages) texts.push_back(m.text);
    return texts;
  }
};

}  // namespace ardeno::sim
