// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "packet/Intake.h"
#include "platform/Dialog.h"

namespace app {

// "PACKETS", caption "Packets Waiting": the packets waiting in the packet directory, one line
// each, the one given selected, so that Return takes it; OK gives the one chosen.
class PacketChoiceDialog final : public platform::Dialog {
  public:
    PacketChoiceDialog(std::vector<packet::WaitingPacket> packets, int selected);
    // The file name chosen with OK; empty when none was.
    const std::string& chosen() const { return m_chosen; }
    // A packet's line: its board and file name (the name alone where the board is not known),
    // the date and size of its file.
    static std::string line(const packet::WaitingPacket& packet);

  protected:
    void setUp() override;
    bool canClose() override;

  private:
    std::vector<packet::WaitingPacket> m_packets;
    int m_selected;
    std::string m_chosen;
};

}  // namespace app
