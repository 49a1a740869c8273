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

// A new folder of the backups for what moves there now, so that nothing there is ever
// replaced: "<board>-YYYYMMDD-HHMMSS" (local time), and "-2", "-3"... after it when a folder of
// that name is there. The backups directory is made when missing. Empty, with `why`, when it
// cannot be made.
std::string makeBackupFolder(platform::Files& files, const settings::Paths& paths, const std::string& board,
                             std::string& why);

// Moves `name` from `dir` into a backup folder of its own (makeBackupFolder), named for the board
// that the file's name begins with ("MYBOARD.REP"); a file that is not there is skipped. A move
// that fails leaves the file where it was; `failure` then says so, to tell the user.
bool moveToBackups(platform::Files& files, const settings::Paths& paths, const std::string& dir,
                   const std::string& name, std::string& failure);

// The names of the packet's own files directly in `dir`: CONTROL.DAT, MESSAGES.DAT, HEADERS.DAT,
// DOOR.ID, TOREADER.EXT, the index files (*.NDX), the bulletins (BLT-*.*), and the welcome, news
// and goodbye files that its CONTROL.DAT names or that welcome.*, newfiles.* and goodbye.* find.
// Never a name of the program's own (an outbox, a reply packet, a packet, a folder, qv.*, a
// temporary file), whatever the control file says.
std::vector<std::string> packetFileNames(platform::Files& files, const std::string& dir);

// Moves the packet's own files (packetFileNames) from the work directory into a backup folder of
// their own, named for the board of their CONTROL.DAT; all of them or none.
bool moveInboxToBackups(platform::Files& files, const settings::Paths& paths, std::string& why);

// What becomes of the old inbox when a new packet takes its place: it goes into a backup folder
// of its own (the start-up's "Move INBOX messages to backup dir?"), or the new packet's files
// simply replace it (File, Open QWK).
enum class OldInbox { ToBackups, Replaced };

// Puts the packet unpacked in `unpacked` in place of the inbox as one step: every file of the
// old packet goes (to the backups, or away) and the new packet's own files come into the work
// directory, or, when any move fails, everything stays where it was. Other files in `unpacked`
// stay there.
bool replaceInbox(platform::Files& files, const settings::Paths& paths, const std::string& unpacked,
                  std::string& why, OldInbox old = OldInbox::ToBackups);

}  // namespace packet
