// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>

namespace packet {

// What the control file says about the packet, nine texts of at most 20 bytes.
struct PacketInfo {
    static constexpr int kCount = 9;
    static constexpr int kTextMax = 20;
    enum Index {
        kBoardName = 0,
        kLocation,
        kDataNumber,
        kSysop,
        kPacketId,
        kCreation,
        kUserName,
        kMessages,
        kConferences
    };

    std::array<std::string, kCount> texts;
    int lastConferenceIndex = 0;
    // Named after the board identifier when a control file is read.
    std::string boardId;
    std::string outboxName;
    std::string replyName;
    std::string packetName;

    const std::string& userName() const { return texts[kUserName]; }
    void clearTexts() {
        for (auto& t : texts) t.clear();
    }
};

}  // namespace packet
