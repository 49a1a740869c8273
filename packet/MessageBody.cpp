// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/MessageBody.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "packet/HeaderRecord.h"

namespace packet {

namespace {

// How the lines of a body end: the byte that ends them, where the first search starts, and
// in UTF-8 which 0xE3 bytes are characters.
struct LineEnds {
    char end = kLineSeparator;
    std::size_t firstFrom = 1;
    bool utf8 = false;

    bool endsAt(std::string_view text, std::size_t i) const {
        if (text[i] != end) return false;
        return end != kLineSeparator || !utf8 || platform::utf8::sequenceAt(text, i) != 3;
    }
    // The first line end in text[from, to), or npos.
    std::size_t find(std::string_view text, std::size_t from, std::size_t to) const {
        while (from < to) {
            const void* hit = std::memchr(text.data() + from, end, to - from);
            if (!hit) return std::string::npos;
            const auto i = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
            if (endsAt(text, i)) return i;
            from = i + 1;
        }
        return std::string::npos;
    }
};

// Like strchr on a zero-terminated text: the next line end of a text at or after `from`, or npos
// when a zero byte or the end comes first. Asked with `from` never smaller than before.
class LineFinder {
  public:
    LineFinder(std::string_view text, const LineEnds& ends) : m_text(text), m_ends(ends) {}
    std::size_t next(std::size_t from) {
        if (from > m_zero || m_zero == kUnknown) {
            const std::size_t zero = m_text.find('\0', from);
            m_zero = zero == std::string_view::npos ? m_text.size() : zero;
        }
        return m_ends.find(m_text, from, m_zero);
    }

