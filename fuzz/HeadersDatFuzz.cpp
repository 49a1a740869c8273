// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as HEADERS.DAT, for a message file of a size the first byte chooses: read in
// pieces of a size the second byte chooses and parsed whole, the two must agree; every section
// kept names a header block of the message file, once, with texts of at most 255 bytes that
// end at a character's end, and answers another kept section or none. Written anew for the
// file without its first message, each section says the same of its message at the message's
// new offset. Streamed as a scan asks, it says what the table says; given a message file (the
// same bytes again, block after block), what it found of each message is what the scan finds.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "packet/HeaderRecord.h"
#include "packet/HeadersDat.h"
#include "packet/MessageText.h"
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
    // Pieces as small as the second byte says, so that they end anywhere.
    read.setPieceSize(std::size_t{data[1]} + 1);
    if (!read.read(file, messagesSize)) __builtin_trap();
    if (read.size() != parsed.size()) __builtin_trap();
    if (static_cast<std::int64_t>(parsed.size()) > messagesSize / 128) __builtin_trap();
    for (std::int64_t offset = 0; offset < messagesSize + 256; offset += 128) {
        const packet::HeadersDat::Section* a = parsed.find(offset);
        const packet::HeadersDat::Section* b = read.find(offset);
        if ((a == nullptr) != (b == nullptr)) __builtin_trap();
        if (!a) continue;
        if (offset < 128 || offset + 128 > messagesSize || a->offset != offset) __builtin_trap();
        if (a->utf8 != b->utf8 || a->answers != b->answers) __builtin_trap();
        if (a->answers == offset || (a->answers >= 0 && a->answers % 128 != 0)) __builtin_trap();
        for (int f = 0; f < 3; ++f) {
            if (a->field[f] != b->field[f]) __builtin_trap();
            if (a->field[f].size() > packet::HeadersDat::kTextMax) __builtin_trap();
            // Cut where a character ends: what is whole stays whole.
            const std::string_view t = a->field[f];
            if (platform::fitBytes(t, platform::Encoding::Utf8, t.size()) != t) __builtin_trap();
        }
    }
    for (std::int64_t offset = 0; offset < messagesSize + 256; offset += 128) {
        const packet::HeadersDat::Section* a = parsed.find(offset);
        if (a && a->answers >= 0 && read.find(a->answers) == nullptr) __builtin_trap();
    }
    // Streamed in the same pieces and asked in ascending order, as a scan asks, it says the same,
    // and its answers are the table's.
    packet::HeadersDat streamed;
    streamed.setPieceSize(std::size_t{data[1]} + 1);
    if (!streamed.stream(std::make_unique<platform::MemoryInFile>(text),
                         std::make_unique<platform::MemoryInFile>(text), messagesSize))
        __builtin_trap();
    std::vector<packet::HeadersDat::Answer> answers;
    for (std::int64_t offset = 0; offset < messagesSize + 256; offset += 128) {
        const packet::HeadersDat::Section* a = parsed.find(offset);
        const packet::HeadersDat::Section* b = streamed.find(offset);
        if ((a == nullptr) != (b == nullptr)) __builtin_trap();
        if (!a) continue;
        if (a->offset != b->offset || a->utf8 != b->utf8 || a->utf8Given != b->utf8Given) __builtin_trap();
        for (int f = 0; f < 3; ++f) {
            if (a->field[f] != b->field[f]) __builtin_trap();
        }
        if (a->answers >= 0) answers.push_back({offset, a->answers});
    }
    if (streamed.answers() != answers || parsed.answers() != answers || streamed.readError())
        __builtin_trap();

    std::string messages;
    while (static_cast<std::int64_t>(messages.size()) < messagesSize) messages += text.empty() ? " " : text;
    messages.resize(static_cast<std::size_t>(messagesSize));
    packet::HeadersDat looked;
    looked.setPieceSize(std::size_t{data[1]} + 1);
    if (!looked.stream(std::make_unique<platform::MemoryInFile>(text),
                       std::make_unique<platform::MemoryInFile>(text), messagesSize,
                       [&messages] { return std::make_unique<platform::MemoryInFile>(messages); }))
        __builtin_trap();
    for (std::int64_t offset = 0; offset < messagesSize + 256; offset += 128) {
        const packet::HeadersDat::Section* b = looked.find(offset);
        if (!b || b->blocks == 0) continue;
        const auto* rec = reinterpret_cast<const unsigned char*>(messages.data() + offset);
        if (b->blocks != packet::header::blockCount(rec) ||
            offset + std::int64_t{b->blocks} * 128 > messagesSize)
            __builtin_trap();
        const std::string_view body(messages.data() + offset + 128,
                                    static_cast<std::size_t>(b->blocks - 1) * 128);
        const packet::MessageTexts x = packet::messageTexts(rec, body, b, true);
        const packet::MessageTexts y = packet::messageTexts(rec, body, parsed.find(offset), true);
        if (x.encoding != y.encoding || x.text != y.text || x.utf8 != y.utf8) __builtin_trap();
        // The line the stream hashed is the one the scan makes of the table's texts.
        packet::MessageLines::Probes line;
        packet::MessageLines::hash(packet::shownLine(rec, y), line);
        if (!b->probes || *b->probes != line) __builtin_trap();
    }

    struct Collected final : platform::OutFile {
        bool write(std::string_view bytes) override {
            text += bytes;
            return true;
        }
        bool commit() override { return true; }
        const std::string& error() const override { return text; }
        std::string text;
    } out;
    std::vector<packet::HeadersDat::Moved> moved;
    for (std::int64_t offset = 256; offset + 128 <= messagesSize; offset += 128)
        moved.push_back({offset, offset - 128});
    if (!packet::HeadersDat::writeMoved(text, moved, out)) __builtin_trap();
    packet::HeadersDat after;
    after.parse(out.text, messagesSize);
    for (const packet::HeadersDat::Moved& m : moved) {
        const packet::HeadersDat::Section* a = parsed.find(m.from);
        const packet::HeadersDat::Section* c = after.find(m.to);
        if ((a == nullptr) != (c == nullptr)) __builtin_trap();
        if (!a) continue;
        if (a->utf8 != c->utf8) __builtin_trap();
        for (int f = 0; f < 3; ++f) {
            if (a->field[f] != c->field[f]) __builtin_trap();
        }
    }
    return 0;
}
