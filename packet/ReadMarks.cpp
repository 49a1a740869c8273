// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/ReadMarks.h"

#include <algorithm>
#include <charconv>

namespace packet {

namespace {

// Holds one packet's marks in a sorted list that lookups and changes search by halves, so whatever
// fills the list must leave it sorted. open() fills it from the file and sets other packets' lines
// aside for save() to write back, while openKept() uses no file and queues changes for a keeper.
// Both start with close(), which discards the previous packet's marks and queued changes, so those
// must be saved or taken beforehand.
constexpr std::string_view kHeading = "Quorvale read marks 1";

// A packet's names go on one line of the file: no tab or line end may stand in them.
std::string oneField(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c == '\t' || c == '\r' || c == '\n' || c == '\0') c = ' ';
    }
    return out;
}

std::string packetLine(const std::string& board, const std::string& created) {
    return "P\t" + board + "\t" + created;
}

template <typename T>
bool number(std::string_view text, T& out) {
    if (text.empty()) return false;
    const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be one number in range of T: "12x" fails, and so does a value that
    // overflows.
    return err == std::errc() && end == text.data() + text.size();
}

// "conference number offset", each in range, the offset that of a block after block 0.
bool parseMark(std::string_view line, ReadMarks::Mark& m) {
    // For "12 345 256", a is 2 and b is 6, giving conference 12, number 345 and offset 256. A
    // missing first blank leaves b at npos too, so one test covers both.
    const std::size_t a = line.find(' ');
    const std::size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
    if (b == std::string_view::npos) return false;
    unsigned conference = 0;
    if (!number(line.substr(0, a), conference) || conference > 65535) return false;
    if (!number(line.substr(a + 1, b - a - 1), m.number)) return false;
    if (!number(line.substr(b + 1), m.offset) || m.offset < 128 || m.offset % 128 != 0) return false;
    m.conference = static_cast<int>(conference);
    return true;
}

}  // namespace

std::string ReadMarks::path() const {
    return platform::joinPath(m_home, kFileName);
}

bool ReadMarks::open(platform::Files& files, const std::string& home, const std::string& board,
                     const std::string& created, std::string& why) {
    close();
    m_open = true;
    m_writable = true;
    m_home = home;
    m_board = oneField(board);
    m_created = oneField(created);
    const auto found = files.lookup(home, kFileName);
    if (!found) return true;
    const auto bytes = platform::readWhole(files, *found, why);
    if (!bytes) {
        // From here save() does nothing and reports success, which leaves the unreadable file as
        // it is.
        m_writable = false;
        return false;
    }
    // Compared as a whole line; the names went through oneField() just as they did when written,
    // so a cleaned name still matches.
    const std::string mine = packetLine(m_board, m_created);
    bool first = true;
    bool inMine = false;
    std::vector<std::string>* other = nullptr;
    for (std::size_t at = 0; at < bytes->size();) {
        std::size_t end = bytes->find('\n', at);
        if (end == std::string::npos) end = bytes->size();
        std::string_view line(bytes->data() + at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first) {
            // Not our file, or of a form we do not know: nothing in it is taken.
            if (line != kHeading) return true;
            first = false;
            continue;
        }
        if (line.substr(0, 2) == "P\t") {
            inMine = line == mine;
            other = nullptr;
            // Leaves room for the open packet: at most 15 others are kept, 16 in all. Past that
            // `other` stays null, so the mark lines of a dropped packet are dropped with it.
            if (!inMine && m_others.size() + 1 < kPacketsKept) {
                m_others.push_back({std::string(line)});
                other = &m_others.back();
            }
            continue;
        }
        // Lines of other packets are parsed too, only as a check, so that damaged ones are not
        // written back.
        Mark m;
        if (!parseMark(line, m)) continue;
        if (inMine) {
            m_marks.push_back(m);
        } else if (other) {
            other->emplace_back(line);
        }
    }
    // The file's order is not relied on; has(), mark() and unmark() need the list sorted, and a
    // repeated line must not leave a second mark after unmark().
    std::sort(m_marks.begin(), m_marks.end());
    m_marks.erase(std::unique(m_marks.begin(), m_marks.end()), m_marks.end());
    return true;
}

