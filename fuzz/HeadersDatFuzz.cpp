// Any bytes as HEADERS.DAT, for a message file of a size the first byte chooses: read a piece
// at a time and parsed whole, the two must agree; every section kept names a header block of
// the message file, once, with texts of at most 255 bytes that end at a character's end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "packet/HeadersDat.h"
#include "platform/Encoding.h"
#include "platform/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::int64_t messagesSize = std::int64_t{data[0]} * 128;
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    packet::HeadersDat parsed;
    parsed.parse(text, messagesSize);
    platform::MemoryInFile file(text);
    packet::HeadersDat read;
    if (!read.read(file, messagesSize)) __builtin_trap();
    if (read.size() != parsed.size()) __builtin_trap();
    if (static_cast<std::int64_t>(parsed.size()) > messagesSize / 128) __builtin_trap();
    for (std::int64_t offset = 0; offset < messagesSize + 256; offset += 128) {
        const packet::HeadersDat::Section* a = parsed.find(offset);
        const packet::HeadersDat::Section* b = read.find(offset);
        if ((a == nullptr) != (b == nullptr)) __builtin_trap();
        if (!a) continue;
        if (offset < 128 || offset + 128 > messagesSize || a->offset != offset) __builtin_trap();
        if (a->utf8 != b->utf8) __builtin_trap();
        for (int f = 0; f < 3; ++f) {
            if (a->field[f] != b->field[f]) __builtin_trap();
            if (a->field[f].size() > packet::HeadersDat::kTextMax) __builtin_trap();
            // Cut where a character ends: what is whole stays whole.
            const std::string_view t = a->field[f];
            if (platform::fitBytes(t, platform::Encoding::Utf8, t.size()) != t) __builtin_trap();
        }
    }
    return 0;
}
