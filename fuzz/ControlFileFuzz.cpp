// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as CONTROL.DAT: parsed, and applied to the lists, without a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "packet/ControlFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto parsed = packet::parseControlFile(bytes, why);
    if (parsed) {
        packet::StandaloneLists own;
        packet::PacketInfo info;
        packet::applyControlData(*parsed, info, own.lists);
        // The table and the hidden lists shown from it hold the same conferences.
        const packet::ConferenceTable& table = own.lists.conferenceTable;
        if (table.size() != parsed->conferences.size() ||
            static_cast<std::size_t>(own.lists.confNumbers.count()) != table.size() ||
            static_cast<std::size_t>(own.lists.confDescriptions.count()) != table.size()) {
            __builtin_trap();
        }
        for (const packet::Conference& c : table.entries()) {
            const std::string tail = " - " + c.numberText;
            if (c.description.size() < tail.size() ||
                c.description.compare(c.description.size() - tail.size(), tail.size(), tail) != 0)
                __builtin_trap();
            if (c.number >= 0 && table.find(c.number) < 0 && std::to_string(c.number) == c.numberText)
                __builtin_trap();
        }
        if (!info.texts[0].empty() && (info.boardId.empty() || info.boardId.find('/') != std::string::npos)) {
            __builtin_trap();
        }
    }
    return 0;
}
