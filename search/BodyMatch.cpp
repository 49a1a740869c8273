// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/BodyMatch.h"

#include <algorithm>
#include <cstring>

#include "platform/Cp437.h"
#include "platform/Text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace search {

namespace {

constexpr unsigned char kSeparator = 0xE3;

bool continuation(std::string_view s, std::size_t i) {
    return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
}

// A blank, a tab or a line end. In UTF-8 the separator byte also leads the characters from
// U+3000: it ends a line only where no such character follows.
bool blankAt(std::string_view s, std::size_t i, Encoding encoding) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b == ' ' || b == '\t' || b == '\r' || b == '\n') return true;
    if (b != kSeparator) return false;
    return encoding == Encoding::Cp437 || !(continuation(s, i + 1) && continuation(s, i + 2));
}

bool lineEndAt(std::string_view s, std::size_t i, Encoding encoding) {
    const auto b = static_cast<unsigned char>(s[i]);
    return b == '\n' || (b == kSeparator && blankAt(s, i, encoding));
}

unsigned char fold(char c) {
    return platform::text::foldAscii(static_cast<unsigned char>(c));
}

// The text matches at `p` (where its anchor byte stands) when each of its bytes matches in
// turn, a blank matching a whole run of blanks.
bool matchesAt(const std::string& text, std::size_t anchor, std::string_view body, std::size_t p,
               Encoding encoding) {
    std::size_t q = p;
    for (std::size_t j = anchor; j < text.size(); ++j) {
        if (text[j] == ' ') {
            if (q >= body.size() || !blankAt(body, q, encoding)) return false;
            while (q < body.size() && blankAt(body, q, encoding)) ++q;
        } else {
            if (q >= body.size() || fold(body[q]) != static_cast<unsigned char>(text[j])) return false;
            ++q;
        }
    }
    return true;
}

// The next place at or after `from` where the body may hold `first` followed by `second`
// (-1: anything), compared with the 0x20 bit set on both sides, which keeps every letter in
// either case; the caller checks each place found.
std::size_t nextCandidate(std::string_view body, std::size_t from, unsigned char first, int second) {
    const auto* b = reinterpret_cast<const unsigned char*>(body.data());
    const std::size_t n = body.size();
    const auto f = static_cast<unsigned char>(first | 0x20);
    const auto s = static_cast<unsigned char>(second | 0x20);
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i spread = _mm_set1_epi8(0x20);
    const __m128i wantFirst = _mm_set1_epi8(static_cast<char>(f));
    const __m128i wantSecond = _mm_set1_epi8(static_cast<char>(s));
    // Sixteen places at a time, while the byte after each lies in the body too.
    for (; i + 17 <= n; i += 16) {
        const __m128i here = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)), spread);
        __m128i hit = _mm_cmpeq_epi8(here, wantFirst);
        if (second >= 0) {
            const __m128i next =
                _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + 1)), spread);
            hit = _mm_and_si128(hit, _mm_cmpeq_epi8(next, wantSecond));
        }
        if (const int mask = _mm_movemask_epi8(hit))
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (; i < n; ++i) {
        if ((b[i] | 0x20) != f) continue;
        if (second >= 0 && (i + 1 >= n || (b[i + 1] | 0x20) != s)) continue;
        return i;
    }
    return BodyPattern::kNone;
}

}  // namespace

BodyPattern::BodyPattern(std::string_view cp437Text)
    : m_cp437(make(cp437Text, Encoding::Cp437)),
      m_utf8(make(platform::cp437::toUtf8(cp437Text), Encoding::Utf8)) {}

BodyPattern::Form BodyPattern::make(std::string_view text, Encoding encoding) {
    Form form;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (blankAt(text, i, encoding)) {
            if (form.text.empty() || form.text.back() != ' ') form.text.push_back(' ');
        } else {
            form.text.push_back(static_cast<char>(fold(text[i])));
        }
    }
    form.anchor = form.text.find_first_not_of(' ');
    return form;
}

std::size_t BodyPattern::find(std::string_view body, Encoding encoding) const {
    return find(encoding == Encoding::Utf8 ? m_utf8 : m_cp437, body, encoding);
}

std::size_t BodyPattern::find(const Form& form, std::string_view body, Encoding encoding) {
    if (form.text.empty()) return kNone;
    if (form.anchor == std::string::npos) {
        // Nothing but a blank: the first blank of the body.
        for (std::size_t i = 0; i < body.size(); ++i) {
            if (blankAt(body, i, encoding)) return i;
        }
        return kNone;
    }
    const std::size_t anchor = form.anchor;  // 0, or 1 after a leading blank
    const auto first = static_cast<unsigned char>(form.text[anchor]);
    const int second = anchor + 1 < form.text.size() && form.text[anchor + 1] != ' '
                           ? static_cast<unsigned char>(form.text[anchor + 1])
                           : -1;
    for (std::size_t p = nextCandidate(body, anchor, first, second); p != kNone;
         p = nextCandidate(body, p + 1, first, second)) {
        if (anchor > 0 && !blankAt(body, p - 1, encoding)) continue;
        if (matchesAt(form.text, anchor, body, p, encoding)) return p - anchor;
    }
    return kNone;
}

std::string lineAround(std::string_view body, std::size_t at, Encoding encoding) {
    constexpr std::size_t kWidth = 79;
    at = std::min(at, body.size());
    std::size_t start = at;
    while (start > 0 && !lineEndAt(body, start - 1, encoding)) --start;
    std::size_t end = at;
    while (end < body.size() && !lineEndAt(body, end, encoding)) ++end;
    // A long line shows from a little before the place found, so that the place is in sight.
    if (end - start > kWidth && at - start > kWidth / 4) start = std::min(at - kWidth / 4, end - kWidth);
    std::size_t stop = std::min(end, start + kWidth);
    if (encoding == Encoding::Utf8) {
        while (start < stop && continuation(body, start)) ++start;
        while (stop > start && stop < end && continuation(body, stop)) --stop;
    }
    std::string line(body.substr(start, stop - start));
    // The blank filling of a last block is no part of what was written.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

}  // namespace search
