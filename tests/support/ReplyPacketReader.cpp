// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/ReplyPacketReader.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/Cp437.h"
#include "tools/Archive.h"

namespace testing_support {

namespace {

// Takes a reply packet apart into plain records that tests can compare. An archive is unpacked
// first and its outbox and HEADERS.DAT entries go to readReplyPacket, which walks the outbox from
// header block to header block. The block count in each header leads to the next one, so a bad
// count ends the walk, and the replies read before it are kept. Problems are collected as texts in
// the fault lists, on the packet for its structure and on the reply for its body.
constexpr std::size_t kBlock = 128;

std::string field(std::string_view block, std::size_t at, std::size_t width) {
    return std::string(block.substr(at, width));
}

// Strips blanks and zero bytes at the end only; leading blanks stay.
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

bool wellFormedUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes. A continuation
        // byte or another impossible lead gives 0 and fails. The test covers the bit patterns, not
        // the code points they stand for.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        i += n;
    }
    return true;
}

// HEADERS.DAT: "[offset in hex]" then "Key: value" lines, sections apart.
std::map<std::int64_t, std::map<std::string, std::string>> sectionsOf(std::string_view text) {
    std::map<std::int64_t, std::map<std::string, std::string>> out;
    std::map<std::string, std::string>* current = nullptr;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(at, end - at));
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            // The name is read as hexadecimal, so "[80]" becomes key 128, the offset of the first
            // reply's header. A map keeps its elements in place, so `current` stays valid as more
            // sections are added.
            current = &out[std::stoll(line.substr(1, line.size() - 2), nullptr, 16)];
            continue;
        }
        const std::size_t colon = line.find(": ");
        // Split at the first ": ", so a value may hold another one. Lines ahead of the first
        // section are dropped, and a repeated key keeps its last value.
        if (current && colon != std::string::npos) (*current)[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return out;
}

bool startsWith(const std::string& line, const char* key) {
    const std::size_t n = std::char_traits<char>::length(key);
    if (line.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(line[i])) !=
            std::tolower(static_cast<unsigned char>(key[i])))
            return false;
    }
    return true;
}

}  // namespace

std::string cp437ToUtf8(std::string_view bytes) {
    return platform::cp437::toUtf8(bytes);
}

