// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/MessageText.h"

#include <algorithm>
#include <cstring>

#include "packet/HeaderRecord.h"
#include "packet/MessageBody.h"
#include "platform/Cp437.h"
#include "platform/Text.h"

namespace packet {

namespace {

constexpr std::array<std::string_view, 3> kQwkeKeys{"To:", "From:", "Subject:"};

// The field a QWKE line gives, and its text; -1 when the line is none.
int qwkeField(std::string_view line, std::string_view& value) {
    for (std::size_t i = 0; i < kQwkeKeys.size(); ++i) {
        if (!platform::text::startsWithIgnoringCase(line, kQwkeKeys[i])) continue;
        value = line.substr(kQwkeKeys[i].size());
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        value = platform::text::withoutTrailingBlanks(value);
        return static_cast<int>(i);
    }
    return -1;
}

bool blank(std::string_view line) {
    return line.find_first_not_of(' ') == std::string_view::npos;
}

// Reads QWKE lines one by one from `next()`, which gives false at the end of the body. The block
// ends at a blank line (which it takes), at a kludge line (as today's board programs write
// them, the kludges straight after) or at the body's end.
template <typename Next>
QwkeLines readQwke(Next next, platform::Encoding encoding) {
    QwkeLines out;
    std::array<bool, 3> given{};
    std::string_view line;
    std::size_t n = 0;
    while (next(line)) {
        std::string_view value;
        const int field = qwkeField(line, value);
        if (field < 0) {
            if (n == 0) return {};
            if (blank(line)) {
                out.lines = n + 1;
            } else if (isKludgeLine(line)) {
                out.lines = n;
                out.kludgesFollow = true;
            } else {
                return {};
            }
            return out;
        }
        ++n;
        // A text too long for any header is cut; of two lines of one field the first counts.
        if (!given[static_cast<std::size_t>(field)]) {
            out.text[static_cast<std::size_t>(field)] = platform::fitBytes(value, encoding, LongFields::kMax);
            given[static_cast<std::size_t>(field)] = true;
        }
    }
    if (n == 0) return {};
    out.lines = n;
    return out;
}

template <typename Line>
QwkeLines qwkeLinesIn(const std::vector<Line>& bodyLines, platform::Encoding encoding) {
    std::size_t i = 0;
    return readQwke(
        [&](std::string_view& line) {
            if (i >= bodyLines.size()) return false;
            line = bodyLines[i++];
            return true;
        },
        encoding);
}

template <typename Line>
std::size_t qwkeBlockOf(const std::vector<Line>& lines, platform::Encoding encoding) {
    const QwkeLines qwke = qwkeLinesIn(lines, encoding);
    std::size_t end = qwke.lines;
    if (!qwke.kludgesFollow) return end;
    while (end < lines.size() && isKludgeLine(lines[end])) ++end;
    return end < lines.size() && blank(lines[end]) ? end + 1 : end;
}

}  // namespace

QwkeLines qwkeLines(const std::vector<std::string>& bodyLines, platform::Encoding encoding) {
    return qwkeLinesIn(bodyLines, encoding);
}

namespace {
// Whether a body begins with a "To:", "From:" or "Subject:" line: the scan asks it of every body.
bool startsQwkeLine(std::string_view body) {
    if (body.empty()) return false;
    const char c = static_cast<char>(body[0] | 0x20);
    if (c != 't' && c != 'f' && c != 's') return false;
    for (std::string_view key : kQwkeKeys) {
        if (platform::text::startsWithIgnoringCase(body, key)) return true;
    }
    return false;
}
}  // namespace

QwkeLines qwkeLinesOf(std::string_view body, platform::Encoding encoding) {
    if (!startsQwkeLine(body)) return {};
    // A line ends at the separator or at an LF (a CR before it dropped), whichever the body uses.
    std::size_t at = 0;
    return readQwke(
        [&](std::string_view& line) {
            if (at >= body.size()) return false;
            std::size_t end = at;
            while (end < body.size() && body[end] != '\n' && body[end] != '\0') {
                if (body[end] == kLineSeparator &&
                    (encoding != platform::Encoding::Utf8 || platform::utf8::sequenceAt(body, end) != 3)) {
                    break;
                }
                ++end;
            }
            if (end >= body.size() || body[end] == '\0') {
                at = body.size();
                // Text after the last line end is the last block's filler, not a line.
                return false;
            }
            line = body.substr(at, end - at);
            if (body[end] == '\n' && !line.empty() && line.back() == '\r') line.remove_suffix(1);
            at = end + 1;
            return true;
        },
        encoding);
}

bool isHeaderField(std::string_view text, std::string_view field) {
    // Without a copy or a walk back over the blanks: the scan asks it of every field given.
    if (text.size() > field.size() || (!text.empty() && text.back() == ' ')) return false;
    if (field.compare(0, text.size(), text) != 0) return false;
    for (std::size_t i = text.size(); i < field.size(); ++i) {
        if (field[i] != ' ') return false;
    }
    return true;
}

bool isKludgeLine(std::string_view line) {
    if (line.empty()) return false;
    if (line.front() == '\x01') return true;
    if (line.rfind("SEEN-BY:", 0) == 0 || line.rfind("PATH:", 0) == 0) return true;
    if (line.front() != '@') return false;
    static constexpr std::string_view kWords[] = {"MSGID",   "REPLY", "TZ",        "VIA",    "PID",
                                                  "SUBJECT", "CHRS",  "TID",       "INTL",   "FMPT",
                                                  "TOPT",    "FLAGS", "REPLYADDR", "REPLYTO"};
    for (std::string_view w : kWords) {
        if (line.size() > w.size() + 1 && line.compare(1, w.size(), w) == 0 && line[w.size() + 1] == ':') {
            return true;
        }
    }
    return false;
}

std::optional<std::string_view> kludgeValue(std::string_view line, std::string_view word) {
    if (line.size() <= word.size() + 1 || (line[0] != '@' && line[0] != '\x01')) return std::nullopt;
    if (line.compare(1, word.size(), word) != 0 || line[word.size() + 1] != ':') return std::nullopt;
    std::string_view v = line.substr(word.size() + 2);
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r')) v.remove_suffix(1);
    return v;
}

namespace {

// How many lines at the start of `lines` the QWKE block takes with what ends it: the kludges
// after it go with it, and a blank line after those.
std::vector<std::string> withoutKludges(std::vector<std::string> lines, std::size_t from) {
    std::vector<std::string> out;
    out.reserve(lines.size() - std::min(from, lines.size()));
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (!isKludgeLine(lines[i])) out.push_back(std::move(lines[i]));
    }
    return out;
}

}  // namespace

