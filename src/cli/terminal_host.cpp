/*
 * Implements the CLI's Host by printing what a window would show and by answering questions from
 * scripted answers or the terminal. Information and dialog texts go to out_; other icons, prompts,
 * progress and frame traces go to err_. Each message passes through terminalText and is flushed at
 * once. Every message-box text and each changed dialog text is kept in shown_, so callers can read
 * back what the link displayed. Questions take the matching ScriptedAnswers field first and prompt
 * only when it is unset.
 */
#include "cli/terminal_host.h"

#include <unistd.h>

#include <cctype>
#include <iostream>

#include "cli/hex_text.h"
#include "logdata/text_codepage.h"

namespace ardeno::cli {

namespace {

// Messages are UTF-8 (program texts, paths, logger texts converted where they were put in); a
// control character in them is shown, not sent. The messages' own line breaks pass.
void printLine(std::FILE* stream, std::string_view message) {
  const std::string text = terminalText(message, true);
  // Written by size, then a newline and a flush, so lines on both streams appear in the order they
  // were made.
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

}  // namespace

TerminalHost::TerminalHost(ScriptedAnswers answers, std::FILE* out, std::FILE* err)
    : answers_(answers), out_(out), err_(err) {}

void TerminalHost::showMessage(std::string_view text, MessageIcon icon, std::string_view) {
  // Recorded before the icon is checked, so shownTexts holds warnings and errors as well.
  shown_.emplace_back(text);
  if (icon == MessageIcon::Information) {
    printLine(out_, text);
    return;
  }
  // Only the Error icon updates lastError_. Any other icon that is not Information goes to err_
  // without touching it.
  if (icon == MessageIcon::Error) lastError_ = text;
  printLine(err_, text);
}

void TerminalHost::openMessageDialog(std::string_view text, bool buttonsEnabled) {
  shown_.emplace_back(text);
  lastDialogText_ = text;
  dialogButtonsEnabled_ = buttonsEnabled;
  printLine(out_, text);
}

void TerminalHost::updateMessageDialog(std::string_view text, bool enableButtons) {
  // Buttons only ever become enabled here; false leaves an earlier enable in place.
  if (enableButtons) dialogButtonsEnabled_ = true;
  // The dialog is refreshed with the same text many times while data arrives; print changes only.
  if (text == lastDialogText_) return;
  lastDialogText_ = text;
  shown_.emplace_back(text);
  printLine(out_, text);
}

std::string TerminalHost::ask(std::string_view question, std::string_view choices) {
  // With stdin not a terminal, nothing is printed, and the empty answer falls through to each
  // caller's cautious choice.
  if (!::isatty(STDIN_FILENO)) return {};
  // The prompt goes to err_ so stdout stays free. choices is printed with an explicit length
  // because a string_view need not end in NUL.
  std::fprintf(err_, "%s [%.*s] ", terminalText(question, true).c_str(), static_cast<int>(choices.size()),
               choices.data());
  std::fflush(err_);
  std::string line;
  // End of input also gives the empty answer.
  if (!std::getline(std::cin, line)) return {};
  // Lowercased so that "Y" or "YES" match. Spaces are kept, so " y" is not a yes.
  for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return line;
}

bool TerminalHost::askYesNo(std::string_view text, std::string_view) {
  if (answers_.yesNo) return *answers_.yesNo;
  const std::string answer = ask(text, "y/N");
  // Any other reply, the empty one included, counts as No.
  return answer == "y" || answer == "yes";
}

bool TerminalHost::askOkCancel(std::string_view text) {
  if (answers_.okCancel) return *answers_.okCancel;
  const std::string answer = ask(text, "ok/Cancel");
  // Only "ok" or "o" confirm; anything else is Cancel.
  return answer == "ok" || answer == "o";
}

DownloadMode TerminalHost::chooseDownloadMode() {
  if (answers_.downloadMode) return *answers_.downloadMode;
  const std::string answer = ask("Download Logs", "auto/manu/Exit");
  if (answer == "auto" || answer == "a") return DownloadMode::Auto;
  if (answer == "manu" || answer == "m") return DownloadMode::Manual;
  // An unrecognised or empty reply gives Exit.
  return DownloadMode::Exit;
}

DeleteMode TerminalHost::chooseDeleteMode() {
  if (answers_.deleteMode) return *answers_.deleteMode;
  const std::string answer = ask("Please make sure to delete the logs from the logger.", "auto/manu/Cancel");
  if (answer == "auto" || answer == "a") return DeleteMode::Auto;
  if (answer == "manu" || answer == "m") return DeleteMode::Manual;
  // An unrecognised or empty reply gives Cancel.
  return DeleteMode::Cancel;
}

void TerminalHost::showProgress(std::string_view text) {
  if (!quiet_) printLine(err_, text);
}

void TerminalHost::traceFrame(std::span<const std::uint8_t> bytes, bool sent) {
  if (!trace_) return;
  // ">>" marks bytes sent and "<<" bytes received.
  std::fprintf(err_, "%s %s\n", sent ? ">>" : "<<", hexText(bytes).c_str());
  std::fflush(err_);
}

}  // namespace ardeno::cli
