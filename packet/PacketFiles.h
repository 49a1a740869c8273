// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/Files.h"
#include "settings/Paths.h"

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

Presence checkPacketFiles(platform::Files& files, const settings::Paths& paths);

// Moves `name` from `dir` into the backups directory, replacing a file of that name there;
// a file that is not there is skipped. A missing backups directory is made first. A move
// that fails leaves the file where it was; `failure` then says so, to tell the user.
bool moveToBackups(platform::Files& files, const settings::Paths& paths, const std::string& dir,
                   const std::string& name, std::string& failure);

// The names of the packet's own files directly in `dir`: CONTROL.DAT, MESSAGES.DAT, HEADERS.DAT,
// DOOR.ID, TOREADER.EXT, the index files (*.NDX), the bulletins (BLT-*.*), and the welcome, news
// and goodbye files that its CONTROL.DAT names or that welcome.*, newfiles.* and goodbye.* find.
// Never a name of the program's own (an outbox, a reply packet, a packet, a folder, qv.*, a
// temporary file), whatever the control file says.
std::vector<std::string> packetFileNames(platform::Files& files, const std::string& dir);

// Moves the packet's own files (packetFileNames) from the work directory to the backups, all of
// them or none; the backups directory is made when missing.
bool moveInboxToBackups(platform::Files& files, const settings::Paths& paths, std::string& why);

// Puts the packet unpacked in `unpacked` in place of the inbox as one step: every file of the
// old packet goes to the backups and the new packet's own files into the work directory, or,
// when any move fails, everything stays where it was. Other files in `unpacked` stay there.
bool replaceInbox(platform::Files& files, const settings::Paths& paths, const std::string& unpacked,
                  std::string& why);

}  // namespace packet