std::size_t qwkeBlock(const std::vector<std::string>& lines, platform::Encoding encoding) {
    return qwkeBlockOf(lines, encoding);
}

std::size_t qwkeBlock(const std::vector<std::string_view>& lines, platform::Encoding encoding) {
    return qwkeBlockOf(lines, encoding);
}

std::vector<std::string> visibleLines(std::vector<std::string> lines, platform::Encoding encoding,
                                      bool showKludges) {
    if (showKludges) return lines;
    return quotedLines(std::move(lines), encoding, true);
}

std::vector<std::string> quotedLines(std::vector<std::string> lines, platform::Encoding encoding,
                                     bool atStart) {
    const std::size_t block = atStart ? qwkeBlock(lines, encoding) : 0;
    return withoutKludges(std::move(lines), block);
}

bool readsAsLatin1(std::string_view field, std::string_view body) {
    const auto high = [](unsigned char c) { return c >= 0x80; };
    const auto asciiLetter = [](unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; };
    bool boxOrGreek = false;
    for (std::size_t i = 0; i < field.size();) {
        const auto c = static_cast<unsigned char>(field[i]);
        if (!high(c)) {
            ++i;
            continue;
        }
        std::size_t end = i;
        for (; end < field.size() && high(static_cast<unsigned char>(field[end])); ++end) {
            const auto b = static_cast<unsigned char>(field[end]);
            // Latin-1's letters are 0xC0 to 0xFF, but for the signs of times and division.
            if (b < 0xC0 || b == 0xD7 || b == 0xF7) return false;
            if (b != 0xE1) boxOrGreek = true;
        }
        const bool letterBefore = i > 0 && asciiLetter(static_cast<unsigned char>(field[i - 1]));
        const bool letterAfter = end < field.size() && asciiLetter(static_cast<unsigned char>(field[end]));
        if (end - i > 2 || (!letterBefore && !letterAfter)) return false;
        i = end;
    }
    if (!boxOrGreek) return false;
    // CP437 art: ANSI's codes, or box drawing.
    if (body.find("\x1B[") != std::string_view::npos) return false;
    std::size_t run = 0;
    for (const char ch : body) {
        const auto b = static_cast<unsigned char>(ch);
        run = b >= 0xB0 && b <= 0xDF ? run + 1 : 0;
        if (run == 3) return false;
    }
    return true;
}

std::size_t latin1ToUtf8(std::string_view text, char* out) {
    std::size_t n = 0;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out[n++] = ch;
        } else {
            out[n++] = static_cast<char>(0xC0 | (c >> 6));
            out[n++] = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return n;
}

MessageTexts& MessageTexts::operator=(const MessageTexts& other) {
    if (this == &other) return *this;
    encoding = other.encoding;
    utf8 = other.utf8;
    const char* from = other.converted.data();
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string_view t = other.text[i];
        if (!t.empty() && t.data() >= from && t.data() < from + converted.size()) {
            const auto at = static_cast<std::size_t>(t.data() - from);
            std::copy(t.begin(), t.end(), converted.begin() + static_cast<std::ptrdiff_t>(at));
            text[i] = std::string_view(converted.data() + at, t.size());
        } else {
            text[i] = t;
        }
    }
    return *this;
}

