#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ardeno {

class LinkController;
class PaneModel;
class CPropertiesPane_Yew;

// Fills the link's family row of logger type 7 (type 8 is routed to it).
void registerYew(LinkController& link);

// The work-state request (0x57 and the state): Property sends 2, Log 1, Standby 2, Stop 3.
void sendYewWorkState(LinkController& link, std::uint8_t state);

// Delete: asks, then sends the delete request with its erase code.
void yewDelete(LinkController& link);

// The configuration write of the pane's Write button: asks, checks the pane's entries against the
// write's rules, sends.
void writeYewConfiguration(LinkController& link, const CPropertiesPane_Yew& pane);

// The configuration write without the question: the logger takes the computer's clock with it
// (ardeno-cli clock set). The write's rules still apply.
void setYewClock(LinkController& link);

// Takes the configuration record of type 7, which type 21 shares: the logger's work state, model
// code and serial number, to which every later request goes. False when the record is refused.
bool takeYewRecord(LinkController& link, std::size_t count);

// Shows the logger's work state in the status bar.
void showYewWorkState(LinkController& link, std::uint8_t workState);

// The setup pane of types 7 and 8 wired to the link.
std::unique_ptr<PaneModel> makeYewPane(LinkController& link);

}  // namespace ardeno
