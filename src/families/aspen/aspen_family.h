#pragma once

#include <cstddef>

namespace ardeno {

class LinkController;

// Fills the link's family row of logger type 18.
void registerAspen(LinkController& link);

// The download timer saw the stream end: package decoder C, which drops records of value 0.
void aspenDownloadEnded(LinkController& link);

// The pane's Write button: asks, then sends the configuration (there is nothing to validate).
void writeAspenConfiguration(LinkController& link);

}  // namespace ardeno
