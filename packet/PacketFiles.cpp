// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/PacketFiles.h"

#include <algorithm>

#include "packet/ControlFile.h"
#include "platform/Text.h"

namespace packet {

namespace {

// The words of a setting: blanks between them, double quotes around blanks that belong to one.
std::vector<std::string> words(const std::string& setting) {
    std::vector<std::string> out;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char c : setting) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;  // "" is an empty word of its own
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) out.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    if (inWord) out.push_back(std::move(word));
    return out;
}

}  // namespace

std::vector<std::string> archiverCommand(const std::string& setting, const std::string& first,
                                         const std::string& second) {
    std::vector<std::string> argv = words(setting);
    if (argv.empty()) return argv;
    std::string& program = argv.front();
    if (platform::text::equalsIgnoringCase(program, "PKZIP")) program = "pkzip";
    if (platform::text::equalsIgnoringCase(program, "PKUNZIP")) program = "pkunzip";
    bool placed = false;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        std::string out;
        const std::string& in = argv[i];
        // One pass, so that an argument holding "%2" is never replaced in its turn.
        for (std::size_t at = 0; at < in.size(); ++at) {
            if (in[at] == '%' && at + 1 < in.size() && (in[at + 1] == '1' || in[at + 1] == '2')) {
                out += in[at + 1] == '1' ? first : second;
                placed = true;
                ++at;
            } else {
                out.push_back(in[at]);
            }
        }
        argv[i] = std::move(out);
    }
    if (!placed) {
        argv.push_back(first);
        argv.push_back(second);
    }
    return argv;
}

Presence checkPacketFiles(platform::Files& files, const settings::Paths& paths) {
    Presence p;
    const std::string work = paths.text(settings::Paths::kWork);
    p.inbox = files.lookup(work, "control.dat").has_value();
    p.packet = !files.find(paths.text(settings::Paths::kPackets), "*.qwk").empty();
    p.replyPacket = !files.find(paths.text(settings::Paths::kReplies), "*.rep").empty();
    p.outbox = !files.find(work, "*.msg").empty();
    return p;
}

bool moveToBackups(platform::Files& files, const settings::Paths& paths, const std::string& dir,
                   const std::string& name, std::string& failure) {
    const auto from = files.lookup(dir, name);
    if (!from || files.isDirectory(*from)) return true;
    const std::string backups = paths.text(settings::Paths::kBackups);
    std::string why;
    bool ok = files.isDirectory(backups) || files.makeDirectory(backups, why);
    if (ok) {
        const std::string actual = platform::fileName(*from);
        // A file of the same name in another case would stand beside it: it is replaced too.
        if (const auto old = files.lookup(backups, actual); old && platform::fileName(*old) != actual) {
            std::string ignored;
            files.remove(*old, ignored);
        }
        ok = files.move(*from, platform::joinPath(backups, actual), why);
    }
    if (!ok)
        failure = "Cannot move " + *from + "\r\nto " + backups + ": " + why + ".\r\nIt stays where it is.";
    return ok;
}

namespace {

using platform::text::equalsIgnoringCase;

constexpr const char* kPacketNames[] = {"CONTROL.DAT", "MESSAGES.DAT", "HEADERS.DAT", "DOOR.ID",
                                        "TOREADER.EXT"};
constexpr const char* kPacketPatterns[] = {"*.NDX", "BLT-*.*", "welcome.*", "newfiles.*", "goodbye.*"};
// What a packet may never put in the work directory: the user's outbox and reply packets, packets,
// the program's own files, and hidden names (our temporary files among them).
constexpr const char* kNeverPatterns[] = {"*.MSG", "*.REP", "*.QWK",    "qv.*",      "*.db",
                                          "*.wav", "*.grp", "temp.txt", "QVHLP.HLP", ".*"};

bool isOwnFile(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) return true;
    return std::any_of(std::begin(kNeverPatterns), std::end(kNeverPatterns),
                       [&name](const char* p) { return platform::matchesWildcard(p, name); });
}

bool isPacketFile(const std::string& name, const std::vector<std::string>& named) {
    if (isOwnFile(name)) return false;
    const auto equals = [&name](std::string_view n) { return equalsIgnoringCase(n, name); };
    return std::any_of(std::begin(kPacketNames), std::end(kPacketNames), equals) ||
           std::any_of(named.begin(), named.end(), equals) ||
           std::any_of(std::begin(kPacketPatterns), std::end(kPacketPatterns),
                       [&name](const char* p) { return platform::matchesWildcard(p, name); });
}

