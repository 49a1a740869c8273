// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "packet/ControlFile.h"
#include "packet/HeadersDat.h"
#include "packet/MessageIndex.h"
#include "packet/MessageLines.h"
#include "packet/ScanTarget.h"
#include "packet/Scanner.h"
#include "platform/Encoding.h"
#include "platform/Files.h"
#include "platform/Launcher.h"

// Opening a packet as plain functions: unpack, read the control file, scan the message file
// with what lies beside it, and walk the messages with their bodies. They ask nothing and show
// nothing; what went wrong is in what they return. Everything they use is passed in, so that
// one packet can be opened on a thread of its own while the window works on another.
namespace packet {

// ---- unpacking ----

// An unarchiver at work on a packet, into a private directory beside the work directory.
struct Unpacking {
    std::vector<std::string> command;
    std::string directory;
    int handle = 0;
};

// The first packet ("*.qwk", in name order) of the packet directory; empty when it holds none.
std::string firstPacketIn(platform::Files& files, const std::string& packetDirectory);

// The bytes of one member of an archive, read without unpacking it; nothing when they cannot be
// had cheaply (no such member, an archive of another kind, a damaged one).
using MemberReader =
    std::function<std::optional<std::string>(const std::string& archivePath, const std::string& member)>;

// A packet waiting in the packet directory, as a choice among several shows it.
struct WaitingPacket {
    std::string name;   // the file's name in the packet directory
    std::string board;  // the board's name from its CONTROL.DAT; empty when it cannot be read
    std::int64_t size = 0;
    std::int64_t modified = 0;  // seconds since 1970
};
// Every packet of the packet directory ("*.qwk"), in name order: the first is firstPacketIn's.
// The board names are read through `readMember` when it is given.
std::vector<WaitingPacket> waitingPackets(platform::Files& files, const std::string& packetDirectory,
                                          const MemberReader& readMember);
// Beside the work directory, on its file system, so that the files move in by renaming; a
// packet's files reach the work directory only by name, after the archiver ended well.
std::string unpackDirectory(const std::string& workDirectory);
// Starts the unarchiver (`unarchiver`, the setting) on the packet into a fresh directory; nothing,
// with the reason in `why`, when the directory cannot be made or the program cannot be started.
std::optional<Unpacking> startUnpacking(platform::Files& files, platform::Launcher& launcher,
                                        const std::string& unarchiver, const std::string& packetPath,
                                        const std::string& directory, std::string& why);
// Whether this unpacking is the one startUnpacking would start for the packet into `directory`.
bool unpacks(const Unpacking& unpacking, const std::string& unarchiver, const std::string& packetPath,
             const std::string& directory);
// Ends it, if it still runs, and removes what it unpacked.
void stopUnpacking(platform::Files& files, platform::Launcher& launcher, const Unpacking& unpacking);
// What an unpacked directory holds of a packet: false, with the reason, when it has no
// CONTROL.DAT that reads, or no MESSAGES.DAT.
bool checkUnpacked(platform::Files& files, const std::string& directory, std::string& why);
// A packet file unpacked into `directory` (made afresh) and checked, asking nothing: the
// unarchiver is started and waited for, on the caller's thread (on a thread with no window,
// give it a launcher whose wait runs no window's events). False, with the reason, when it could
// not be started, ended badly or left no packet; the directory is then removed.
bool unpackPacketFile(platform::Files& files, platform::Launcher& launcher, const std::string& unarchiver,
                      const std::string& packetPath, const std::string& directory, std::string& why);

// ---- the control file ----

struct ControlRead {
    bool present = false;  // the directory holds a CONTROL.DAT
    std::string path;
    std::optional<ControlData> data;  // empty when it is absent or cannot be read
    std::string why;                  // why it cannot be read
};
ControlRead readControlFile(platform::Files& files, const std::string& directory);

// ---- the scan ----

// What lies beside a message file for its scan: for an inbox, the packet's HEADERS.DAT (which
// `headers` streams as the scan asks) and PERSONAL.NDX in `dir`; for our own files (the outbox,
// folders), the UTF-8 reading. False, and `why`, when one of those files cannot be read.
// `messagesPath`, the message file's (empty when it is not scanned), lets the stream look at
// each section's message beside the scan.
bool besideTheFile(platform::Files& files, const std::string& dir, bool inbox, std::int64_t messagesSize,
                   const std::string& messagesPath, HeadersDat& headers, ScanExtras& extras,
                   std::string& why);

// One message file to scan.
struct ScanRequest {
    std::string messageFile;  // its path; a file that is not there lists nothing
    std::string directory;    // where an inbox's HEADERS.DAT and PERSONAL.NDX lie
    bool inbox = true;        // the packet's MESSAGES.DAT, not one of our own files
    // Mail to these names is personal: the user's, then the other names.
    std::string userName;
    std::vector<std::string> otherNames;
};

// What a scan found, and what went wrong: `failure` says why the file, or a file beside it,
// could not be read (the listing then holds what was read before).
struct ScanOutcome {
    ScanResult result;
    std::string failure;
};

ScanOutcome scanMessageFile(platform::Files& files, const ScanRequest& request, const ScanTarget& into,
                            const Scanner::Progress& progress = {});

// ---- a whole packet, without a window ----

// A message file's listing of its own: what the window keeps in its header lists.
struct Listing {
    MessageIndex index;
    MessageLines lines;
    ConferenceTable conferences;
    std::vector<std::string> listedConferences;
    ScanTarget target() { return {index, lines, conferences, listedConferences}; }
};

// An unpacked packet (a directory with CONTROL.DAT and MESSAGES.DAT) read as the window reads
// it: its control file, and the scan of its message file.
struct PacketContents {
    ControlRead control;
    std::string messageFile;  // the path of its MESSAGES.DAT; empty when it has none
    std::unique_ptr<Listing> listing = std::make_unique<Listing>();
    ScanOutcome scan;
    // Nothing went wrong: the control file read, the message file was there and read whole.
    bool ok() const {
        return control.data && !messageFile.empty() && scan.failure.empty() && !scan.result.cutShort;
    }
};
PacketContents readPacketDirectory(platform::Files& files, const std::string& directory,
                                   const std::vector<std::string>& otherNames = {},
                                   const Scanner::Progress& progress = {});

// One listed message with everything known of it: its record, its whole To, From and Subject
// each in its character set, and its body blocks as stored.
struct ListedMessage {
    MessageIndex::Index ordinal = 0;
    const MessageRecord* record = nullptr;
    std::array<MessageLines::Field, 3> texts;  // LongFields' order: To, From, Subject
    const unsigned char* header = nullptr;     // the 128 header bytes
    std::string_view body;
};
// Calls `each` for every listed message of the file in file order, until it returns false.
// False, with `why`, when the file cannot be opened or read.
bool walkMessages(platform::Files& files, const std::string& messageFile, const Listing& listing,
                  const std::function<bool(const ListedMessage&)>& each, std::string& why);

}  // namespace packet
