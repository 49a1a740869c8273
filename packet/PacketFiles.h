#pragma once

#include <string>
#include <vector>

#include "packet/RunState.h"
#include "platform/Files.h"
#include "platform/Ui.h"

namespace packet {

struct Presence {
    bool inbox = false;        // "control.dat" in the work directory
    bool packet = false;       // "*.qwk" in the packet directory
    bool replyPacket = false;  // "*.rep" in the reply-packet directory
    bool outbox = false;       // "*.msg" in the work directory
};

// The argument vector an archiver setting gives for its two arguments (the archive and the
// directory or file). Blanks separate the setting's words and double quotes group them; no
// shell ever reads them. "%1" and "%2" stand for the two arguments wherever they appear, and a
// setting without either gets the two appended. The program names "PKZIP" and "PKUNZIP" are
// our own stand-ins. Empty when the setting names no program.
std::vector<std::string> archiverCommand(const std::string& setting, const std::string& first,
                                         const std::string& second);

Presence checkPacketFiles(platform::Files& files, const Paths& paths);

// Moves `name` from `dir` into the backups directory, replacing a file of that name there;
// a file that is not there is skipped. A missing backups directory is made first. A move
// that fails leaves the file where it was and says so.
bool moveToBackups(platform::Files& files, platform::Ui& ui, const Paths& paths, const std::string& dir,
                   const std::string& name);

}  // namespace packet
