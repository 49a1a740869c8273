// SPDX-License-Identifier: GPL-3.0-or-later
#include "taglines/TaglineStore.h"

#include <algorithm>
#include <map>

#include "platform/Fatal.h"
#include "platform/Text.h"
#include "taglines/BestMatch.h"

namespace taglines {

namespace {
constexpr const char* kDefaults[] = {
    "Offline and proud of it, every single night.", "My other computer is a bulletin board.",
    "Read it slowly: it came a long way to you.",   "Reply in haste, repent at your leisure.",
    "Packets in, replies out, and nobody waits.",   "Every message deserves a second reading.",
    "I quote, therefore I am. Mostly in green.",    "Carrier detected. Coffee is now required.",
    "Mail call! The modem sang to me tonight.",     "Brevity is the soul of a good reply.",
    "Keep your taglines short, your threads long.", "Written offline, read online, loved anywhere.",
};
}  // namespace

std::vector<std::string> TaglineStore::defaultLines() {
    return {std::begin(kDefaults), std::end(kDefaults)};
}

const char* TaglineStore::defaultTagline() {
    return "Quorvale: the mail waits offline, and so do I.";
}

void TaglineStore::reset(const std::string& home, std::uint32_t seed) {
    m_home = home;
    m_state.options = Options{};
    m_state.current = defaultTagline();
    // With the set emptied, grabOnReply looks again at messages it had already dealt with.
    m_state.grabbed.clear();
    m_random.seed(seed);
    m_sequenceAt = 0;
}

// For conference 12 this tries "qv12.tag", then "qv.tag". The path returned last may name a file
// that does not exist, so callers that read check for it.
std::string TaglineStore::fileInForce() {
    if (m_state.options.conferenceSpecific) {
        const std::string name = "qv" + std::to_string(m_host.shownConference()) + ".tag";
        if (auto found = m_files.lookup(m_home, name)) return *found;
    }
    if (auto found = m_files.lookup(m_home, kTaglineFile)) return *found;
    return path();
}

void TaglineStore::applySelectionMode(std::optional<std::string_view> typedSubject) {
    switch (m_state.options.mode) {
        case SelectionMode::DontChange:
            break;
        case SelectionMode::AtRandom:
            randomPick();
            break;
        case SelectionMode::InSequence:
            sequencePick();
            break;
        case SelectionMode::GuessBestMatch:
            bestMatchPick(typedSubject);
            break;
    }
}

namespace {
// A line as a tagline: its first 255 characters, up to a zero byte, where a text ends.
std::string_view asTagline(std::string_view line) {
    // Without a zero byte, find gives npos and substr keeps the whole line. The result is a view
    // into the caller's bytes and must not outlive them.
    line = line.substr(0, kTaglineMax);
    return line.substr(0, line.find('\0'));
}
}  // namespace

std::optional<std::vector<std::string>> TaglineStore::readTaglines(platform::Files& files,
                                                                   const std::string& file,
                                                                   std::string& why) {
    const auto bytes = platform::readWhole(files, file, why);
    // nullopt means the file could not be read; an empty file gives an empty vector instead.
    if (!bytes) return std::nullopt;
    std::vector<std::string> lines;
    platform::forEachLine(*bytes, [&lines](std::string_view l) { lines.emplace_back(asTagline(l)); });
    return lines;
}

std::vector<std::string> TaglineStore::readPickLines(const std::string& file) {
    // A default file that could not be written: its lines are picked from all the same.
    if (!m_files.exists(file)) return defaultLines();
    std::string why;
    auto lines = readTaglines(m_files, file, why);
    if (!lines) platform::fatalFileError("Cannot read " + file + ": " + why);
    // One empty line keeps the picks in range: with no lines, randomPick would draw from 1 to 0
    // and sequencePick would index an empty vector.
    if (lines->empty()) return {std::string()};
    return std::move(*lines);
}

std::string TaglineStore::pickFile() {
    const std::string file = fileInForce();
    if (!m_files.exists(file)) {
        // When the write fails, the path returned still names no file; the readers then use the
        // default lines.
        createDefaultFile();
        return path();
    }
    return file;
}

void TaglineStore::randomPick() {
    const std::string file = pickFile();
    const std::size_t n = readPickLines(file).size();
    // Both ends are included and k counts from 1, so with 12 lines a k of 12 takes index 11.
    const std::size_t k = std::uniform_int_distribution<std::size_t>(1, n)(m_random);
    // This text stays when the second read has fewer lines than k, for example k = 12 and only 10
    // lines left.
    m_state.current = kFallback;
    // The file is read again: what it holds now is what is picked from.
    const std::vector<std::string> again = readPickLines(file);
    if (k <= again.size()) m_state.current = again[k - 1];
}

void TaglineStore::sequencePick() {
    const std::vector<std::string> lines = readPickLines(pickFile());
    const std::string& now = m_state.current;
    std::size_t at = lines.size();
    // The remembered place counts only while the current tagline still stands there. With lines A,
    // B, A, C and place 2, the next is C; a search from the top would find the first A and go back
    // to B.
    if (m_sequenceAt < lines.size() && lines[m_sequenceAt] == now) {
        at = m_sequenceAt;
    } else {
        at = static_cast<std::size_t>(std::find(lines.begin(), lines.end(), now) - lines.begin());
        // The manager's OK keeps 77 characters of a longer line: that line is the place.
        for (std::size_t i = 0; at == lines.size() && !now.empty() && i < lines.size(); ++i) {
            // An empty tagline is kept out of this search by the loop's condition, since every
            // line begins with an empty text.
            if (platform::text::startsWithIgnoringCase(lines[i], now)) at = i;
        }
    }
    // After the last line comes the first: with 3 lines, place 2 leads to 0. A tagline not found
    // in the file also starts at 0.
    m_sequenceAt = at < lines.size() ? (at + 1) % lines.size() : 0;
    m_state.current = lines[m_sequenceAt];
}

void TaglineStore::bestMatchPick(std::optional<std::string_view> typedSubject) {
    // A file of many lines is looked at in place, without a copy of each line.
    const std::string file = pickFile();
    std::string why;
    // The views collected below point into these bytes, so they must stay alive until the pick is
    // copied.
    const auto bytes = m_files.exists(file) ? platform::readWhole(m_files, file, why) : defaultBytes();
    // The next steps dereference bytes, so they rely on this call not returning.
    if (!bytes) platform::fatalFileError("Cannot read " + file + ": " + why);
    std::vector<std::string_view> lines;
    platform::forEachLine(*bytes, [&lines](std::string_view l) { lines.push_back(asTagline(l)); });
    // With no lines at all, `lines.size() - 1` below would wrap around to a huge bound.
    if (lines.empty()) lines.emplace_back();
    // Kept in a local because bestMatches gets views of its subject and body.
    const ShownMessage shown = m_host.shownMessage();
    // A typed subject replaces only the shown subject; the body is the shown message's in either
    // case.
    const std::vector<std::size_t> best =
        bestMatches(lines, typedSubject ? *typedSubject : std::string_view(shown.subject), shown.body);
    // A tie is settled by chance, and so is a message that shares no word with any line.
    const std::size_t pick =
        best.empty() ? std::uniform_int_distribution<std::size_t>(0, lines.size() - 1)(m_random)
                     : best[std::uniform_int_distribution<std::size_t>(0, best.size() - 1)(m_random)];
    m_state.current = std::string(lines[pick]);
}

void TaglineStore::createDefaultFile() {
    // The file made here is "qv.tag", even when Conference Specific is on.
    m_ui.messageBox("Tagline file 'qv.tag' not found.\r\nCreating default tagline file!", "Quorvale",
                    platform::Buttons::Ok);
    std::string why;
    // Without it the program goes on, picking from the same lines.
    if (!platform::writeWhole(m_files, path(), defaultBytes(), why)) tellWriteFailure(path(), why);
}

std::string TaglineStore::defaultBytes() {
    std::string bytes;
    for (const std::string& line : defaultLines()) bytes += line + "\r\n";
    return bytes;
}

std::vector<std::string> TaglineStore::loadLines() {
    const std::string file = fileInForce();
    // No file yet is an empty list; the next save makes it.
    if (!m_files.exists(file)) return {};
    std::string why;
    auto lines = readTaglines(m_files, file, why);
    if (!lines) platform::fatalFileError("Cannot read " + file + ": " + why);
    return std::move(*lines);
}

void TaglineStore::tellWriteFailure(const std::string& file, const std::string& why) {
    m_ui.messageBox("The tagline file " + platform::fileName(file) + " could not be written:\r\n" + why +
                        "\r\nIt stays as it was.",
                    "Quorvale", platform::Buttons::Ok);
}

bool TaglineStore::saveLines(const std::vector<std::string>& lines) {
    const std::string file = fileInForce();
    // A line of the file that is more than the tagline it gives (longer than 255, or with a zero
    // byte) is listed as that tagline; it goes back as it lies in the file, each line once.
    std::multimap<std::string, std::string> whole;
    if (m_files.exists(file)) {
        std::string why;
        const auto old = platform::readWhole(m_files, file, why);
        if (!old) platform::fatalFileError("Cannot read " + file + ": " + why);
        platform::forEachLine(*old, [&whole](std::string_view l) {
            if (const std::string_view t = asTagline(l); t.size() != l.size()) whole.emplace(t, l);
        });
    }
    std::string bytes;
    for (const std::string& l : lines) {
        if (auto it = whole.lower_bound(l); it != whole.end() && it->first == l) {
            bytes += it->second + "\r\n";
            whole.erase(it);
        } else {
            bytes += l + "\r\n";
        }
    }
    std::string why;
    if (platform::writeWhole(m_files, file, bytes, why)) return true;
    tellWriteFailure(file, why);
    return false;
}

bool TaglineStore::appendLine(std::string_view line) {
    // The line is passed on as it is, so keeping it within the length limit is up to the caller.
    const std::string file = fileInForce();
    std::string why;
    if (platform::appendLine(m_files, file, line, why)) return true;
    tellWriteFailure(file, why);
    return false;
}

bool TaglineStore::holds(std::string_view line) {
    for (const std::string& l : loadLines()) {
        // Whole lines are compared here, unlike the manager's search by the start of an entry.
        if (platform::text::equalsIgnoringCase(l, line)) return true;
    }
    return false;
}

}  // namespace taglines
