#pragma once

#include <cstddef>

#include "families/common/package_decoder.h"

namespace ardeno {

class LinkController;
struct LinkState;

inline constexpr const char* kDownloadTruncated =
    "The log holds at most 140000 samples; the rest of the logger's records were not downloaded.";

inline constexpr const char* kPackagesMissing =
    "%d package(s) of the download never arrived; the saved log has a gap where they belong.";

// The package counters of the running download, kept in the link state between replies.
PackageProgress packageProgress(const LinkState& link);
void storePackageProgress(LinkState& link, const PackageProgress& progress);

// Ends a finished download: statistics, the save into the log folder, the file list, "\r\nSuccess."
// in the message dialog and the chart. A failed save leaves its own message in the dialog.
void finishDownload(LinkController& link);

// One package reply of a numbered download (in rxBuffer, count bytes, longer than 21): decodes it,
// shows the progress and finishes the download after the last package. The download watchdog
// keeps running between packages so that a logger that falls silent does not leave the dialog
// locked.
void onDownloadPackage(LinkController& link, std::size_t count);

// Whether a block is the rest of a package that an earlier block began; such a block carries no
// envelope of its own.
bool continuesPackage(const LinkState& link);

// The watchdog saw no package for a whole period after the download had started.
void endStalledPackageDownload(LinkController& link);

}  // namespace ardeno
