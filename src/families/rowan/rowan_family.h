#pragma once

#include <cstddef>
#include <memory>

namespace ardeno {

class LinkController;
class PaneModel;
class CPropertiesPane_Rowan;
namespace rowan {
struct ChannelSetupForm;
}

// Fills the link's family row of logger type 21.
void registerRowan(LinkController& link);

// The configuration write of the pane's Write button: asks, checks the pane's entries against the
// write's rules, sends.
void writeRowanConfiguration(LinkController& link, const CPropertiesPane_Rowan& pane);

// Asks the logger for its channel setup (0x69); the reply fills the setup and the unit texts.
void readRowanChannelSetup(LinkController& link);

// Takes the dialog's boxes into the channel setup and the unit texts and sends them (0x6D); a unit
// symbol of channel 1 or 2 longer than 3 characters is refused with a message and nothing is sent.
// False when nothing was sent.
bool writeRowanChannelSetup(LinkController& link, const rowan::ChannelSetupForm& form);

// The setup pane of type 21 wired to the link.
std::unique_ptr<PaneModel> makeRowanPane(LinkController& link);

}  // namespace ardeno
