#pragma once

#include <string>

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

// The program an archiver setting names: our own stand-ins for the defaults "PKZIP" and
// "PKUNZIP", otherwise the program (name or path) the setting holds.
std::string archiverProgram(const std::string& setting);

Presence checkPacketFiles(platform::Files& files, const Paths& paths);

// Moves `name` from `dir` into the backups directory, replacing a file of that name there;
// a file that is not there is skipped. A missing backups directory is made first. A move
// that fails leaves the file where it was and says so.
bool moveToBackups(platform::Files& files, platform::Ui& ui, const Paths& paths, const std::string& dir,
                   const std::string& name);

}  // namespace packet