std::vector<ReadMarks::PacketMarks> ReadMarks::parseAll(std::string_view bytes) {
    std::vector<PacketMarks> out;
    bool first = true;
    bool ours = false;
    platform::forEachLine(bytes, [&](std::string_view line) {
        if (first) {
            first = false;
            ours = line == kHeading;
            return;
        }
        if (!ours) return;
        if (line.substr(0, 2) == "P\t") {
            const std::size_t tab = line.find('\t', 2);
            // The board's text starts after "P" and its tab, at 2: in "P\tAB\tX" the second tab is
            // at 4, so the length is 2. Without a second tab the rest of the line is the board and
            // the creation time is empty.
            out.push_back({std::string(line.substr(2, tab == std::string_view::npos ? tab : tab - 2)),
                           tab == std::string_view::npos ? std::string() : std::string(line.substr(tab + 1)),
                           {}});
            return;
        }
        Mark m;
        // A mark line ahead of the first packet line belongs to no packet and is skipped.
        if (!out.empty() && parseMark(line, m)) out.back().marks.push_back(m);
    });
    return out;
}

void ReadMarks::openKept(const std::string& board, const std::string& created) {
    close();
    m_open = true;
    m_kept = true;
    m_board = oneField(board);
    m_created = oneField(created);
}

void ReadMarks::takeKnown(const MessageRecord& record) {
    if (!m_open) return;
    const Mark m = of(record);
    const auto at = std::lower_bound(m_marks.begin(), m_marks.end(), m);
    // Inserting at the lower bound keeps the order without sorting again.
    if (at == m_marks.end() || *at != m) m_marks.insert(at, m);
}

// Leaves `m_told` alone, so opening another packet does not bring the failure message back.
void ReadMarks::close() {
    m_open = false;
    m_kept = false;
    m_changes.clear();
    m_writable = false;
    m_marks.clear();
    m_others.clear();
}

void ReadMarks::applyTo(MessageIndex& index) const {
    // Passes the answer for unmarked records too, not just for those that carry a mark.
    for (MessageIndex::Index i = 0; i < index.size(); ++i) index.setFlags(i, flag::kRead, has(index[i]));
}

bool ReadMarks::has(const MessageRecord& record) const {
    return m_open && std::binary_search(m_marks.begin(), m_marks.end(), of(record));
}

bool ReadMarks::mark(const MessageRecord& record) {
    if (!m_open) return false;
    const Mark m = of(record);
    const auto at = std::lower_bound(m_marks.begin(), m_marks.end(), m);
    if (at != m_marks.end() && *at == m) return false;
    m_marks.insert(at, m);
    // Only a real change is queued, since a mark already present returned above. The offset is not
    // passed on.
    if (m_kept) m_changes.push_back({m.conference, m.number, true});
    return true;
}

bool ReadMarks::unmark(const MessageRecord& record) {
    const auto at = std::lower_bound(m_marks.begin(), m_marks.end(), of(record));
    // After close() the list is empty, so this also answers false when no packet is open.
    if (at == m_marks.end() || *at != of(record)) return false;
    m_marks.erase(at);
    if (m_kept) m_changes.push_back({record.conference, record.number, false});
    return true;
}

void ReadMarks::takeFrom(const MessageIndex& index) {
    if (!m_open) return;
    m_marks.clear();
    for (MessageIndex::Index i = 0; i < index.size(); ++i) {
        if (index[i].has(flag::kRead)) m_marks.push_back(of(index[i]));
    }
    // The index may be in another order than conference, number, offset.
    std::sort(m_marks.begin(), m_marks.end());
}

bool ReadMarks::save(platform::Files& files, std::string& why) const {
    // Marks kept elsewhere also end here, because openKept() leaves `m_writable` false.
    if (!m_open || !m_writable) return true;
    std::string out(kHeading);
    out += '\n';
    // The open packet goes first, which makes the file newest first and lets open() drop the
    // oldest when there are too many. With no marks it gets no heading at all.
    if (!m_marks.empty()) {
        out += packetLine(m_board, m_created) + '\n';
        for (const Mark& m : m_marks) {
            out += std::to_string(m.conference) + ' ' + std::to_string(m.number) + ' ' +
                   std::to_string(m.offset) + '\n';
        }
    }
    for (const auto& lines : m_others) {
        for (const std::string& line : lines) out += line + '\n';
    }
    // Lookups ignore case, so a file spelled differently is rewritten under its own name rather
    // than joined by a second one.
    const auto found = files.lookup(m_home, kFileName);
    return platform::writeWhole(files, found ? *found : path(), out, why);
}

std::string ReadMarks::keep(platform::Files& files) {
    std::string why;
    if (save(files, why) || m_told) return {};
    m_told = true;
    return "The read marks cannot be written to " + std::string(kFileName) + ":\r\n" + why +
           "\r\nThey are kept until Quorvale ends.";
}

}  // namespace packet
