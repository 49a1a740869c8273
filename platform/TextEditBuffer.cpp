// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TextEditBuffer.h"

#include <algorithm>
#include <cstring>

#include "platform/Cp437.h"

namespace platform {

namespace lines {

namespace {
// The position of the LF of the first line break (CR LF) at or after `from`, or npos. An LF is
// searched with memchr, which is many times faster than a walk byte by byte over a long text:
// the word walk asks for line counts and starts once for every line.
std::size_t nextBreak(const std::string& text, std::size_t from) {
    const char* const data = text.data();
    const std::size_t size = text.size();
    // An LF at index 0 has no byte before it that could be a CR, so starting at 1 loses no break
    // and keeps data[i - 1] inside the text.
    for (std::size_t at = std::max<std::size_t>(from, 1); at < size;) {
        const void* lf = std::memchr(data + at, '\n', size - at);
        if (!lf) return std::string::npos;
        const auto i = static_cast<std::size_t>(static_cast<const char*>(lf) - data);
        if (data[i - 1] == '\r') return i;
        // A lone LF belongs to its line, so the search goes on behind it.
        at = i + 1;
    }
    return std::string::npos;
}
}  // namespace

// A text with n breaks gives n + 1 pieces: an empty text gives one empty line, and "a\r\n" gives
// "a" and "". A lone CR or LF stays inside its piece.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            out.push_back(text.substr(at));
            return out;
        }
        out.push_back(text.substr(at, end - at));
        at = end + 2;
    }
}

// One more than the number of breaks, so an empty text has one line, in agreement with split.
int count(const std::string& text) {
    int n = 1;
    for (std::size_t i = nextBreak(text, 0); i != std::string::npos; i = nextBreak(text, i + 1)) ++n;
    return n;
}

int start(const std::string& text, int line) {
    if (line < 0) return -1;
    if (line == 0) return 0;
    int n = 0;
    for (std::size_t i = nextBreak(text, 0); i != std::string::npos; i = nextBreak(text, i + 1)) {
        if (++n == line) return static_cast<int>(i + 1);
    }
    return -1;
}

namespace {
// `from` must be the start of a line. The earliest break there has its CR at `from` and its LF one
// further, where the search begins. The end is the index of the CR, or the text's size on the last
// line.
std::size_t endOfLine(const std::string& text, std::size_t from) {
    const std::size_t lf = nextBreak(text, from + 1);
    return lf == std::string::npos ? text.size() : lf - 1;
}
}  // namespace

// A line that does not exist has length 0, like an empty one; start tells the two apart.
int length(const std::string& text, int line) {
    const int s = start(text, line);
    if (s < 0) return 0;
    return static_cast<int>(endOfLine(text, static_cast<std::size_t>(s)) - static_cast<std::size_t>(s));
}

// `capacity` is one more than the bytes that can come back: 5 gives at most 4, and 1 or less gives
// nothing.
std::string at(const std::string& text, int line, int capacity) {
    const int s = start(text, line);
    if (s < 0 || capacity <= 1) return {};
    const std::size_t from = static_cast<std::size_t>(s);
    const std::size_t len = std::min(endOfLine(text, from) - from, static_cast<std::size_t>(capacity - 1));
    return text.substr(from, len);
}

std::string between(const std::string& text, int s, int e) {
    const int size = static_cast<int>(text.size());
    s = std::clamp(s, 0, size);
    e = std::clamp(e, 0, size);
    if (e <= s) return {};
    return text.substr(static_cast<std::size_t>(s), static_cast<std::size_t>(e - s));
}

// Each round cuts one piece off the front, at the last blank among the first width + 1 bytes, and
// drops the blanks around the cut; a word longer than the width is cut at the width. With 5
// columns "hello big world" gives "hello", "big" and "world".
std::vector<std::string> wrap(const std::string& line, int columns) {
    std::vector<std::string> out;
    std::string_view rest(line);
    // At least 1, so that each round takes something off and the loop ends.
    const auto width = static_cast<std::size_t>(std::max(columns, 1));
    while (rest.size() > width) {
        // A blank just past the last column may end the piece as well: it hangs there.
        const std::size_t blank = rest.substr(0, width + 1).find_last_of(' ');
        std::size_t end = blank == std::string_view::npos ? width : blank;
        std::size_t next = end;
        if (blank != std::string_view::npos) {
            while (end > 0 && rest[end - 1] == ' ') --end;
            next = rest.find_first_not_of(' ', blank);
            if (next == std::string_view::npos) next = rest.size();
            if (end == 0) end = next = std::min(width, rest.size());  // blanks alone: cut them as a word
        }
        out.emplace_back(rest.substr(0, end));
        rest.remove_prefix(next);
    }
    out.emplace_back(rest);
    return out;
}

