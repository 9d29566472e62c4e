#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "families/common/package_decoder.h"
#include "link/link_controller.h"

namespace ardeno {

inline constexpr const char* kDownloadTruncated =
    "The log holds at most 140000 samples; the rest of the logger's records were not downloaded.";

inline constexpr const char* kPackagesMissing =
    "%d package(s) of the download never arrived; the saved log has a gap where they belong.";

// How a package download that did not complete ends; the last text follows the first or second.
inline constexpr const char* kNoDownloadReply = "\r\nNo reply from the logger.";
inline constexpr const char* kStoppedSending = "\r\nThe logger stopped sending after package %d of %d.";
inline constexpr const char* kPackageIncomplete =
    "\r\nThe logger stopped sending in the middle of a package (%zu bytes of it arrived).";
inline constexpr const char* kSavedIncomplete = "\r\nThe logs received were saved as an incomplete log.";
inline constexpr const char* kPartialSaved = " The %u samples received were saved as an incomplete log.";
inline constexpr const char* kNothingReceived = " No sample had arrived; nothing was saved.";

// The package counters of the running download, kept in the link state between replies.
PackageProgress packageProgress(const LinkState& link);
void storePackageProgress(LinkState& link, const PackageProgress& progress);

// Clears what a package download collects: counters, bytes not yet cut into packages, samples.
void resetPackageDownload(LinkController& link);

using PackageHandler = void (*)(LinkController& link, std::span<const std::uint8_t> package);

// A block received while a package download runs (link().expectedReply is its package reply).
// The bytes join those not yet used; every complete package is checked by its own check byte and
// handed to onPackage in the order received, stray bytes between packages are dropped, and a
// package still incomplete waits for the next block. The download has ended once onPackage
// clears expectedReply; bytes after that are not used.
void takePackages(LinkController& link, std::size_t count, std::size_t recordLength,
                  PackageHandler onPackage);

// The 21-byte status-only reply of a logger that holds no logs: ends the download with "No logs.".
// False for a package with records.
bool endsEmptyDownload(LinkController& link, std::span<const std::uint8_t> package);

// One numbered package of an automatic download: decodes it, shows the progress, and finishes the
// download once the logger's total is known and its last package has arrived.
void onNumberedPackage(LinkController& link, std::span<const std::uint8_t> package);
// The same for a wide package (types 19 and 21, records by model code, see decodeWidePackets).
void onWidePackage(LinkController& link, std::span<const std::uint8_t> package);

// Ends a download whose packages have all arrived: statistics, the save into the log folder, the
// file list, "\r\nSuccess." in the message dialog and the chart. A download without samples saves
// nothing and says so; a failed save leaves its own message in the dialog.
void finishDownload(LinkController& link);

// The watchdog found the logger silent, or the port failed, before the last package: the samples
// decoded so far are saved as an incomplete log and shown, and the dialog is released with what
// happened.
void endStalledPackageDownload(LinkController& link);

// The row of a family that downloads its logs package by package: the download ends as above when
// the logger falls silent, and a logger may pause for seconds between packages while it reads its
// memory.
FamilyHooks packageFamily(ReplyHandler onReply, LinkAction download, LinkAction deleteLogs);

}  // namespace ardeno
