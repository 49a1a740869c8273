// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Encoding.h"

namespace platform {

namespace utf8 {

// Writes characters as UTF-8, and measures and cuts CP437 or UTF-8 texts by bytes, characters or
// screen cells. sequenceAt decides for all the walks what is well-formed; where it gives 0 they
// step over one byte and count it as one narrow character, so any input is walked to its end.
// columns and bytesOfColumns both advance by stepAt, which joins a sequence's length with the
// width cellWidth finds in two range tables, and so they agree with each other. In CP437 a byte is
// one character and one column, and no walk is needed.
void append(std::string& out, char32_t c) {
    // The value is not checked: a surrogate or one past U+10FFFF would give bytes that sequenceAt
    // rejects.
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // U+00E9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

namespace {
bool continuation(unsigned char c) {
    // The top two bits are 10 in every byte after the first.
    return (c & 0xC0) == 0x80;
}
}  // namespace

std::size_t sequenceAt(std::string_view text, std::size_t at) {
    if (at >= text.size()) return 0;
    const auto b0 = static_cast<unsigned char>(text[at]);
    if (b0 < 0x80) return 1;
    std::size_t n = 0;
    // The smallest second byte and the largest that keep the form shortest and in range.
    unsigned char low = 0x80, high = 0xBF;
    // 0xC0 and 0xC1 are left out, as they could only begin overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        // A smaller second byte would spell a character below U+0800, which has a shorter form.
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        // F0 90 begins at U+10000, and F4 8F ends at U+10FFFF.
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Must come before the bytes after the first are read; a sequence cut off by the end of the
    // text counts as broken.
    if (at + n > text.size()) return 0;
    const auto b1 = static_cast<unsigned char>(text[at + 1]);
    if (b1 < low || b1 > high) return 0;
    for (std::size_t i = 2; i < n; ++i) {
        if (!continuation(static_cast<unsigned char>(text[at + i]))) return 0;
    }
    return n;
}

namespace {
enum class Form { Broken, Ascii, MultiByte };

// Stops at the first broken sequence, and one character beyond ASCII is enough for MultiByte. An
// empty text is Ascii: isValid accepts it, isValidMultiByte does not.
Form formOf(std::string_view text) {
    Form form = Form::Ascii;
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = sequenceAt(text, i);
        if (n == 0) return Form::Broken;
        form = Form::MultiByte;
        i += n;
    }
    return form;
}
}  // namespace

bool isValid(std::string_view text) {
    return formOf(text) != Form::Broken;
}

bool isValidMultiByte(std::string_view text) {
    return formOf(text) == Form::MultiByte;
}

}  // namespace utf8

namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// East Asian Wide and Fullwidth characters (the Unicode data's W and F), with the unassigned
// places between them in the same blocks, and the rest of the ideograph planes.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},
    {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
    {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},
    {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},
    {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
    {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
    {0x2E80, 0x303E},   {0x3041, 0x3247},   {0x3250, 0x4DBF},   {0x4E00, 0xA4C6},   {0xA960, 0xA97C},
    {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6B},   {0xFF01, 0xFF60},
    {0xFFE0, 0xFFE6},   {0x16FE0, 0x1B2FB}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E},
    {0x1F191, 0x1F19A}, {0x1F200, 0x1F320}, {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393},
    {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3}, {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E},
    {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC}, {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567},
    {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596}, {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5},
    {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2}, {0x1F6D5, 0x1F6DF}, {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC},
    {0x1F7E0, 0x1F7F0}, {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FAF6},
    {0x20000, 0x3FFFD}};

// Invisible characters that join or modify their neighbours: zero-width space, joiners and
// marks of direction, the word joiner and its kin, variation selectors, the byte order mark.
constexpr Range kZeroWidth[] = {
    {0x200B, 0x200F}, {0x2060, 0x2064}, {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}, {0xE0100, 0xE01EF}};

// A binary search over [low, high), so a table must stay sorted and its ranges must not overlap.
// For 0x200D in kZeroWidth the middle goes 2, 1, 0, and 0x200B to 0x200F holds it.
template <std::size_t N>
bool inRanges(const Range (&ranges)[N], char32_t c) {
    std::size_t low = 0, high = N;
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (c < ranges[mid].first) {
            high = mid;
        } else if (c > ranges[mid].last) {
            low = mid + 1;
        } else {
            return true;
        }
    }
    return false;
}

// The character at `at` and its bytes: a stray byte of broken UTF-8 stands for one narrow
// character. Only sequences of three bytes and more can be wide or invisible.
struct Step {
    // At least 1, even for a stray byte; the walks would not end otherwise.
    std::size_t bytes;
    int cells;
};
Step stepAt(std::string_view text, std::size_t at) {
    const std::size_t len = utf8::sequenceAt(text, at);
    // Two bytes reach U+07FF at most, below the first entry of either table, so such characters
    // need no decoding.
    if (len < 3) return {len ? len : 1, 1};
    const auto byte = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(text[at + i]));
    };
    // The lead byte gives its low bits and each later byte six more: E4 B8 AD is 0x4000 | 0xE00 |
    // 0x2D = U+4E2D, which is wide, so the step is 3 bytes and 2 cells.
    const char32_t c = len == 3 ? ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F)
                                : ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) |
                                      ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
    return {len, cellWidth(c)};
}

}  // namespace

