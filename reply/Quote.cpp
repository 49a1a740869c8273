// SPDX-License-Identifier: GPL-3.0-or-later
#include "reply/Quote.h"

#include <algorithm>

#include "platform/Text.h"
#include "reply/Draft.h"

namespace reply {

using platform::Encoding;

// Walks the shown text and the message's lines side by side, noting for each text position its
// line and the offset there. The text may have extra breaks from the area's wrap and lack blanks
// before a break; other differences give nullopt. Only a pointer to lines is kept, so they must
// outlive the map.
std::optional<ShownLines> ShownLines::map(const std::string& t, const std::vector<std::string>& lines) {
    ShownLines m;
    m.m_lines = &lines;
    // One place more than there are bytes, as a selection can end behind the last one.
    m.m_places.assign(t.size() + 1, {});
    const auto isBreak = [&t](std::size_t p) { return t.compare(p, 2, "\r\n") == 0; };
    std::size_t p = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        std::size_t k = 0;
        m.m_places[p] = {i, 0};
        while (k < l.size()) {
            if (p < t.size() && t[p] == l[k] && !isBreak(p)) {
                m.m_places[++p] = {i, ++k};
                continue;
            }
            if (!isBreak(p)) return std::nullopt;
            // Only blanks the text does not show are left, so this break is the line's own end and
            // is left for the test after the loop.
            if (l.find_first_not_of(' ', k) == std::string::npos) {
                k = l.size();
                break;
            }
            // For "ab cd" shown as "ab \r\ncd", positions 3, 4 and 5 all map to offset 3: the
            // wrap's break takes no room in the line.
            m.m_places[p + 1] = {i, k};
            p += 2;
            m.m_places[p] = {i, k};
        }
        if (isBreak(p)) {
            m.m_places[p + 1] = {i, l.size()};
            p += 2;
            // After the last line this names a line that does not exist; between() gives an empty
            // part for it.
            m.m_places[p] = {i + 1, 0};
        } else if (p != t.size() || i + 1 != lines.size()) {
            return std::nullopt;
        }
    }
    if (p != t.size()) return std::nullopt;
    return m;
}

// Works on the original lines, so a selection across the wrap's breaks comes back unbroken.
// Positions outside the text are drawn to its ends; start must not come after end.
std::vector<std::string> ShownLines::between(int start, int end) const {
    const auto place = [this](int at) {
        return m_places[static_cast<std::size_t>(
            std::clamp<int>(at, 0, static_cast<int>(m_places.size()) - 1))];
    };
    const Place from = place(start);
    const Place to = place(end);
    const std::vector<std::string>& l = *m_lines;
    // If b lies before a, the length is 0 instead of wrapping round; npos as b runs to the line's
    // end.
    const auto part = [&l](std::size_t line, std::size_t a, std::size_t b) {
        return line < l.size() ? l[line].substr(std::min(a, l[line].size()), b - std::min(a, b))
                               : std::string();
    };
    if (from.line == to.line) return {part(from.line, from.at, to.at)};
    std::vector<std::string> out{part(from.line, from.at, std::string::npos)};
    for (std::size_t i = from.line + 1; i < to.line; ++i) out.push_back(l[i]);
    out.push_back(part(to.line, 0, to.at));
    return out;
}

std::vector<std::string> ShownLines::first(std::size_t count) const {
    std::vector<std::string> out(
        m_lines->begin(), m_lines->begin() + static_cast<std::ptrdiff_t>(std::min(count, m_lines->size())));
    // The same shape as between() gives for whole lines with their last break.
    out.emplace_back();
    return out;
}

namespace {

// The width a writer's editor wraps at, at the narrowest that is common: a line that the next
// word would have taken past it was ended by the wrap, not by its writer.
constexpr std::size_t kWriterWrap = 72;

bool holdsBoxes(std::string_view utf8) {
    // U+2500 to U+25BF: the box-drawing and block characters.
    for (std::size_t at = utf8.find('\xE2'); at != std::string_view::npos && at + 1 < utf8.size();
         at = utf8.find('\xE2', at + 1)) {
        const auto second = static_cast<unsigned char>(utf8[at + 1]);
        // U+2500 is E2 94 80 and U+25BF is E2 96 BF, so two bytes decide; a curly apostrophe, E2
        // 80 99, does not match.
        if (second >= 0x94 && second <= 0x96) return true;
    }
    return false;
}

// A text kept on a line of its own: empty, indented, or drawn with boxes.
bool keptAsItIs(std::string_view text) {
    return text.empty() || text.front() == ' ' || text.front() == '\t' || holdsBoxes(text);
}

std::size_t columnsOf(std::string_view utf8) {
    return platform::columns(utf8, Encoding::Utf8);
}

std::string_view firstWord(std::string_view text) {
    return text.substr(0, text.find(' '));
}

}  // namespace

// Joins the lines of a paragraph that a wrap had split, and wraps it anew behind the prefix and
// its quote mark. The pieces must be UTF-8.
std::vector<std::string> quoteLines(const std::vector<std::string>& pieces, const std::string& prefix) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < pieces.size();) {
        const std::string_view line = pieces[i];
        const std::string_view mark = quoteMark(line);
        const std::string_view text = line.substr(mark.size());
        // Such a line is not wrapped here even beyond 79 columns, so a drawing keeps its shape.
        if (keptAsItIs(text)) {
            out.push_back(prefix + std::string(line));
            ++i;
            continue;
        }
        std::string paragraph(platform::text::withoutTrailingBlanks(text));
        std::size_t j = i + 1;
        for (; j < pieces.size(); ++j) {
            const std::string_view next = pieces[j];
            const std::string_view nextMark = quoteMark(next);
            const std::string_view nextText = next.substr(nextMark.size());
            if (nextMark != mark || keptAsItIs(nextText)) break;
            // A line longer than any writer wraps at was ended by its writer.
            const std::size_t before = columnsOf(platform::text::withoutTrailingBlanks(pieces[j - 1]));
            // After a line of 68 columns a word of 5 would have reached 74, past 72, so the lines
            // join; a word of 3 would have fitted at 72, so the paragraph ends.
            if (before > kStoredColumns + 1 || before + 1 + columnsOf(firstWord(nextText)) <= kWriterWrap)
                break;
            paragraph.append(" ").append(platform::text::withoutTrailingBlanks(nextText));
        }
        const std::string lead = prefix + std::string(mark);
        if (j == i + 1 && columnsOf(lead) + columnsOf(text) <= kStoredColumns) {
            out.push_back(lead + std::string(text));
        } else {
            // storedLines finds the mark again in the lead: with prefix "JS> " and mark "AB> ",
            // each wrapped piece begins with "JS> AB> ".
            for (const std::string& l : storedLines({lead + paragraph}, Encoding::Utf8)) out.push_back(l);
        }
        i = j;
    }
    // Added in any case: even no pieces give two empty lines.
    out.emplace_back();
    out.emplace_back();
    return out;
}

}  // namespace reply
