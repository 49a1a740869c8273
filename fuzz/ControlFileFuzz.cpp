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
        if (parsed->numbers.size() != parsed->descriptions.size()) __builtin_trap();
        if (!info.texts[0].empty() && (info.boardId.empty() || info.boardId.find('/') != std::string::npos)) {
            __builtin_trap();
        }
    }
    return 0;
}