ReadPacket readReplyPacket(std::string_view outbox, std::string_view headersDat) {
    ReadPacket p;
    // An odd length is noted but reading goes on; the loop below takes up a header only where a
    // whole block is left.
    if (outbox.size() % kBlock != 0) p.faults.push_back("length is no multiple of 128");
    if (outbox.size() < kBlock) {
        p.faults.push_back("no identity block");
        return p;
    }
    p.boardId = trimmed(std::string(outbox.substr(0, kBlock)));
    const auto sections = sectionsOf(headersDat);
    for (std::size_t at = kBlock; at + kBlock <= outbox.size();) {
        const std::string_view h = outbox.substr(at, kBlock);
        ReadReply r;
        r.offset = static_cast<std::int64_t>(at);
        r.status = static_cast<unsigned char>(h[0]);
        r.number = field(h, 1, 7);
        r.date = field(h, 8, 8);
        r.time = field(h, 16, 5);
        r.to = field(h, 21, 25);
        r.from = field(h, 46, 25);
        r.subject = field(h, 71, 25);
        r.password = field(h, 96, 12);
        r.reference = field(h, 108, 8);
        r.blockField = field(h, 116, 6);
        r.active = static_cast<unsigned char>(h[122]);
        // Low byte first: bytes 1 and 2 give 1 | 2 << 8, which is 513.
        r.conference = static_cast<unsigned char>(h[123]) | static_cast<unsigned char>(h[124]) << 8;
        r.logical = {static_cast<unsigned char>(h[125]), static_cast<unsigned char>(h[126])};
        r.netTag = static_cast<unsigned char>(h[127]);
        // The number stands at the left of its field: "3     " becomes "3", while a leading blank
        // counts as no digit and is a fault.
        const std::string count = trimmed(r.blockField);
        if (count.empty() || !std::all_of(count.begin(), count.end(), ::isdigit)) {
            p.faults.push_back("block count at " + std::to_string(at) + " is no number");
            break;
        }
        r.blocks = std::stoi(count);
        // The count includes the header block, so 2 is the least that leaves a body. With a header
        // at 128 and a count of 3 the reply ends at 512 and its body is 256 bytes. The lower limit
        // also makes sure that `at` moves on.
        if (r.blocks < 2 || at + static_cast<std::size_t>(r.blocks) * kBlock > outbox.size()) {
            p.faults.push_back("block count at " + std::to_string(at) + " runs past the file");
            break;
        }
        const std::string_view body =
            outbox.substr(at + kBlock, (static_cast<std::size_t>(r.blocks) - 1) * kBlock);
        if (const auto s = sections.find(r.offset); s != sections.end()) {
            r.hasSection = true;
            const auto get = [&s](const char* key) {
                const auto f = s->second.find(key);
                return f == s->second.end() ? std::string() : f->second;
            };
            r.utf8 = get("Utf8") == "true";
            r.sectionTo = get("To");
            r.sectionSender = get("Sender");
            r.sectionFrom = get("From");
            r.sectionInReplyTo = get("In-Reply-To");
            r.sectionSubject = get("Subject");
        }
        // The line end: LF in a UTF-8 body, else 0xE3.
        const bool anyE3End = [&] {
            // In UTF-8 the byte 0xE3 can begin a character, so it is looked for as a line end only
            // in other bodies.
            if (!r.utf8) return body.find('\xE3') != std::string_view::npos;
            return false;
        }();
        r.linesEndWithLf = r.utf8 || (!anyE3End && body.find('\n') != std::string_view::npos);
        if (r.linesEndWithLf && !r.utf8) r.faults.push_back("LF line ends without \"Utf8: true\"");
        const char end = r.linesEndWithLf ? '\n' : '\xE3';
        std::vector<std::string> lines;
        std::size_t from = 0;
        // Leaves `from` just after the last line end. What follows may only be the blanks that
        // fill up the last block.
        for (std::size_t e; (e = body.find(end, from)) != std::string_view::npos; from = e + 1)
            lines.emplace_back(body.substr(from, e - from));
        const std::string_view rest = body.substr(from);
        if (rest.find_first_not_of(' ') != std::string_view::npos)
            r.faults.push_back("text after the last line end");
        if (r.linesEndWithLf) {
            for (const std::string& l : lines) {
                if (!wellFormedUtf8(l)) r.faults.push_back("a line that is no UTF-8: " + l);
            }
        }
        // QWKE's block: its lines, then a blank one.
        std::size_t skip = 0;
        // Kept here and not in the record: it serves only as the second choice for wholeFrom.
        std::string qwkeFrom;
        while (skip < lines.size()) {
            const std::string& l = lines[skip];
            if (startsWith(l, "To: ")) {
                r.qwkeTo = l.substr(4);
            } else if (startsWith(l, "From: ")) {
                qwkeFrom = l.substr(6);
            } else if (startsWith(l, "Subject: ")) {
                r.qwkeSubject = l.substr(9);
            } else {
                break;
            }
            ++skip;
        }
        const bool qwkeBlock = skip > 0;
        // Kludge lines: "@", a word in capitals, ":".
        while (skip < lines.size()) {
            const std::string& l = lines[skip];
            const std::size_t colon = l.find(':');
            // The colon must be at index 2 or later, so that at least one capital stands between
            // it and the "@". In "@REPLY:" it is at 6.
            if (l.size() < 3 || l[0] != '@' || colon == std::string::npos || colon < 2 ||
                !std::all_of(l.begin() + 1, l.begin() + static_cast<std::ptrdiff_t>(colon),
                             [](char c) { return c >= 'A' && c <= 'Z'; }))
                break;
            if (l.rfind("@REPLY:", 0) == 0) {
                // Skips the blanks after the colon; with nothing behind them the position is cut
                // to the line's length and the id is empty.
                const std::size_t id = std::min(l.find_first_not_of(' ', 7), l.size());
                r.kludgeReply = r.utf8 ? l.substr(id) : cp437ToUtf8(l.substr(id));
            }
            ++skip;
        }
        // The blank line belongs to the QWKE block and is dropped only when there was one. In
        // other bodies a first blank line is text and stays.
        if (qwkeBlock && skip < lines.size() && lines[skip].empty()) ++skip;
        r.lines.assign(lines.begin() + static_cast<std::ptrdiff_t>(skip), lines.end());
        // A section's text is returned as it stands. A QWKE text is kept only when the reply is
        // UTF-8 and the text is well formed; otherwise it is converted from CP437, as a header
        // field is even in a UTF-8 reply. "JOHN DOE" followed by 17 blanks comes out as "JOHN
        // DOE".
        const auto whole = [&r](const std::string& section, const std::string& qwke,
                                const std::string& head) {
            if (!section.empty()) return section;
            const std::string text = !qwke.empty() ? qwke : trimmed(head);
            return r.utf8 && wellFormedUtf8(text) && !qwke.empty() ? text : cp437ToUtf8(text);
        };
        r.wholeTo = whole(r.sectionTo, r.qwkeTo, r.to);
        r.wholeFrom = whole(r.sectionSender.empty() ? r.sectionFrom : r.sectionSender, qwkeFrom, r.from);
        r.wholeSubject = whole(r.sectionSubject, r.qwkeSubject, r.subject);
        // Converted last, because the line ends and the QWKE and kludge lines are looked for in
        // the stored bytes.
        if (!r.utf8) {
            for (std::string& l : r.lines) l = cp437ToUtf8(l);
        }
        at += static_cast<std::size_t>(r.blocks) * kBlock;
        p.replies.push_back(std::move(r));
    }
    return p;
}

ReadPacket readReplyArchive(const std::string& path, const std::string& outboxName) {
    std::vector<tools::Entry> entries;
    std::string error;
    ReadPacket p;
    if (!tools::readEntries(path, entries, error)) {
        p.faults.push_back("cannot read " + path + ": " + error);
        return p;
    }
    // Returns a pointer into `entries`, so it is good only as long as that vector is left alone.
    // Of several entries that match, the first counts. The lengths are compared first because
    // std::equal reads as many characters from `name` as the entry has.
    const auto named = [&entries](const std::string& name) -> const std::string* {
        for (const auto& [entry, bytes] : entries) {
            if (entry.size() == name.size() &&
                std::equal(entry.begin(), entry.end(), name.begin(), [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) ==
                           std::tolower(static_cast<unsigned char>(b));
                }))
                return &bytes;
        }
        return nullptr;
    };
    const std::string* msg = named(outboxName);
    if (!msg) {
        p.faults.push_back(outboxName + " is not in " + path);
        return p;
    }
    const std::string* headers = named("HEADERS.DAT");
    // HEADERS.DAT is optional: an empty view gives no sections, and hasSection stays false for
    // each reply.
    return readReplyPacket(*msg, headers ? std::string_view(*headers) : std::string_view());
}

}  // namespace testing_support