  private:
    static constexpr std::size_t kUnknown = std::string::npos;
    std::string_view m_text;
    const LineEnds& m_ends;
    std::size_t m_zero = kUnknown;  // the first zero byte at or after the last `from`, or the end
};

LineEnds lineEndsOf(std::string_view body, platform::Encoding encoding) {
    LineEnds ends;
    ends.utf8 = encoding == platform::Encoding::Utf8;
    if (ends.find(body, 0, body.size()) != std::string::npos) return ends;
    if (body.find('\n') != std::string_view::npos) {
        ends.end = '\n';
        ends.firstFrom = 0;
    }
    return ends;
}

void split(std::string_view text, const LineEnds& ends, std::vector<std::string_view>& lines) {
    LineFinder finder(text, ends);
    std::size_t at = 0;
    for (std::size_t next = finder.next(ends.firstFrom); next != std::string::npos; next = finder.next(at)) {
        std::string_view line = text.substr(at, next - at);
        if (ends.end == '\n' && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        at = next + 1;
    }
    if (ends.end != '\n' || at >= text.size()) return;
    // A last line without its LF is text, unless it is the blanks that fill the last block.
    std::string_view rest = text.substr(at);
    rest = rest.substr(0, rest.find('\0'));
    if (rest.find_first_not_of(' ') != std::string_view::npos) lines.push_back(rest);
}

}  // namespace

bool splitBodyViews(std::string_view body, platform::Encoding encoding, std::vector<std::string_view>& lines,
                    std::string& cleaned) {
    lines.clear();
    const LineEnds ends = lineEndsOf(body, encoding);
    if (LineFinder(body, ends).next(ends.firstFrom) != std::string::npos) {
        split(body, ends, lines);
        return false;
    }
    // No line end before the first zero byte (or at all): clean the body and show that.
    cleaned.assign(body);
    const bool zeros = std::memchr(cleaned.data(), 0, cleaned.size()) != nullptr;
    for (std::size_t i = 0; i < cleaned.size(); ++i) {
        if (cleaned[i] == '\0') cleaned[i] = (i + 1 == cleaned.size()) ? ends.end : ' ';
    }
    if (LineFinder(cleaned, ends).next(ends.firstFrom) != std::string::npos) {
        split(cleaned, ends, lines);
    } else if (!cleaned.empty()) {
        lines.push_back(cleaned);
    }
    return zeros;
}

BodyLines splitBody(std::string_view body, platform::Encoding encoding) {
    std::vector<std::string_view> views;
    std::string cleaned;
    BodyLines out;
    out.cleaned = splitBodyViews(body, encoding, views, cleaned);
    out.lines.reserve(views.size());
    for (const std::string_view line : views) out.lines.emplace_back(line);
    return out;
}

bool isUtf8Body(std::string_view body) {
    // The same answer as checking each line splitBody() gives, in one pass without copies: a
    // separator is the one byte that may stand alone, and the text ends at a zero byte.
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    bool multi = false;
    const auto flags = [](std::uint64_t w) { return (w & kHigh) | ((w - kOnes) & ~w & kHigh); };
    for (std::size_t i = 0; i < body.size();) {
        // A line of plain text is passed 32 bytes at a time.
        if (i + 32 <= body.size()) {
            std::uint64_t w[4];
            std::memcpy(w, body.data() + i, 32);
            if ((flags(w[0]) | flags(w[1]) | flags(w[2]) | flags(w[3])) == 0) {
                i += 32;
                continue;
            }
        }
        if (i + 8 <= body.size()) {
            std::uint64_t w;
            std::memcpy(&w, body.data() + i, 8);
            // The first byte that is not ASCII or is zero is flagged exactly (a zero borrows
            // only into the bytes after it), in the machine's byte order.
            const std::uint64_t flagged = flags(w);
            if (flagged == 0) {
                i += 8;  // eight ASCII bytes, none of them zero
                continue;
            }
            if constexpr (std::endian::native == std::endian::little)
                i += static_cast<std::size_t>(__builtin_ctzll(flagged)) / 8;
        }
        const auto c = static_cast<unsigned char>(body[i]);
        if (c == 0) break;
        if (c < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = platform::utf8::sequenceAt(body, i);
        if (n == 0) {
            if (c != static_cast<unsigned char>(kLineSeparator)) return false;
            ++i;
            continue;
        }
        multi = true;
        i += n;
    }
    return multi;
}

void wrapLine(std::string_view line, platform::Encoding encoding, std::vector<std::string>& out) {
    for (;;) {
        const std::size_t cut = platform::bytesOfColumns(line, encoding, kShownColumns);
        if (cut >= line.size()) break;
        // A blank that fits ends the piece; a word longer than the line is broken where it must.
        const std::size_t blank = cut > 1 ? line.rfind(' ', cut - 1) : std::string_view::npos;
        const std::size_t piece = blank != std::string_view::npos && blank > 0 ? blank + 1 : cut;
        out.emplace_back(line.substr(0, piece));
        line.remove_prefix(piece);
        // Blanks that would wrap onto a line of their own show nothing.
        if (line.find_first_not_of(' ') == std::string_view::npos) return;
    }
    out.emplace_back(line);
}

std::string shownText(const std::vector<std::string>& lines, platform::Encoding encoding,
                      std::vector<ShownPiece>* where) {
    std::vector<std::string> pieces;
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        pieces.clear();
        wrapLine(lines[i], encoding, pieces);
        int column = 0;
        for (const std::string& p : pieces) {
            if (where) {
                where->push_back({static_cast<int>(i), column});
                column += static_cast<int>(platform::columns(p, encoding));
            }
            text.append(p).append("\r\n");
        }
    }
    return text;
}

std::int64_t readMessageAt(platform::InFile& file, std::int64_t offset, CurrentMessage& m) {
    namespace h = header;
    if (!file.seek(offset)) return -1;
    if (file.read(reinterpret_cast<char*>(m.header.data()), h::kSize) != h::kSize) return -1;
    for (std::size_t i = 0; i < h::kFields.size(); ++i)
        m.fields[i] = h::fieldText(m.header.data(), h::kFields[i]);
    m.blockCount = h::blockCount(m.header.data());
    m.conference = h::conference(m.header.data());
    ++m.serial;
    const std::int64_t wanted = std::int64_t{std::max(m.blockCount - 1, 0)} * h::kBlockSize;
    // Only what lies in the file: a block count that runs past its end reads to the end.
    const std::int64_t available = std::max<std::int64_t>(0, file.size() - offset - h::kSize);
    const std::int64_t length = std::min(wanted, available);
    m.body.assign(static_cast<std::size_t>(length), ' ');
    if (length > 0 && file.read(m.body.data(), length) != length) return -1;
    return length;
}

}  // namespace packet
