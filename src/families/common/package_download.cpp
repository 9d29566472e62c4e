/*
 * Collects the blocks of a package-by-package download, cuts them into packages and ends the
 * download. takePackages appends received bytes to link.downloadBuffer, cuts packages with
 * nextPackage, checks each with checkReply and hands it to a handler such as onNumberedPackage or
 * onWidePackage. Those handlers decode into c.data(), keep the counters in the link state and call
 * finishDownload once the last package has arrived. Each ending path calls endDownload first, and
 * its cleared expectedReply stops the loop in takePackages.
 */
#include "families/common/package_download.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "families/common/log_saving.h"
#include "families/common/package_framer.h"
#include "link/frame_codec.h"
#include "link/link_controller.h"
#include "link/link_texts.h"
#include "logdata/derived.h"

namespace ardeno {

namespace {

constexpr const char* kNoLogsInLogger = "No logs.";

// Sets the closing text of a download; the dialog gets true here, while the running progress in
// showPackageProgress passes false.
void setFinalText(LinkController& c, const std::string& text) {
  c.link().progressText = text;
  c.host().updateMessageDialog(text, true);
}

// Bytes that begin with a frame header are a package that has not fully arrived; others are stray.
bool packagePending(const std::vector<std::uint8_t>& pending) {
  // The size test comes first so std::equal never reads past a buffer shorter than the header.
  return pending.size() >= kFrameHeader.size() &&
         std::equal(kFrameHeader.begin(), kFrameHeader.end(), pending.begin());
}

void endDownload(LinkController& c) {
  LinkState& link = c.link();
  c.timers().stop(TimerId::Download);
  // A zero expectedReply is what ends the loop in takePackages, so no later package is handed to a
  // handler.
  link.expectedReply = 0;
  link.downloadBuffer.clear();
}

}  // namespace

PackageProgress packageProgress(const LinkState& link) {
  return {link.packageCounter, link.packageTotal, link.downloadTruncated, link.missingPackages};
}

void storePackageProgress(LinkState& link, const PackageProgress& progress) {
  link.packageCounter = progress.packageCounter;
  link.packageTotal = progress.packageTotal;
  link.downloadTruncated = progress.truncated;
  link.missingPackages = progress.missingPackages;
}

void resetPackageDownload(LinkController& c) {
  LinkState& link = c.link();
  storePackageProgress(link, {});
  link.downloadBuffer.clear();
  link.dataArrived = false;
  link.receivedTotal = 0;
  // A zero sampleCount also drives the no-samples branches of finishDownload and
  // endStalledPackageDownload.
  c.data().sampleCount = 0;
}

void takePackages(LinkController& c, std::size_t count, std::size_t recordLength, PackageHandler onPackage) {
  LinkState& link = c.link();
  link.dataArrived = true;
  // receivedTotal counts raw bytes, stray ones included; endStalledPackageDownload reads zero as a
  // logger that never replied.
  link.receivedTotal += static_cast<int>(count);
  std::vector<std::uint8_t>& pending = link.downloadBuffer;
  pending.insert(pending.end(), link.rxBuffer.begin(),
                 link.rxBuffer.begin() + static_cast<std::ptrdiff_t>(count));
  while (link.expectedReply != 0) {
    const PackageCut cut = nextPackage(pending, recordLength);
    // Stray bytes before the header are dropped; with no header, only the short tail that could
    // begin one stays.
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(cut.skipped));
    // An incomplete package stays in the buffer for the next block.
    if (cut.length == 0) return;
    const std::vector<std::uint8_t> package(pending.begin(),
                                            pending.begin() + static_cast<std::ptrdiff_t>(cut.length));
    if (!checkReply(package)) {
      // Not a package after all (a header inside stray bytes): look for the next header within it.
      pending.erase(pending.begin());
      continue;
    }
    // Removed before onPackage, because a handler that ends the download clears the buffer through
    // endDownload, and erasing afterwards would run past its end.
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(cut.length));
    onPackage(c, package);
  }
  // Reached only once the download has ended; leftover bytes belong to no package.
  pending.clear();
}

bool endsEmptyDownload(LinkController& c, std::span<const std::uint8_t> package) {
  // Only the length decides: any package of exactly the status-only length, plain frame plus one
  // byte, ends the download as empty.
  if (package.size() != kPlainFrameLength + 1) return false;
  endDownload(c);
  setFinalText(c, kNoLogsInLogger);
  return true;
}

