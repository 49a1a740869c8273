// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/PacketFiles.h"

#include <algorithm>
#include <ctime>
#include <optional>

#include "packet/ControlFile.h"
#include "platform/Leftovers.h"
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

namespace {

// A board's name as a folder's: never empty, never "." or "..", nothing a path would read.
std::string folderBoard(std::string_view board) {
    std::string out = platform::text::trimTrailingBlanks(board);
    for (char& c : out) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
    }
    if (out.empty() || out.find_first_not_of('.') == std::string::npos) out = "QWK";
    return out;
}

std::string now() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
    return text;
}

}  // namespace

std::string makeBackupFolder(platform::Files& files, const settings::Paths& paths, const std::string& board,
                             std::string& why) {
    const std::string backups = paths.text(settings::Paths::kBackups);
    std::string err;
    if (!files.isDirectory(backups) && !files.makeDirectory(backups, err)) {
        why = "cannot make the backup dir " + backups + ": " + err;
        return {};
    }
    const std::string name = folderBoard(board) + "-" + now();
    for (int n = 1;; ++n) {
        const std::string folder = n == 1 ? name : name + "-" + std::to_string(n);
        // Names are told apart ignoring case, as lookups here do.
        if (files.lookup(backups, folder)) continue;
        const std::string path = platform::joinPath(backups, folder);
        // The folder is claimed by making it: of two runs at once, each gets one of its own.
        if (files.makeDirectory(path, err)) return path;
        if (!files.exists(path)) {
            why = "cannot make " + path + ": " + err;
            return {};
        }
    }
}

bool moveToBackups(platform::Files& files, const settings::Paths& paths, const std::string& dir,
                   const std::string& name, std::string& failure) {
    const auto from = files.lookup(dir, name);
    if (!from || files.isDirectory(*from)) return true;
    const std::string actual = platform::fileName(*from);
    std::string why;
    const std::string folder = makeBackupFolder(files, paths, actual.substr(0, actual.rfind('.')), why);
    bool ok = !folder.empty();
    if (ok) {
        ok = files.move(*from, platform::joinPath(folder, actual), why);
        std::string ignored;
        if (!ok) files.removeTree(folder, ignored);
    }
    if (!ok) {
        failure = "Cannot move " + *from + "\r\nto " + paths.text(settings::Paths::kBackups) + ": " + why +
                  ".\r\nIt stays where it is.";
    }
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

// What the control file in `dir` says, if it can be read.
std::optional<ControlData> controlData(platform::Files& files, const std::string& dir) {
    const auto control = files.lookup(dir, "control.dat");
    std::string why;
    const auto bytes = control ? platform::readWhole(files, *control, why) : std::nullopt;
    return bytes ? parseControlFile(*bytes, why) : std::nullopt;
}

// The welcome, news and goodbye files that the control file in `dir` names, if it can be read.
std::vector<std::string> namedFiles(platform::Files& files, const std::string& dir) {
    const auto data = controlData(files, dir);
    if (!data) return {};
    std::vector<std::string> named;
    for (const std::string* n : {&data->welcomeFile, &data->newsFile, &data->goodbyeFile}) {
        if (!n->empty()) named.push_back(*n);
    }
    return named;
}

// The board of the inbox in `dir`, for the name of its backup folder.
std::string inboxBoard(platform::Files& files, const std::string& dir) {
    const auto data = controlData(files, dir);
    return data ? boardIdentifier(data->info[PacketInfo::kPacketId]) : std::string("INBOX");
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

// The moves that take `names` from `dir` into `to`.
void movesInto(const std::string& dir, const std::vector<std::string>& names, const std::string& to,
               std::vector<Move>& moves) {
    for (const std::string& name : names)
        moves.push_back({platform::joinPath(dir, name), platform::joinPath(to, name)});
}

// Where the old inbox's files go: a backup folder of their own, or, when they are simply replaced,
// a private directory beside the work directory, removed once the new packet is in.
std::string placeForOld(platform::Files& files, const settings::Paths& paths, const std::string& work,
                        OldInbox old, std::string& why) {
    if (old == OldInbox::ToBackups) return makeBackupFolder(files, paths, inboxBoard(files, work), why);
    std::string dir = work;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    dir = platform::ownTemporaryName(dir + ".old");
    std::string err;
    if (files.exists(dir)) files.removeTree(dir, err);
    if (!files.makePrivateDirectory(dir, err)) {
        why = "cannot make " + dir + ": " + err;
        return {};
    }
    return dir;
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
    const std::vector<std::string> names = packetFileNames(files, work);
    if (names.empty()) return true;
    const std::string folder = placeForOld(files, paths, work, OldInbox::ToBackups, why);
    if (folder.empty()) return false;
    std::vector<Move> moves;
    std::vector<Move> done;
    movesInto(work, names, folder, moves);
    if (!moveAll(files, moves, done, why)) {
        std::string ignored;
        if (files.find(folder, "*").empty()) files.removeTree(folder, ignored);
        return false;
    }
    return true;
}

bool replaceInbox(platform::Files& files, const settings::Paths& paths, const std::string& unpacked,
                  std::string& why, OldInbox old) {
    const std::string work = paths.text(settings::Paths::kWork);
    const std::vector<std::string> incoming = packetFileNames(files, unpacked);
    // The old packet's files, and any other file that a new one would take the place of.
    std::vector<std::string> oldNames = packetFileNames(files, work);
    for (const std::string& name : files.find(work, "*")) {
        const bool inTheWay = std::any_of(incoming.begin(), incoming.end(), [&name](const std::string& n) {
            return equalsIgnoringCase(n, name);
        });
        if (inTheWay && std::find(oldNames.begin(), oldNames.end(), name) == oldNames.end())
            oldNames.push_back(name);
    }
    std::string place;
    if (!oldNames.empty()) {
        place = placeForOld(files, paths, work, old, why);
        if (place.empty()) return false;
    }
    std::vector<Move> moves;
    movesInto(work, oldNames, place, moves);
    for (const std::string& name : incoming)
        moves.push_back({platform::joinPath(unpacked, name), platform::joinPath(work, name), false});
    std::vector<Move> done;
    const bool ok = moveAll(files, moves, done, why);
    // A file that could not be moved back stays where it went.
    std::string ignored;
    if (!place.empty() && (ok ? old == OldInbox::Replaced : files.find(place, "*").empty()))
        files.removeTree(place, ignored);
    return ok;
}

}  // namespace packet
