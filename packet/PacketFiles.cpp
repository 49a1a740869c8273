#include "packet/PacketFiles.h"

#include "platform/Text.h"

namespace packet {

std::string archiverProgram(const std::string& setting) {
    if (platform::text::equalsIgnoringCase(setting, "PKZIP")) return "pkzip";
    if (platform::text::equalsIgnoringCase(setting, "PKUNZIP")) return "pkunzip";
    return setting;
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