// The welcome, news and goodbye files that the control file in `dir` names, if it can be read.
std::vector<std::string> namedFiles(platform::Files& files, const std::string& dir) {
    const auto control = files.lookup(dir, "control.dat");
    std::string why;
    const auto bytes = control ? platform::readWhole(files, *control, why) : std::nullopt;
    const auto data = bytes ? parseControlFile(*bytes, why) : std::nullopt;
    if (!data) return {};
    std::vector<std::string> named;
    for (const std::string* n : {&data->welcomeFile, &data->newsFile, &data->goodbyeFile}) {
        if (!n->empty()) named.push_back(*n);
    }
    return named;
}

struct Move {
    std::string from;
    std::string to;
    // The work copy of a packet can always be unpacked again: its moves are not synced.
    bool sync = true;
};

// Undoes the moves made, the last first. What cannot be moved back is said in `why`.
void undo(platform::Files& files, std::vector<Move>& done, std::string& why) {
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
        std::string err;
        if (!files.move(it->to, it->from, err)) why += "; " + it->to + " could not be moved back: " + err;
    }
    done.clear();
}

// Makes every move, or, when one fails, undoes those made.
bool moveAll(platform::Files& files, const std::vector<Move>& moves, std::vector<Move>& done,
             std::string& why) {
    for (const Move& m : moves) {
        std::string err;
        if (!(m.sync ? files.move(m.from, m.to, err) : files.moveUnsynced(m.from, m.to, err))) {
            why = "cannot move " + m.from + " to " + m.to + ": " + err;
            undo(files, done, why);
            return false;
        }
        done.push_back(m);
    }
    return true;
}

// The moves that take `names` from `dir` into the backups, which are made when missing.
bool movesToBackups(platform::Files& files, const settings::Paths& paths, const std::string& dir,
                    const std::vector<std::string>& names, std::vector<Move>& moves, std::string& why) {
    if (names.empty()) return true;
    const std::string backups = paths.text(settings::Paths::kBackups);
    std::string err;
    if (!files.isDirectory(backups) && !files.makeDirectory(backups, err)) {
        why = "cannot make the backup dir " + backups + ": " + err;
        return false;
    }
    for (const std::string& name : names)
        moves.push_back({platform::joinPath(dir, name), platform::joinPath(backups, name)});
    return true;
}

// Files of the same name in another case would be found in place of those moved: they go.
void removeOtherCases(platform::Files& files, const std::vector<Move>& moves) {
    for (const Move& m : moves) {
        const std::string dir = m.to.substr(0, m.to.size() - platform::fileName(m.to).size());
        const std::string name = platform::fileName(m.to);
        for (const std::string& other : files.find(dir, "*")) {
            std::string ignored;
            if (other != name && equalsIgnoringCase(other, name))
                files.remove(platform::joinPath(dir, other), ignored);
        }
    }
}

}  // namespace

std::vector<std::string> packetFileNames(platform::Files& files, const std::string& dir) {
    const std::vector<std::string> named = namedFiles(files, dir);
    std::vector<std::string> names;
    for (std::string& name : files.find(dir, "*")) {
        if (isPacketFile(name, named)) names.push_back(std::move(name));
    }
    return names;
}

bool moveInboxToBackups(platform::Files& files, const settings::Paths& paths, std::string& why) {
    const std::string work = paths.text(settings::Paths::kWork);
    std::vector<Move> moves;
    std::vector<Move> done;
    if (!movesToBackups(files, paths, work, packetFileNames(files, work), moves, why) ||
        !moveAll(files, moves, done, why)) {
        return false;
    }
    removeOtherCases(files, moves);
    return true;
}

bool replaceInbox(platform::Files& files, const settings::Paths& paths, const std::string& unpacked,
                  std::string& why) {
    const std::string work = paths.text(settings::Paths::kWork);
    const std::vector<std::string> incoming = packetFileNames(files, unpacked);
    // The old packet's files, and any other file that a new one would take the place of.
    std::vector<std::string> old = packetFileNames(files, work);
    for (const std::string& name : files.find(work, "*")) {
        const bool inTheWay = std::any_of(incoming.begin(), incoming.end(), [&name](const std::string& n) {
            return equalsIgnoringCase(n, name);
        });
        if (inTheWay && std::find(old.begin(), old.end(), name) == old.end()) old.push_back(name);
    }
    std::vector<Move> moves;
    if (!movesToBackups(files, paths, work, old, moves, why)) return false;
    const std::size_t toBackups = moves.size();
    for (const std::string& name : incoming)
        moves.push_back({platform::joinPath(unpacked, name), platform::joinPath(work, name), false});
    std::vector<Move> done;
    if (!moveAll(files, moves, done, why)) return false;
    removeOtherCases(files, {moves.begin(), moves.begin() + static_cast<std::ptrdiff_t>(toBackups)});
    return true;
}

}  // namespace packet
