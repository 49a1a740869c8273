// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a message file: every message the scan lists is read as the reader reads it and
// its body shown as the message area shows it, in both encodings.
#include <cstddef>
#include <cstdint>
#include <string>

#include "packet/MessageBody.h"
#include "packet/Scanner.h"
#include "platform/MemoryFile.h"
#include "platform/TextEditBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto file =
        std::make_shared<platform::MemoryInFile>(std::string(reinterpret_cast<const char*>(data), size));
    packet::StandaloneLists own;
    packet::Place state;
    packet::scanInto(own.lists, state, file, "JOHN DOE", {});
    const int shown = std::min(own.lists.index.size(), 64);
    for (int i = 0; i < shown; ++i) {
        const std::int64_t offset = own.lists.index[i].offset();
        packet::CurrentMessage message;
        const std::int64_t read = packet::readMessageAt(*file, offset, message);
        // A listed message can always be read, and its body is what its blocks hold.
        if (read < 0) __builtin_trap();
        if (message.body.size() > static_cast<std::size_t>(size)) __builtin_trap();
        const packet::BodyLines body = packet::splitBody(message.body);
        for (const auto encoding : {platform::Encoding::Cp437, platform::Encoding::Utf8}) {
            const std::string text = packet::shownText(body.lines, encoding);
            platform::TextEditBuffer area;
            area.insert(text);
            if (area.text() != text.substr(0, area.text().size())) __builtin_trap();
            // Only CR LF ends a line; a lone control byte is a character of the PC set.
            std::size_t lengths = 0;
            for (int line = 0; line < area.lineCount(); ++line) {
                if (area.line(line).find("\r\n") != std::string::npos) __builtin_trap();
                lengths += area.line(line).size();
            }
            if (lengths + 2 * static_cast<std::size_t>(area.lineCount() - 1) != area.text().size())
                __builtin_trap();
        }
    }
    return 0;
}
