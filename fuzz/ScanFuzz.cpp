// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a message file: scanned twice, with personal mail counted, and once more in small
// pieces on threads, which must list the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "packet/Scanner.h"
#include "platform/MemoryFile.h"

namespace {

// What a scan listed, whole.
std::string listed(packet::StandaloneLists& own, const packet::ScanResult& result) {
    // The totals and the marks for a cut or failed reading go first, so two scans that list alike
    // but end differently still give different texts.
    std::string out = std::to_string(result.messages) + " " + std::to_string(result.skippedBlocks) +
                      (result.cutShort ? " cut" : "") + (result.readError ? " error" : "") + "\n";
    const packet::MessageIndex& index = own.lists.index;
    std::string line;
    for (packet::MessageIndex::Index i = 0; i < index.size(); ++i) {
        const packet::MessageRecord& r = index[i];
        // The same string is filled for each message in turn, so its room is used again.
        own.lists.lines.text(i, line);
        out += std::to_string(r.block) + " " + std::to_string(r.blocks) + " " + std::to_string(r.flags) +
               " " + std::to_string(r.conference) + " " + line + "\n";
    }
    for (const std::string& c : own.lists.listedConferences) out += c + "\n";
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        packet::StandaloneLists whole;
        packet::StandaloneLists pieces;
        // Each call makes its own scanner and its own file over the same bytes, so the two scans
        // share nothing but the input.
        const auto scan = [&bytes](packet::StandaloneLists& own, const packet::Scanner::Reading& reading) {
            packet::Scanner scanner(own.lists.target());
            scanner.setReading(reading);
            return listed(own, scanner.scan(std::make_shared<platform::MemoryInFile>(bytes), "JOHN DOE", {}));
        };
        // Runs from 128, for an empty input or a first byte of 0, to 128 + 255 * 8 = 2168.
        const std::size_t piece = 128 + (size > 0 ? data[0] : 0) * 8;
        if (scan(whole, {std::size_t{1} << 30, std::int64_t{1} << 62}) != scan(pieces, {piece, 0}))
            __builtin_trap();
    }
    packet::StandaloneLists own;
    packet::Place state;
    // The second round works on the lists and the state that resetHeaderLists() left, so anything
    // the first leaves behind shows as a count that does not fit.
    for (int round = 0; round < 2; ++round) {
        auto file =
            std::make_shared<platform::MemoryInFile>(std::string(reinterpret_cast<const char*>(data), size));
        // Starts below zero so that a first width of 0 passes. A width may repeat, but it may not
        // fall or pass kBarWidth.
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
