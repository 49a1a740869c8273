// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PacketChoiceDialog.h"

#include <ctime>

#include "resources/templates/Packet.h"

namespace app {

namespace r = resources;

namespace {

// 1234567 as "1,234,567".
std::string grouped(std::int64_t n) {
    // A negative size counts as 0, so no minus sign gets into the grouping.
    std::string digits = std::to_string(n < 0 ? 0 : n);
    // Works from the right, so the positions still to come do not shift: 1234567 becomes 1234,567
    // and then 1,234,567.
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

}  // namespace

PacketChoiceDialog::PacketChoiceDialog(std::vector<packet::WaitingPacket> packets, int selected)
    : Dialog("PACKETS"), m_packets(std::move(packets)), m_selected(selected) {
    onDoubleClick(r::kPacketsList, [this] { clicked(kOk); });
}

std::string PacketChoiceDialog::line(const packet::WaitingPacket& packet) {
    const std::time_t when = static_cast<std::time_t>(packet.modified);
    std::tm local{};
    char date[32] = "";
    // When the time cannot be converted, the date stays an empty string.
    if (::localtime_r(&when, &local)) std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", &local);
    // No columns: the list's font is not of fixed pitch.
    const std::string facts = std::string(date) + ", " + grouped(packet.size) + " bytes)";
    if (packet.board.empty()) return packet.name + "  (" + facts;
    return packet.board + "  (" + packet.name + ", " + facts;
}

void PacketChoiceDialog::setUp() {
    platform::ListModel& l = list(r::kPacketsList);
    // The lines go in by the order of m_packets, because canClose() uses the list's index as an
    // index into that vector.
    for (const packet::WaitingPacket& p : m_packets) l.insert(-1, line(p));
    l.setSelection(m_selected);
}

// Closing is not refused; without a valid selection the name is empty, which packetToOpen() passes
// on as no choice.
bool PacketChoiceDialog::canClose() {
    const int at = list(r::kPacketsList).selectedIndex();
    m_chosen = at >= 0 && static_cast<std::size_t>(at) < m_packets.size()
                   ? m_packets[static_cast<std::size_t>(at)].name
                   : std::string();
    return true;
}

}  // namespace app
