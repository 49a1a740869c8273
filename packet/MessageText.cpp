// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/MessageText.h"

#include "packet/HeaderRecord.h"
#include "packet/MessageBody.h"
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

// Reads QWKE lines one by one from `next()`, which gives false at the end of the body.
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
            if (n == 0 || !blank(line)) return {};
            out.lines = n + 1;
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

}  // namespace

QwkeLines qwkeLines(const std::vector<std::string>& bodyLines, platform::Encoding encoding) {
    std::size_t i = 0;
    return readQwke(
        [&](std::string_view& line) {
            if (i >= bodyLines.size()) return false;
            line = bodyLines[i++];
            return true;
        },
        encoding);
}

namespace {
// Whether a body may begin with a "To: ", "From: " or "Subject: " line.
bool startsQwkeLine(std::string_view body) {
    if (body.empty()) return false;
    const char c = static_cast<char>(body[0] | 0x20);
    return c == 't' || c == 'f' || c == 's';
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

std::vector<std::string> visibleLines(std::vector<std::string> lines, platform::Encoding encoding,
                                      bool showKludges) {
    if (showKludges) return lines;
    const std::size_t qwke = qwkeLines(lines, encoding).lines;
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (std::size_t i = qwke; i < lines.size(); ++i) {
        if (!isKludgeLine(lines[i])) out.push_back(std::move(lines[i]));
    }
    return out;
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
    // Most messages have neither: the scan asks this of each one.
    if (!section && !startsQwkeLine(body)) return out;
    // The QWKE lines are read only for a field the section does not give.
    QwkeLines qwke;
    bool qwkeRead = false;
    static constexpr std::array<h::Field, 3> kFields{h::kTo, h::kFrom, h::kSubject};
    for (std::size_t i = 0; i < 3; ++i) {
        std::string_view text;
        bool utf8 = false;
        if (section && !section->field[i].empty()) {
            text = section->field[i];
            utf8 = true;
            // What the stream found stands.
            if (looked ? ((section->sameAsHeader >> i) & 1u) != 0
                       : isHeaderField(text, h::fieldView(header, kFields[i])))
                continue;
        } else {
            if (!qwkeRead) {
                qwke = qwkeLinesOf(body, out.encoding);
                qwkeRead = true;
            }
            text = qwke.text[i];
            utf8 = out.encoding == platform::Encoding::Utf8;
            if (text.empty() || isHeaderField(text, h::fieldView(header, kFields[i]))) continue;
        }
        out.text[i] = text;
        if (utf8) out.utf8 = static_cast<std::uint8_t>(out.utf8 | (1u << i));
    }
    return out;
}

}  // namespace packet
