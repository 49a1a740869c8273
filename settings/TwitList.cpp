// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/TwitList.h"

#include "platform/Text.h"
#include "settings/SettingsFile.h"

namespace settings {

namespace {
// Keeps a list of header texts, each tied to one field of a message, and tests messages against
// it. Loading passes the file's bytes to parse, which hands each well-formed line to add, so
// entries from the file meet the same trimming, length and duplicate rules as new ones. Saving
// turns the entries back into lines and replaces the file whole. The order of the entries is that
// of their adding, and an index from find holds only until an entry is erased.
bool isKind(char c) {
    return c == static_cast<char>(TwitKind::To) || c == static_cast<char>(TwitKind::From) ||
           c == static_cast<char>(TwitKind::Subject);
}
}  // namespace

// Blanks in front go before the cut, so they do not count towards the 255 bytes. A text of blanks
// alone comes out empty, which add refuses.
std::string twitText(std::string_view text) {
    std::size_t first = 0;
    while (first < text.size() && text[first] == ' ') ++first;
    // Cut before the blanks go, so that a cut never leaves one at the end.
    return std::string(platform::text::withoutTrailingBlanks(text.substr(first, TwitList::kTextMax)));
}

TwitList TwitList::parse(std::string_view bytes) {
    TwitList list;
    for (const std::string_view line : ownLines(bytes)) {
        // The shortest line is three bytes, such as "F x". The length is tested first, so that the
        // mark and the blank can be read.
        if (line.size() < 3 || !isKind(line[0]) || line[1] != ' ') continue;
        // The whole line is searched here because add looks only at the text left after its cut,
        // and would miss a zero byte beyond it.
        if (line.find('\0') != std::string_view::npos) continue;
        // The result is not needed: a refused line, such as a repeat in another case, is simply
        // left out and the first one stays.
        list.add({static_cast<TwitKind>(line[0]), std::string(line.substr(2))});
    }
    return list;
}

std::string TwitList::bytes() const {
    std::string out;
    for (const Twit& t : m_entries) {
        out += static_cast<char>(t.kind);
        out += ' ';
        out += t.text;
        out += '\n';
    }
    return out;
}

int TwitList::find(const Twit& twit) const {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].kind == twit.kind &&
            platform::text::equalsIgnoringCase(m_entries[i].text, twit.text))
            return static_cast<int>(i);
    }
    return -1;
}

bool TwitList::add(Twit twit) {
    twit.text = twitText(twit.text);
    // A text that would break its line has no place in the file.
    if (twit.text.empty() || twit.text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        return false;
    // Compared after trimming, so " Bob " is refused when "bob" of the same kind is there.
    if (find(twit) >= 0) return false;
    m_entries.push_back(std::move(twit));
    return true;
}

void TwitList::erase(std::size_t at) {
    if (at < m_entries.size()) m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(at));
}

bool TwitList::screens(std::string_view to, std::string_view from, std::string_view subject) const {
    for (const Twit& t : m_entries) {
        const std::string_view field = t.kind == TwitKind::To     ? to
                                       : t.kind == TwitKind::From ? from
                                                                  : subject;
        // With a From entry "bob", a message from "Bobby" is screened out. An empty text would
        // match every message, which is why add keeps such entries out.
        if (platform::text::startsWithIgnoringCase(field, t.text)) return true;
    }
    return false;
}

std::optional<TwitList> loadTwits(platform::Files& files, const std::string& home, std::string& why) {
    const auto bytes = readHomeFile(files, home, kTwitFile, why);
    if (!bytes) return std::nullopt;
    return TwitList::parse(*bytes);
}

bool saveTwits(platform::Files& files, const std::string& home, const TwitList& twits, std::string& why) {
    return writeHomeFile(files, home, kTwitFile, twits.bytes(), why);
}

}  // namespace settings