int cellWidth(char32_t c) {
    // The first wide range starts here and the invisible ones lie higher, so most Western text is
    // done without a search.
    if (c < 0x1100) return 1;
    if (inRanges(kWide, c)) return 2;
    return inRanges(kZeroWidth, c) ? 0 : 1;
}

std::size_t columns(std::string_view text, Encoding encoding) {
    if (encoding == Encoding::Cp437) return text.size();
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size();) {
        const Step s = stepAt(text, i);
        i += s.bytes;
        n += static_cast<std::size_t>(s.cells);
    }
    return n;
}

std::size_t bytesOfColumns(std::string_view text, Encoding encoding, std::size_t count) {
    if (encoding == Encoding::Cp437) return count < text.size() ? count : text.size();
    std::size_t i = 0;
    for (std::size_t n = 0; i < text.size();) {
        const Step s = stepAt(text, i);
        // With room for 3 columns and two wide characters the first brings n to 2 and the second
        // would make 4, so only the first one's bytes are counted. Invisible characters add 0 and
        // still go in after the last column is filled, staying with the character they modify.
        if (n + static_cast<std::size_t>(s.cells) > count) break;
        n += static_cast<std::size_t>(s.cells);
        i += s.bytes;
    }
    return i;
}

std::size_t characters(std::string_view text, Encoding encoding) {
    if (encoding == Encoding::Cp437) return text.size();
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++n) {
        const std::size_t len = utf8::sequenceAt(text, i);
        // A broken byte counts as one character, as in bytesOfCharacters, so a count from here can
        // be used as a limit there.
        i += len ? len : 1;
    }
    return n;
}

std::size_t bytesOfCharacters(std::string_view text, Encoding encoding, std::size_t count) {
    if (encoding == Encoding::Cp437) return count < text.size() ? count : text.size();
    std::size_t i = 0;
    // A count beyond the text's characters gives the whole length.
    for (std::size_t n = 0; n < count && i < text.size(); ++n) {
        const std::size_t len = utf8::sequenceAt(text, i);
        i += len ? len : 1;
    }
    return i;
}

// The result is a view into `text` and lasts no longer than its bytes.
std::string_view fitBytes(std::string_view text, Encoding encoding, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    if (encoding == Encoding::Cp437) return text.substr(0, maxBytes);
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = utf8::sequenceAt(text, i);
        const std::size_t next = i + (len ? len : 1);
        // For "a" and U+00E9 (3 bytes) with a limit of 2, the first step ends at 1 and the next
        // would end at 3, so "a" alone is kept.
        if (next > maxBytes) break;
        end = i = next;
    }
    return text.substr(0, end);
}

}  // namespace platform
