// SPDX-License-Identifier: GPL-3.0-or-later
#include "reply/Draft.h"

#include <algorithm>
#include <cctype>

#include "platform/Cp437.h"
#include "platform/Text.h"

namespace reply {

using platform::Encoding;

namespace {
constexpr std::size_t kHeaderWidth = 25;
constexpr std::size_t kLineMax = 255;

bool fitsCp437(std::string_view utf8) {
    return platform::cp437::fromUtf8(utf8).has_value();
}

std::string inEncoding(std::string_view utf8, Encoding encoding) {
    if (encoding == Encoding::Utf8) return std::string(utf8);
    return platform::cp437::fromUtf8(utf8).value_or(std::string(utf8));
}

// Pieces of at most `width` columns, each broken after the last blank that fits; the blanks
// at a break go with the piece before and are dropped from it.
std::vector<std::string> wrapped(std::string_view text, Encoding encoding, std::size_t width) {
    std::vector<std::string> out;
    // Only the columns of the piece are counted, so that a long paragraph is wrapped in one pass.
    while (platform::bytesOfColumns(text, encoding, width) < text.size()) {
        const std::size_t cut = platform::bytesOfColumns(text, encoding, width + 1);
        // A blank in the column after the last that fits breaks there too.
        std::size_t blank = text.rfind(' ', cut - 1);
        std::size_t end = 0;
        std::size_t next = 0;
        if (blank != std::string_view::npos && text.find_first_not_of(' ') < blank) {
            end = text.find_last_not_of(' ', blank);
            end = end == std::string_view::npos ? 0 : end + 1;
            next = blank + 1;
        } else {
            end = next = platform::bytesOfColumns(text, encoding, width);
        }
        out.emplace_back(text.substr(0, end));
        text.remove_prefix(next);
        const std::size_t word = text.find_first_not_of(' ');
        if (word == std::string_view::npos) return out;
        text.remove_prefix(word);
    }
    out.emplace_back(text);
    return out;
}
}  // namespace

std::string utf8Of(std::string_view bytes, Encoding encoding) {
    return encoding == Encoding::Utf8 ? std::string(bytes) : platform::cp437::toUtf8(bytes);
}

Encoding storedEncoding(const Draft& d) {
    const bool fits =
        fitsCp437(d.to) && fitsCp437(d.from) && fitsCp437(d.subject) && fitsCp437(d.inReplyTo) &&
        std::all_of(d.lines.begin(), d.lines.end(), [](const std::string& l) { return fitsCp437(l); });
    return fits ? Encoding::Cp437 : Encoding::Utf8;
}

std::string headerForm(std::string_view utf8) {
    const std::string folded = platform::cp437::fold(utf8);
    return folded.substr(0, kHeaderWidth);
}

std::string_view quoteMark(std::string_view line) {
    const auto alnum = [&line](std::size_t at) {
        return at < line.size() && std::isalnum(static_cast<unsigned char>(line[at])) != 0;
    };
    std::size_t end = 0;
    for (;;) {
        std::size_t at = end;
        if (at < line.size() && line[at] == ' ') ++at;
        std::size_t letters = 0;
        while (letters < 3 && alnum(at)) {
            ++at;
            ++letters;
        }
        // One initial and a blank: the initials of a one-word name.
        if (letters == 1 && at < line.size() && line[at] == ' ') ++at;
        if (at >= line.size() || line[at] != '>') break;
        ++at;
        if (at < line.size() && line[at] == ' ') {
            ++at;
        } else if (at < line.size() && line[at] != '>') {
            break;
        }
        end = at;
    }
    return line.substr(0, end);
}

std::vector<std::string> storedLines(const std::vector<std::string>& lines, Encoding encoding) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        if (platform::columns(line, encoding) <= kStoredColumns) {
            out.push_back(line);
            continue;
        }
        const std::string_view mark = quoteMark(line);
        const std::size_t markColumns = platform::columns(mark, encoding);
        // A mark that leaves no room for text is text itself.
        const bool quoted = !mark.empty() && markColumns + 20 <= kStoredColumns;
        const std::string_view rest = std::string_view(line).substr(quoted ? mark.size() : 0);
        for (std::string& piece : wrapped(rest, encoding, kStoredColumns - (quoted ? markColumns : 0)))
            out.push_back(quoted ? std::string(mark) + piece : std::move(piece));
    }
    // A body line holds at most 255 bytes: one of wide characters goes as several.
    std::vector<std::string> fitted;
    for (const std::string& line : out) {
        if (line.size() <= kLineMax) {
            fitted.push_back(line);
            continue;
        }
        for (std::string_view rest = line; !rest.empty();) {
            std::string_view piece = platform::fitBytes(rest, encoding, kLineMax);
            if (piece.empty()) piece = rest.substr(0, 1);
            fitted.emplace_back(piece);
            rest.remove_prefix(piece.size());
        }
    }
    return fitted;
}

StoredReply storedReply(const Draft& d, std::size_t footer) {
    StoredReply s;
    s.encoding = storedEncoding(d);
    const std::string_view texts[] = {d.to, d.subject};
    std::string* heads[] = {&s.to, &s.subject};
    const char* keys[] = {"To: ", "Subject: "};
    std::vector<std::string> qwke;
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string_view whole = platform::text::withoutTrailingBlanks(texts[i]);
        *heads[i] = headerForm(whole);
        // The header holds 25 CP437 bytes: a longer text, or one it holds only as base letters,
        // goes whole in QWKE's line too.
        if (platform::cp437::fromUtf8(whole) != std::optional<std::string>(*heads[i]))
            qwke.push_back(keys[i] + inEncoding(whole, s.encoding));
    }
    s.from = headerForm(platform::text::withoutTrailingBlanks(d.from));
    // The kludge goes straight after QWKE's lines, before the blank line that ends the block.
    const bool block = !qwke.empty();
    // An id too long for a body line is left out: cut, it would name another message.
    if (const std::string reply =
            "@" + std::string(kReplyKludge) + ": " + inEncoding(d.inReplyTo, s.encoding);
        !d.inReplyTo.empty() && reply.size() <= kLineMax)
        qwke.push_back(reply);
    if (block) qwke.emplace_back();
    s.lines = std::move(qwke);
    const std::size_t bodyEnd = d.lines.size() - std::min(footer, d.lines.size());
    std::vector<std::string> body;
    for (std::size_t i = 0; i < bodyEnd; ++i) body.push_back(inEncoding(d.lines[i], s.encoding));
    for (std::string& l : storedLines(body, s.encoding)) s.lines.push_back(std::move(l));
    for (std::size_t i = bodyEnd; i < d.lines.size(); ++i) {
        const std::string line = inEncoding(d.lines[i], s.encoding);
        s.lines.emplace_back(platform::fitBytes(line, s.encoding, kLineMax));
    }
    return s;
}

}  // namespace reply
