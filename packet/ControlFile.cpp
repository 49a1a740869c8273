// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/ControlFile.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "platform/Text.h"

namespace packet {

namespace {

// Turns the text of a packet's control file into conferences, board details and file names. The
// reader hands out lines in order, and parseControlFile() depends on that order alone, so each
// line must be taken even when it is not used. applyControlData() then copies the result into the
// packet's info and header lists, and uses boardIdentifier() to name the packet's files.
class LineReader {
  public:
    // The text ends at the first 0x1A byte, or runs to its full length when there is none.
    explicit LineReader(std::string_view bytes) : m_bytes(bytes.substr(0, bytes.find('\x1A'))) {}
    bool atEnd() const { return m_at >= m_bytes.size(); }
    // The next line without its line end; nullopt when the text has ended.
    std::optional<std::string_view> next() {
        if (atEnd()) return std::nullopt;
        std::size_t end = m_bytes.find('\n', m_at);
        // Kept apart from the line's end, so that a last line without a line feed is still
        // returned and the next call finds the end.
        const std::size_t after = end == std::string_view::npos ? m_bytes.size() : end + 1;
        if (end == std::string_view::npos) end = m_bytes.size();
        std::string_view line = m_bytes.substr(m_at, end - m_at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        m_at = after;
        return line;
    }

  private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
};

constexpr std::size_t kLineCapacity = 255;

}  // namespace

std::optional<ControlData> parseControlFile(std::string_view bytes, std::string& why) {
    LineReader in(bytes);
    ControlData d;
    auto first20 = [](std::optional<std::string_view> line) {
        return line ? std::string(line->substr(0, PacketInfo::kTextMax)) : std::string();
    };
    for (int i = 0; i < 7; ++i) d.info[static_cast<std::size_t>(i)] = first20(in.next());
    in.next();
    in.next();
    d.info[PacketInfo::kMessages] = first20(in.next());
    const auto line11 = in.next();
    if (!line11) {
        why = "CONTROL.DAT ends before line 11, the number of conferences.";
        return std::nullopt;
    }
    std::string_view t = *line11;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    long n = 0;
    // Only the start of the text must be a number: "12 abc" gives 12.
    const auto [rest, err] = std::from_chars(t.data(), t.data() + t.size(), n);
    // The count less one: -1 says there is no conference, and less says nothing at all.
    if (err != std::errc() || n < -1 || n > SHRT_MAX) {
        why = "Line 11 of CONTROL.DAT is \"" + std::string(line11->substr(0, 40)) +
              "\", which is not a number of conferences.";
        return std::nullopt;
    }
    d.lastConferenceIndex = static_cast<int>(n);
    d.info[PacketInfo::kConferences] = std::to_string(n);
    // The number is that of the last conference counted from 0: 2 means three pairs of lines, and
    // -1 means none.
    for (long i = 0; i <= n; ++i) {
        const auto number = in.next();
        // A file that ends early keeps the conferences read so far, so lastConferenceIndex may be
        // larger than the table bears out.
        if (!number) break;
        const auto name = in.next();
        const std::string num = platform::text::trimTrailingBlanks(number->substr(0, kLineCapacity));
        const std::string nam =
            name ? platform::text::trimTrailingBlanks(name->substr(0, kLineCapacity)) : std::string();
        d.conferences.add(num, nam);
    }
    for (std::string* name : {&d.welcomeFile, &d.newsFile, &d.goodbyeFile}) {
        const auto line = in.next();
        if (!line) break;
        *name = platform::text::trimTrailingBlanks(line->substr(0, kLineCapacity));
    }
    return d;
}

std::string boardIdentifier(std::string_view line) {
    std::string id;
    // With a comma, all that follows it is taken, blanks included; without one, leading digits and
    // blanks are skipped, so "1234 MYBOARD" gives "MYBOARD".
    if (const std::size_t comma = line.find(','); comma != std::string_view::npos) {
        id = std::string(line.substr(comma + 1));
    } else {
        std::size_t i = 0;
        while (i < line.size() && (line[i] == ' ' || (line[i] >= '0' && line[i] <= '9'))) ++i;
        id = platform::text::trimTrailingBlanks(line.substr(i));
    }
    if (platform::text::trimTrailingBlanks(id).empty()) id = "QWK";
    for (char& c : id) {
        // Path separators and control characters become "_", since the identifier becomes part of
        // file names.
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
    }
    return id;
}

void applyControlData(const ControlData& data, PacketInfo& info, HeaderLists& lists) {
    info.texts = data.info;
    info.lastConferenceIndex = data.lastConferenceIndex;
    lists.conferenceTable = data.conferences;
    lists.confNumbers.clear();
    lists.confDescriptions.clear();
    // Both lists are filled in the table's order, so that a position means the same conference in
    // each.
    for (const Conference& c : data.conferences.entries()) {
        lists.confNumbers.insert(-1, c.numberText);
        lists.confDescriptions.insert(-1, c.description);
    }
    // Without a board name, the identifier and the three file names keep the values they had.
    if (info.texts[PacketInfo::kBoardName].empty()) return;
    info.boardId = boardIdentifier(info.texts[PacketInfo::kPacketId]);
    // "1234,MYBOARD  " names MYBOARD.MSG: no board takes a file name that ends in blanks.
    const std::string stem = platform::text::trimTrailingBlanks(info.boardId);
    info.outboxName = stem + ".MSG";
    info.replyName = stem + ".REP";
    info.packetName = stem + ".QWK";
}

}  // namespace packet
