#include "families/common/package_download.h"

#include <cstdio>
#include <span>

#include "families/common/log_saving.h"
#include "families/common/package_decoder.h"
#include "link/frame_codec.h"
#include "link/link_controller.h"
#include "logdata/derived.h"

namespace ardeno {

namespace {

void setFinalText(LinkController& c, const std::string& text) {
  c.link().progressText = text;
  c.host().updateMessageDialog(text, true);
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

void finishDownload(LinkController& c) {
  LinkState& link = c.link();
  LogDataSet& data = c.data();
  computeStatistics(data, c.settings());
  if (link.downloadTruncated) c.host().showMessage(kDownloadTruncated, MessageIcon::Warning);
  if (link.missingPackages > 0) {
    char text[160];
    std::snprintf(text, sizeof text, kPackagesMissing, link.missingPackages);
    c.host().showMessage(text, MessageIcon::Warning);
  }
  const bool saved = data.sampleCount == 0 ||
                     saveDownloadedLog({data, c.settings(), c.host(), link.progressText, link.traceEnabled});
  // Saved or not, the chart shows the samples that hover, printing and the exports now use.
  c.host().redrawChart(ChartTitle::FileName);
  if (!saved) {
    c.host().updateMessageDialog(link.progressText, true);
    return;
  }
  setFinalText(c, kSuccess);
}

void onDownloadPackage(LinkController& c, std::size_t count) {
  LinkState& link = c.link();
  link.dataArrived = true;
  link.receivedTotal += static_cast<int>(count);
  // A package the transport handed over in two blocks is completed by the next block.
  std::vector<std::uint8_t>& pending = link.downloadBuffer;
  pending.insert(pending.end(), link.rxBuffer.begin(),
                 link.rxBuffer.begin() + static_cast<std::ptrdiff_t>(count));
  PackageProgress progress = packageProgress(link);
  const RecordFormat format = downloadRecordFormat(link.modelCode, c.settings().showDewPoint != 0);
  const std::size_t used = decodePackets(pending, format, c.data(), progress);
  pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
  storePackageProgress(link, progress);

  char text[96];
  std::snprintf(text, sizeof text, "\r\nDownloading %d packages, total %d packages...", link.packageCounter,
                link.packageTotal);
  link.progressText = text;
  c.host().updateMessageDialog(link.progressText, false);
  if (link.packageCounter == link.packageTotal) {
    c.timers().stop(TimerId::Download);
    link.expectedReply = 0;
    pending.clear();
    finishDownload(c);
  }
}

bool continuesPackage(const LinkState& link) {
  return link.expectedReply == replyCodeOf(cmd::kDownload) && !link.downloadBuffer.empty();
}

void endStalledPackageDownload(LinkController& c) {
  LinkState& link = c.link();
  link.downloadBuffer.clear();
  if (link.receivedTotal == 0) {
    setFinalText(c, "\r\nNo reply from the logger.");
    return;
  }
  // The samples decoded so far stay in memory and on the chart; only a complete download is saved
  // as a log file.
  computeStatistics(c.data(), c.settings());
  c.host().redrawChart(ChartTitle::FileName);
  char text[128];
  std::snprintf(text, sizeof text,
                "\r\nThe logger stopped sending after package %d of %d. Nothing was saved.",
                link.packageCounter, link.packageTotal);
  setFinalText(c, text);
}

}  // namespace ardeno
