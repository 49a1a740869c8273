// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Cp437.h"

#include "platform/Encoding.h"

namespace platform::cp437 {

std::string toUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out.push_back(c);
            continue;
        }
        // Every character of the upper half lies below U+10000: two or three bytes.
        const char16_t u = kUnicode[b];
        if (u < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (u >> 12)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        }
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
    return out;
}

std::optional<std::string> fromUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = utf8::sequenceAt(text, at);
        if (n == 0) return std::nullopt;
        const auto lead = static_cast<unsigned char>(text[at]);
        if (n == 1) {
            out.push_back(static_cast<char>(lead));
            at += 1;
            continue;
        }
        char32_t u = lead & (0xFF >> (n + 1));
        for (std::size_t i = 1; i < n; ++i) u = u << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        // Beyond ASCII: the upper half, or a glyph the PC shows for a control byte.
        std::size_t b = 0;
        while (b < kUnicode.size() && kUnicode[b] != u) ++b;
        if (b == kUnicode.size()) return std::nullopt;
        out.push_back(static_cast<char>(b));
        at += n;
    }
    return out;
}

}  // namespace platform::cp437
