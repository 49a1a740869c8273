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

namespace {
// The base letters of U+00C0 to U+017F, for the letters CP437 lacks.
constexpr std::string_view kBaseLetters =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

// The character at `at` and its length; 0 for a byte that begins no well-formed character.
char32_t decode(std::string_view text, std::size_t at, std::size_t& n) {
    n = utf8::sequenceAt(text, at);
    if (n == 0) return 0;
    const auto lead = static_cast<unsigned char>(text[at]);
    if (n == 1) return lead;
    char32_t u = lead & (0xFF >> (n + 1));
    for (std::size_t i = 1; i < n; ++i) u = u << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    return u;
}

int byteOf(char32_t u) {
    if (u < 0x80) return static_cast<int>(u);
    for (std::size_t b = 0x80; b < kUnicode.size(); ++b) {
        if (kUnicode[b] == u) return static_cast<int>(b);
    }
    // The control glyphs stand for the bytes below 0x20.
    for (std::size_t b = 0; b < 0x20; ++b) {
        if (kUnicode[b] == u) return static_cast<int>(b);
    }
    return -1;
}
// The typographic dashes and quotes CP437 lacks, as the ASCII marks they stand for; 0 for others.
char plainPunctuation(char32_t u) {
    switch (u) {
        case 0x2010:
        case 0x2011:
        case 0x2012:
        case 0x2013:
        case 0x2014:
        case 0x2015:
        case 0x2212:
            return '-';
        case 0x2018:
        case 0x2019:
        case 0x201A:
        case 0x201B:
        case 0x2032:
            return '\'';
        case 0x201C:
        case 0x201D:
        case 0x201E:
        case 0x201F:
        case 0x2033:
            return '"';
        default:
            return 0;
    }
}

}  // namespace

std::string fold(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::size_t n = 0;
        const char32_t u = decode(text, at, n);
        if (n == 0) {
            out.push_back('?');
            ++at;
            continue;
        }
        at += n;
        if (const int b = byteOf(u); b >= 0) {
            out.push_back(static_cast<char>(b));
        } else if (u >= 0xC0 && u < 0xC0 + kBaseLetters.size()) {
            out.push_back(kBaseLetters[u - 0xC0]);
        } else if (const char plain = plainPunctuation(u); plain != 0) {
            out.push_back(plain);
        } else {
            out.push_back('?');
        }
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
