// SPDX-License-Identifier: GPL-3.0-or-later
#include "spelling/Words.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Cp437.h"

namespace spelling {

using platform::Encoding;

namespace {

// What the word-boundary rules tell apart in ASCII text, a bit each, so that a test is one mask;
// a byte from 128 up is beyond the table.
namespace bit {
constexpr std::uint8_t kLetter = 1;
constexpr std::uint8_t kDigit = 2;
constexpr std::uint8_t kUnderscore = 4;
constexpr std::uint8_t kMidNumLet = 8;  // full stop, apostrophe
constexpr std::uint8_t kMidNum = 16;    // comma, semicolon
constexpr std::uint8_t kBeyond = 32;
constexpr std::uint8_t kWordish = kLetter | kDigit | kUnderscore;
constexpr std::uint8_t kBridge = kMidNumLet | kMidNum;
}  // namespace bit

constexpr std::array<std::uint8_t, 256> kBits = [] {
    std::array<std::uint8_t, 256> k{};
    for (char c = 'a'; c <= 'z'; ++c) k[static_cast<std::size_t>(c)] = bit::kLetter;
    for (char c = 'A'; c <= 'Z'; ++c) k[static_cast<std::size_t>(c)] = bit::kLetter;
    for (char c = '0'; c <= '9'; ++c) k[static_cast<std::size_t>(c)] = bit::kDigit;
    k['.'] = k['\''] = bit::kMidNumLet;
    k[','] = k[';'] = bit::kMidNum;
    k['_'] = bit::kUnderscore;
    for (std::size_t b = 0x80; b < k.size(); ++b) k[b] = bit::kBeyond;
    return k;
}();

// A character of a piece: its code point (negative for bytes that are none) and its bytes.
struct Char {
    UChar32 c;
    std::size_t bytes;
};

Char charAt(std::string_view t, std::size_t at, Encoding encoding) {
    if (encoding == Encoding::Cp437) return {platform::cp437::kUnicode[static_cast<unsigned char>(t[at])], 1};
    const std::size_t n = platform::utf8::sequenceAt(t, at);
    if (n == 0) return {-1, 1};
    UChar32 c = 0;
    std::int32_t i = 0;
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(t.data() + at), i, static_cast<std::int32_t>(n), c);
    return {c, n};
}

// The last character of [begin, end).
Char charBefore(std::string_view t, std::size_t begin, std::size_t end, Encoding encoding) {
    std::size_t at = end - 1;
    if (encoding == Encoding::Utf8) {
        while (at > begin && end - at < 4 && (static_cast<unsigned char>(t[at]) & 0xC0) == 0x80) --at;
        const Char c = charAt(t, at, encoding);
        if (at + c.bytes != end) return {-1, 1};
        return c;
    }
    return charAt(t, at, encoding);
}

// ASCII by the table, as the rules class it; the rest by the character's properties.
bool isLetter(UChar32 c) {
    if (c < 0) return false;
    if (c < 128) return (kBits[static_cast<std::size_t>(c)] & bit::kLetter) != 0;
    return u_isUAlphabetic(c) != 0;
}

bool isExtendNumLet(UChar32 c) {
    if (c < 0) return false;
    if (c < 128) return c == '_';
    return u_getIntPropertyValue(c, UCHAR_WORD_BREAK) == U_WB_EXTENDNUMLET;
}

// The word in a piece between boundaries: none without a letter; the underscores (and the
// other joining punctuation) at its ends are not part of it.
WordAt wordIn(std::string_view t, std::size_t begin, std::size_t end, Encoding encoding) {
    bool letter = false;
    for (std::size_t at = begin; at < end && !letter;) {
        const Char c = charAt(t, at, encoding);
        letter = isLetter(c.c);
        at += c.bytes;
    }
    if (!letter) return {};
    for (Char c; begin < end && isExtendNumLet((c = charAt(t, begin, encoding)).c);) begin += c.bytes;
    for (Char c; end > begin && isExtendNumLet((c = charBefore(t, begin, end, encoding)).c);) end -= c.bytes;
    return {begin, end - begin};
}

// Where the ASCII shortcut stopped: at the end of the text, at a byte beyond ASCII that the
// Unicode rules must judge, or because `found` asked it to.
struct Stop {
    std::size_t at;
    bool asked;
};

// Calls `found` with each word from `begin` on while the text is ASCII. The rules for ASCII:
// letters, digits and underscores hold together; a full stop or an apostrophe between two
// letters, and a comma, semicolon, full stop or apostrophe between two digits, joins what
// stands on either side; everything else stands alone. A run that meets a byte beyond ASCII
// is left to the Unicode rules whole.
template <typename Found>
Stop asciiWords(std::string_view t, std::size_t begin, Found&& found) {
    const auto bits = [&t](std::size_t i) { return kBits[static_cast<unsigned char>(t[i])]; };
    const std::size_t n = t.size();
    std::size_t i = begin;
    while (i < n) {
        std::uint8_t b = bits(i);
        if ((b & bit::kWordish) == 0) {
            if (b & bit::kBeyond) return {i, false};
            ++i;
            continue;
        }
        const std::size_t start = i;
        std::uint8_t seen = 0;
        for (;;) {
            for (; i < n && ((b = bits(i)) & bit::kWordish) != 0; ++i) seen |= b;
            if (i == n) break;
            if (b & bit::kBeyond) return {start, false};
            if (i + 1 == n) break;
            const std::uint8_t before = bits(i - 1);
            const std::uint8_t after = bits(i + 1);
            if ((b & bit::kBridge) && (after & bit::kBeyond)) return {start, false};
            const bool letters = (before & after & bit::kLetter) && (b & bit::kMidNumLet);
            const bool digits = (before & after & bit::kDigit) && (b & bit::kBridge);
            if (!letters && !digits) break;
            ++i;
        }
        if ((seen & bit::kLetter) == 0) continue;
        std::size_t a = start;
        std::size_t e = i;
        while (t[a] == '_') ++a;
        while (t[e - 1] == '_') --e;
        if (found(WordAt{a, e - a})) return {i, true};
    }
    return {i, false};
}

struct BreakCloser {
    void operator()(UBreakIterator* b) const { ubrk_close(b); }
};

UBreakIterator* wordBreaks() {
    // Made once a thread: making one reads the rules, which costs more than a line's words.
    thread_local std::unique_ptr<UBreakIterator, BreakCloser> breaks = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UBreakIterator, BreakCloser> b(ubrk_open(UBRK_WORD, "", nullptr, 0, &status));
        if (U_FAILURE(status)) b.reset();
        return b;
    }();
    return breaks.get();
}

