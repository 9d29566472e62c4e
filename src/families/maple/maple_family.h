#pragma once

#include <cstddef>

namespace ardeno {

class LinkController;
class CPropertiesPane_Maple;

// Fills the link's family rows of logger types 5 and 6.
void registerMaple(LinkController& link);

// The acknowledgements types 5, 6 and 18 share: 'V' (configuration written, with the offer to
// delete the old logs), 'Z' (logs deleted) and '\' (clock set). False when the block is none of
// them.
bool onSharedAcknowledgement(LinkController& link, std::size_t count);

// Download of types 5, 6 and 18: the stream request with the waiting text these types show.
void mapleDownload(LinkController& link);

// The download timer saw the stream end: package decoder B, or segment decoder C on type 6
// unless the configuration variant is 10.
void mapleDownloadEnded(LinkController& link);

// The pane's Write button: asks, validates the entries for the logger's write variant, then sends
// the configuration.
void writeMapleConfiguration(LinkController& link, const CPropertiesPane_Maple& pane);

}  // namespace ardeno
