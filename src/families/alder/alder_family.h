#pragma once

#include <cstddef>
#include <memory>

namespace ardeno {

class LinkController;
class CPropertiesPane_Alder;
class PaneModel;

// Fills the link's family rows of logger types 1, 9 and 12.
void registerAlder(LinkController& link);

// Commands. The link has already asked the user (Auto/Manu, "Delete all logs?") where it must.
void alderDownload(LinkController& link);        // automatic logs, types 1 and 9
void alderDownloadManual(LinkController& link);  // manual logs, type 1
void alderDelete(LinkController& link);          // automatic logs, types 1 and 9
void alderDeleteManual(LinkController& link);
void alderDownloadType12(LinkController& link);
void alderDeleteType12(LinkController& link);

// The manual-log replies, which the concentration loggers answer as type 1 does: a block of the
// running manual download (its first package is the whole download) and the manual delete's
// acknowledgement.
void alderOnManualBlock(LinkController& link, std::size_t count);
void alderOnManualDeleteAcknowledged(LinkController& link, std::size_t count);

// The pane's Write button: asks, validates the pane's entries, then sends the configuration.
void writeAlderConfiguration(LinkController& link, const CPropertiesPane_Alder& pane);

// The setup pane of types 1, 9 and 12 wired to the link.
std::unique_ptr<PaneModel> makeAlderPane(LinkController& link);

}  // namespace ardeno