// The same through the Unicode segmentation. The piece given to it starts one byte early, at
// the blank before, so that a mark after a blank stays with the blank as the rules say.
template <typename Found>
bool unicodeWords(std::string_view t, std::size_t begin, std::size_t end, Encoding encoding, Found&& found) {
    UBreakIterator* breaks = wordBreaks();
    const std::size_t from = begin > 0 ? begin - 1 : begin;
    const auto each = [&](std::size_t a, std::size_t b) {
        const WordAt w = wordIn(t, std::max(a, begin), b, encoding);
        return w.length > 0 && found(w);
    };
    UErrorCode status = U_ZERO_ERROR;
    thread_local std::u16string units;
    UText utf8 = UTEXT_INITIALIZER;
    UText* text = nullptr;
    if (breaks && encoding == Encoding::Cp437) {
        // One unit a byte: the positions are the bytes'.
        units.resize(end - from);
        for (std::size_t i = from; i < end; ++i)
            units[i - from] = platform::cp437::kUnicode[static_cast<unsigned char>(t[i])];
        ubrk_setText(breaks, units.data(), static_cast<std::int32_t>(units.size()), &status);
    } else if (breaks) {
        // Over the bytes themselves: the positions are byte offsets.
        text = utext_openUTF8(&utf8, t.data() + from, static_cast<std::int64_t>(end - from), &status);
        if (U_SUCCESS(status)) ubrk_setUText(breaks, text, &status);
    }
    if (!breaks || U_FAILURE(status)) {
        utext_close(text);
        // Without the rules, the piece is one word.
        return each(begin, end);
    }
    bool stopped = false;
    std::int32_t a = ubrk_first(breaks);
    for (std::int32_t b = ubrk_next(breaks); b != UBRK_DONE && !stopped; a = b, b = ubrk_next(breaks))
        stopped = each(from + static_cast<std::size_t>(a), from + static_cast<std::size_t>(b));
    utext_close(text);
    return stopped;
}

// Calls `found` with each word from the piece of non-blanks that holds byte `from` on, until
// it returns true. No word takes in a blank, and a boundary always stands before and after
// one, so that the Unicode rules can judge each piece between blanks alone.
template <typename Found>
void wordsFrom(std::string_view t, std::size_t from, Encoding encoding, bool shortcut, Found&& found) {
    if (from >= t.size()) return;
    // At the end of a piece (the end of the word before, as a rule) the next begins; inside
    // one, it is looked at from its start.
    std::size_t begin = from;
    if (from > 0 && t[from] != ' ' && t[from - 1] != ' ') begin = t.rfind(' ', from - 1) + 1;
    while (begin < t.size()) {
        std::size_t beyond = begin;
        if (shortcut) {
            const Stop stop = asciiWords(t, begin, found);
            if (stop.asked || stop.at == t.size()) return;
            beyond = stop.at;
        }
        while (beyond < t.size() && t[beyond] == ' ') ++beyond;
        if (beyond == t.size()) return;
        // The words of the piece of non-blanks from where the shortcut stopped on.
        const std::size_t start = t.rfind(' ', beyond) + 1;
        std::size_t end = t.find(' ', beyond);
        if (end == std::string_view::npos) end = t.size();
        const bool asked =
            unicodeWords(t, start, end, encoding, [&](WordAt w) { return w.column >= beyond && found(w); });
        if (asked) return;
        begin = end;
    }
}

}  // namespace

WordAt nextWord(std::string_view text, std::size_t from, Encoding encoding) {
    WordAt first{text.size(), 0};
    wordsFrom(text, from, encoding, true, [&](WordAt w) {
        if (w.column < from) return false;
        first = w;
        return true;
    });
    return first;
}

std::vector<WordAt> wordsOf(std::string_view text, Encoding encoding) {
    std::vector<WordAt> out;
    wordsFrom(text, 0, encoding, true, [&out](WordAt w) {
        out.push_back(w);
        return false;
    });
    return out;
}

std::vector<WordAt> unicodeWordsOf(std::string_view text, Encoding encoding) {
    std::vector<WordAt> out;
    wordsFrom(text, 0, encoding, false, [&out](WordAt w) {
        out.push_back(w);
        return false;
    });
    return out;
}

}  // namespace spelling
