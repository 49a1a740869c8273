// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a message file: scanned twice, with personal mail counted.
#include <cstddef>
#include <cstdint>
#include <string>

#include "packet/Scanner.h"
#include "platform/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    packet::StandaloneLists own;
    packet::Place state;
    for (int round = 0; round < 2; ++round) {
        auto file =
            std::make_shared<platform::MemoryInFile>(std::string(reinterpret_cast<const char*>(data), size));
        int lastWidth = -1;
        const auto result = packet::scanInto(own.lists, state, file, "JOHN DOE", [&](int w) {
            if (w < lastWidth || w > packet::Scanner::kBarWidth) __builtin_trap();
            lastWidth = w;
        });
        if (own.messages.count() != own.offsets.count()) __builtin_trap();
        if (result.messages != own.messages.count()) __builtin_trap();
        // The conference list shows what the scan listed, each entry with its first message.
        if (static_cast<std::size_t>(own.conferences.count()) != own.lists.listedConferences.size() ||
            own.firstMessages.count() != own.conferences.count()) {
            __builtin_trap();
        }
        packet::countPersonalMail(own.lists, state);
        packet::resetHeaderLists(own.lists, state);
    }
    return 0;
}