namespace {

void showPackageProgress(LinkController& c, const PackageProgress& progress) {
  LinkState& link = c.link();
  storePackageProgress(link, progress);
  char text[96];
  std::snprintf(text, sizeof text, "\r\nDownloading %d packages, total %d packages...", link.packageCounter,
                link.packageTotal);
  link.progressText = text;
  c.host().updateMessageDialog(link.progressText, false);
  // Finishes only when the total is known: 12 of 12 finishes, while a total still at 0 never does.
  if (link.packageTotal > 0 && link.packageCounter == link.packageTotal) finishDownload(c);
}

}  // namespace

void onNumberedPackage(LinkController& c, std::span<const std::uint8_t> package) {
  const LinkState& link = c.link();
  PackageProgress progress = packageProgress(link);
  decodePackets(package, downloadRecordFormat(link.modelCode, c.settings().showDewPoint != 0), c.data(),
                progress);
  showPackageProgress(c, progress);
}

void onWidePackage(LinkController& c, std::span<const std::uint8_t> package) {
  PackageProgress progress = packageProgress(c.link());
  decodeWidePackets(package, c.link().modelCode, c.data(), progress);
  showPackageProgress(c, progress);
}

void finishDownload(LinkController& c) {
  // Ending first means later blocks are not handed to a handler while the log is being saved.
  endDownload(c);
  LinkState& link = c.link();
  LogDataSet& data = c.data();
  if (data.sampleCount == 0) {
    c.host().redrawChart(ChartTitle::FileName);
    setFinalText(c, text::kNoLogsFound);
    return;
  }
  computeStatistics(data, c.settings());
  // Either a truncated log or a lost package marks the log incomplete.
  link.downloadIncomplete = link.downloadTruncated || link.missingPackages > 0;
  if (link.downloadTruncated) c.host().showMessage(kDownloadTruncated, MessageIcon::Warning);
  if (link.missingPackages > 0) {
    char text[160];
    std::snprintf(text, sizeof text, kPackagesMissing, link.missingPackages);
    c.host().showMessage(text, MessageIcon::Warning);
  }
  const bool saved = saveDownloadedLog(
      {data, c.settings(), c.host(), link.progressText, link.traceEnabled, link.downloadIncomplete});
  // Saved or not, the chart shows the samples that hover, printing and the exports now use.
  c.host().redrawChart(ChartTitle::FileName);
  // A failed save has put its own message into progressText, which is shown as the final text.
  if (!saved) {
    c.host().updateMessageDialog(link.progressText, true);
    return;
  }
  setFinalText(c, link.downloadIncomplete ? kSavedIncomplete : kSuccess);
}

void endStalledPackageDownload(LinkController& c) {
  LinkState& link = c.link();
  // Measured before endDownload clears the buffer; bytes count only when they begin with a frame
  // header, so stray bytes give 0 and the stopped-sending text is used.
  const std::size_t pendingBytes = packagePending(link.downloadBuffer) ? link.downloadBuffer.size() : 0;
  endDownload(c);
  link.downloadIncomplete = true;
  // No byte at all since the reset means the logger never replied.
  if (link.receivedTotal == 0) {
    setFinalText(c, kNoDownloadReply);
    return;
  }
  char text[256];
  const int used = pendingBytes > 0 ? std::snprintf(text, sizeof text, kPackageIncomplete, pendingBytes)
                                    : std::snprintf(text, sizeof text, kStoppedSending, link.packageCounter,
                                                    link.packageTotal);
  // The second sentence is written after the first, into what is left of the 256 bytes.
  char* const tail = text + used;
  const std::size_t room = sizeof text - static_cast<std::size_t>(used);
  LogDataSet& data = c.data();
  if (data.sampleCount == 0) {
    std::snprintf(tail, room, "%s", kNothingReceived);
    setFinalText(c, text);
    c.host().redrawChart(ChartTitle::FileName);
    return;
  }
  computeStatistics(data, c.settings());
  const bool saved =
      saveDownloadedLog({data, c.settings(), c.host(), link.progressText, link.traceEnabled, true});
  c.host().redrawChart(ChartTitle::FileName);
  if (!saved) {
    c.host().updateMessageDialog(link.progressText, true);
    return;
  }
  std::snprintf(tail, room, kPartialSaved, data.sampleCount);
  setFinalText(c, text);
}

FamilyHooks packageFamily(ReplyHandler onReply, LinkAction download, LinkAction deleteLogs) {
  // A silence of 10000 ms ends the download through endStalledPackageDownload.
  constexpr int kPackagePauseToleranceMs = 10000;
  FamilyHooks row;
  row.onReply = onReply;
  row.download = download;
  row.deleteLogs = deleteLogs;
  row.finishDownload = &endStalledPackageDownload;
  row.stallMs = kPackagePauseToleranceMs;
  return row;
}

}  // namespace ardeno
