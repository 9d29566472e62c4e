#pragma once

// Requests that logger types 2, 3, 4, 5, 6 and 18 share (type 16 shares the delete).
//
// How a family uses them: its Delete hook is requestDeleteAll; its pane's Sync Time button, or the
// last step of its configuration write, calls requestSetClock. The acknowledgements ('Z' for the
// delete, '\' for the clock) come back to the family's reply handler, which shows its own texts.

#include "link/link_controller.h"

namespace ardeno {

// Asks "Do you want to Delete all logs from memory?"; on Yes sends 'Y' and waits for 'Z' (2600 ms,
// two re-sends).
void requestDeleteAll(LinkController& link);

// Sends the 28-byte set-clock request with the computer's local time (1300 ms, two re-sends). No
// reply code is awaited: the '\' reply is told apart by its code alone.
void requestSetClock(LinkController& link);

// The row of a family that downloads a stream and uses these requests: Delete is requestDeleteAll,
// the clock is set with requestSetClock, and a logger that falls silent before its log is whole
// is waited for kDownloadStallMs.
FamilyHooks streamFamily(ReplyHandler onReply, LinkAction download, LinkAction finishDownload,
                         LinkCheck downloadWhole);

}  // namespace ardeno
