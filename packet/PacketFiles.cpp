#include "packet/PacketFiles.h"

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

Presence checkPacketFiles(platform::Files& files, const Paths& paths) {
    Presence p;
    const std::string work = paths.text(Paths::kWork);
    p.inbox = files.lookup(work, "control.dat").has_value();
    p.packet = !files.find(paths.text(Paths::kPackets), "*.qwk").empty();
    p.replyPacket = !files.find(paths.text(Paths::kReplies), "*.rep").empty();
    p.outbox = !files.find(work, "*.msg").empty();
    return p;
}

bool moveToBackups(platform::Files& files, platform::Ui& ui, const Paths& paths, const std::string& dir,
                   const std::string& name) {
    const auto from = files.lookup(dir, name);
    if (!from || files.isDirectory(*from)) return true;
    const std::string backups = paths.text(Paths::kBackups);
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
    if (!ok) {
        ui.messageBox(
            "Cannot move " + *from + "\r\nto " + backups + ": " + why + ".\r\nIt stays where it is.",
            "Quorvale", platform::Buttons::Ok);
    }
    return ok;
}

}  // namespace packet