// Keeps the first `room` bytes but does not part a CR from its LF: "ab\r\n" with room for 3 gives
// "ab".
std::string fitting(const std::string& bytes, int room) {
    if (room <= 0) return {};
    if (static_cast<int>(bytes.size()) <= room) return bytes;
    std::string part = bytes.substr(0, static_cast<std::size_t>(room));
    // part.size() is the index of the first byte left out, which exists because bytes is longer
    // than room.
    if (part.back() == '\r' && bytes[part.size()] == '\n') part.pop_back();
    return part;
}

}  // namespace lines

// Keeps 0 <= start <= end <= length, which replaceSelection relies on when it passes the selection
// to replace unchecked.
void TextEditBuffer::setSelection(int start, int end) {
    const int size = length();
    start = std::clamp(start, 0, size);
    end = std::clamp(end, 0, size);
    if (start > end) std::swap(start, end);
    m_selection = {start, end};
}

// The range must lie within the text. The undo record is made before m_text changes, since it
// needs the bytes about to go and the selection as it still stands. Callers therefore move the
// selection only afterwards.
void TextEditBuffer::replace(int start, int length, const std::string& with) {
    const auto at = static_cast<std::size_t>(start);
    m_undo = Change{start, static_cast<int>(with.size()), m_text.substr(at, static_cast<std::size_t>(length)),
                    m_selection};
    m_text.replace(at, static_cast<std::size_t>(length), with);
    m_outlines.clear();
}

bool TextEditBuffer::replaceSelection(const std::string& bytes) {
    const int selected = m_selection.end - m_selection.start;
    // The selected bytes are about to go, so their room counts as free: in a full text with 10
    // bytes selected, 10 new ones fit.
    const std::string part = lines::fitting(bytes, kLimit - (length() - selected));
    // An empty part over a selection still deletes it. With no selection nothing changes, and the
    // undo record stays as it was.
    if (part.empty() && selected == 0) return false;
    replace(m_selection.start, selected, part);
    const int caret = m_selection.start + static_cast<int>(part.size());
    m_selection = {caret, caret};
    return true;
}

// Unlike type, this leaves the modified flag alone and drops the undo record, so undo cannot reach
// back past it.
void TextEditBuffer::insert(const std::string& bytes) {
    replaceSelection(bytes);
    m_undo.reset();
}

void TextEditBuffer::type(const std::string& bytes) {
    if (replaceSelection(bytes)) m_modified = true;
}

void TextEditBuffer::typeCharacters(const std::string& utf8) {
    if (m_encoding == Encoding::Cp437) {
        if (const auto bytes = cp437::fromUtf8(utf8)) {
            type(*bytes);
            return;
        }
        // The text and the selection in UTF-8, each position where its byte's character now ends.
        const auto moved = [this](int at) {
            return static_cast<int>(cp437::toUtf8(m_text.substr(0, static_cast<std::size_t>(at))).size());
        };
        // Both ends are converted before m_text is, because moved measures the CP437 bytes in
        // front of them. An accented letter of one byte can take two in UTF-8, so a caret behind
        // it goes from 1 to 2.
        const Selection sel{moved(m_selection.start), moved(m_selection.end)};
        m_text = cp437::toUtf8(m_text);
        // The record's position and removed bytes are in CP437 and would not fit the converted
        // text.
        m_undo.reset();
        m_encoding = Encoding::Utf8;
        m_selection = sel;
    }
    type(utf8);
}

void TextEditBuffer::clear() {
    m_text.clear();
    m_outlines.clear();
    m_selection = {};
    m_undo.reset();
    m_modified = false;
}

void TextEditBuffer::copy() {
    if (m_clipboard && m_selection.end > m_selection.start) {
        m_clipboard->setText(textBetween(m_selection.start, m_selection.end));
    }
}

void TextEditBuffer::cut() {
    if (m_selection.end <= m_selection.start) return;
    copy();
    // Typing nothing over the selection deletes it and leaves a record for undo.
    type({});
}

void TextEditBuffer::paste() {
    if (m_clipboard) type(m_clipboard->text());
}

void TextEditBuffer::undo() {
    if (!m_undo) return;
    // A copy, because replace writes a new m_undo. If "xy" was typed over "abc" at 4, the record
    // says 2 bytes at 4 and "abc"; undoing it records 3 bytes at 4 and "xy", which the next undo
    // puts back.
    const Change change = *m_undo;
    const Selection after = m_selection;
    replace(change.start, change.insertedLength, change.removed);
    m_undo->selectionBefore = after;
    m_selection = change.selectionBefore;
    m_modified = true;
}

void TextEditBuffer::setText(std::string bytes) {
    replace(0, length(), lines::fitting(bytes, kLimit));
    m_selection = {length(), length()};
    m_modified = true;
}

}  // namespace platform