bool foundOfThisBody(const HeadersDat::Section* section, std::string_view body) {
    namespace h = packet::header;
    // The same length: what the stream read is what the scan reads.
    return section && section->blocks > 0 &&
           body.size() + h::kSize == static_cast<std::size_t>(section->blocks) * h::kBlockSize;
}

MessageLines::Shown shownLine(const unsigned char* header, const MessageTexts& texts) {
    namespace h = packet::header;
    const bool utf8 = texts.encoding == platform::Encoding::Utf8;
    MessageLines::Shown line;
    static constexpr std::array<h::Field, 3> kFields{h::kTo, h::kFrom, h::kSubject};
    for (std::size_t f = 0; f < 3; ++f) {
        const std::string_view l = texts.text[f];
        line.isLong[f] = !l.empty();
        line.text[f] = l.empty() ? h::fieldView(header, kFields[f]) : l;
        line.encoding[f] = utf8 || (!l.empty() && ((texts.utf8 >> f) & 1u) != 0) ? platform::Encoding::Utf8
                                                                                 : platform::Encoding::Cp437;
    }
    line.line = utf8 || texts.utf8 != 0 ? platform::Encoding::Utf8 : platform::Encoding::Cp437;
    return line;
}

namespace {

// Whether any of To, From and Subject (bytes 21 to 95 of the header, side by side) holds a byte
// from 0x80: few do, and only those may read as Latin-1.
bool fieldsBeyondAscii(const unsigned char* header) {
    namespace h = packet::header;
    static_assert(h::kFrom.offset == h::kTo.offset + h::kTo.width &&
                  h::kSubject.offset == h::kFrom.offset + h::kFrom.width);
    std::uint64_t any = 0;
    const unsigned char* at = header + h::kTo.offset;
    constexpr std::size_t kBytes = 3 * 25;
    std::size_t i = 0;
    for (; i + 8 <= kBytes; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, at + i, 8);
        any |= w;
    }
    for (; i < kBytes; ++i) any |= at[i];
    return (any & 0x8080808080808080ull) != 0;
}

bool beginsWith(std::string_view text, std::string_view field) {
    const std::string_view head = platform::text::withoutTrailingBlanks(field);
    return text.size() >= head.size() && text.compare(0, head.size(), head) == 0;
}

}  // namespace

MessageTexts messageTexts(const unsigned char* header, std::string_view body,
                          const HeadersDat::Section* section, bool detectUtf8) {
    namespace h = packet::header;
    MessageTexts out;
    const bool looked = foundOfThisBody(section, body);
    // The board's word first; a body is looked at only where it says nothing.
    const bool utf8Body = section && section->utf8Given ? section->utf8
                          : looked                      ? detectUtf8 && section->bodyUtf8
                                                        : detectUtf8 && isUtf8Body(body);
    if (utf8Body) out.encoding = platform::Encoding::Utf8;
    const bool qwkeGiven = startsQwkeLine(body);
    const bool beyondAscii = fieldsBeyondAscii(header);
    // Most messages have none of them: the scan asks this of each one.
    if (!section && !qwkeGiven && !beyondAscii) return out;
    const QwkeLines qwke = qwkeGiven ? qwkeLinesOf(body, out.encoding) : QwkeLines{};
    std::size_t room = 0;
    static constexpr std::array<h::Field, 3> kFields{h::kTo, h::kFrom, h::kSubject};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string_view field = h::fieldView(header, kFields[i]);
        const std::string_view given = section ? section->field[i] : std::string_view{};
        const std::string_view line = qwke.text[i];
        bool fromSection = !given.empty();
        if (fromSection && !line.empty()) {
            const bool sectionBegins = beginsWith(given, field);
            fromSection = !beginsWith(line, field) ||
                          (sectionBegins && platform::characters(given, platform::Encoding::Utf8) >=
                                                platform::characters(line, out.encoding));
        }
        const std::string_view text = fromSection ? given : line;
        // What the stream found stands.
        const bool stands = text.empty() || (fromSection && looked ? ((section->sameAsHeader >> i) & 1u) != 0
                                                                   : isHeaderField(text, field));
        if (!stands) {
            out.text[i] = text;
            if (fromSection || utf8Body) out.utf8 = static_cast<std::uint8_t>(out.utf8 | (1u << i));
            continue;
        }
        if (!beyondAscii || (utf8Body && platform::utf8::isValid(field))) continue;
        const std::string_view trimmed = platform::text::withoutTrailingBlanks(field);
        std::size_t n = 0;
        if (readsAsLatin1(field, body)) {
            n = latin1ToUtf8(trimmed, out.converted.data() + room);
        } else if (utf8Body) {
            const std::string utf8 = platform::cp437::toUtf8(trimmed);
            n = utf8.copy(out.converted.data() + room, utf8.size());
        } else {
            continue;
        }
        out.text[i] = std::string_view(out.converted.data() + room, n);
        out.utf8 = static_cast<std::uint8_t>(out.utf8 | (1u << i));
        room += n;
    }
    return out;
}

}  // namespace packet
