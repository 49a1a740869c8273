// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/Intake.h"

#include "packet/BlockStream.h"
#include "packet/HeaderRecord.h"
#include "packet/PacketFiles.h"
#include "packet/PersonalNdx.h"
#include "platform/Leftovers.h"
#include "platform/Text.h"

namespace packet {

// Finds packet files, has an external unarchiver unpack one, and turns the unpacked directory into
// a listing whose messages can be walked. An unpacking begun by startUnpacking ends either in
// stopUnpacking or, as in unpackPacketFile, in a wait followed by checkUnpacked. Reading then goes
// from readControlFile through scanMessageFile, which has besideTheFile gather its extras first,
// into a Listing. walkMessages needs that filled Listing, because it takes the place and length of
// each message from it. The functions keep no state between calls: results travel in the returned
// structs and in `why`.
std::string firstPacketIn(platform::Files& files, const std::string& packetDirectory) {
    const auto found = files.find(packetDirectory, "*.qwk");
    return found.empty() ? std::string() : found.front();
}

std::vector<WaitingPacket> waitingPackets(platform::Files& files, const std::string& packetDirectory,
                                          const MemberReader& readMember) {
    std::vector<WaitingPacket> out;
    for (const std::string& name : files.find(packetDirectory, "*.qwk")) {
        WaitingPacket p;
        p.name = name;
        const std::string path = platform::joinPath(packetDirectory, name);
        // A packet without a stamp is still listed, with size and time left at 0.
        if (const auto stamp = files.stamp(path)) {
            p.size = stamp->size;
            p.modified = stamp->modified;
        }
        // An empty std::function throws when called, so `readMember` is tested first. A member
        // that cannot be had or parsed costs only the board name, not the entry.
        if (const auto control = readMember ? readMember(path, "CONTROL.DAT") : std::nullopt) {
            std::string ignored;
            if (const auto data = parseControlFile(*control, ignored))
                p.board = platform::text::trimTrailingBlanks(data->info[PacketInfo::kBoardName]);
        }
        out.push_back(std::move(p));
    }
    return out;
}

std::string unpackDirectory(const std::string& workDirectory) {
    // Trailing slashes go first, so that the temporary name is made from the directory's own path:
    // "/a/work//" becomes "/a/work". The size test leaves a lone "/" as it is.
    std::string work = workDirectory;
    while (work.size() > 1 && work.back() == '/') work.pop_back();
    return platform::ownTemporaryName(work);
}

std::optional<Unpacking> startUnpacking(platform::Files& files, platform::Launcher& launcher,
                                        const std::string& unarchiver, const std::string& packetPath,
                                        const std::string& directory, std::string& why) {
    Unpacking u;
    u.directory = directory;
    // What an earlier run left under this name goes first, or checkUnpacked could take an older
    // packet's files for this one's.
    if (files.exists(u.directory)) files.removeTree(u.directory, why);
    if (!files.makePrivateDirectory(u.directory, why)) {
        why = "cannot make " + u.directory + ": " + why;
        return std::nullopt;
    }
    u.command = archiverCommand(unarchiver, packetPath, u.directory);
    const auto started = launcher.start(u.command, false);
    if (!started.ok()) {
        // The caller gets no Unpacking to hand to stopUnpacking, so the directory made above has
        // to be removed here.
        std::string ignored;
        files.removeTree(u.directory, ignored);
        // Calling front() on an empty vector is undefined, hence the test before the program is
        // named.
        why = "the unarchiver " + (u.command.empty() ? std::string() : u.command.front()) +
              " could not be started";
        return std::nullopt;
    }
    u.handle = started.handle;
    return u;
}

bool unpacks(const Unpacking& unpacking, const std::string& unarchiver, const std::string& packetPath,
             const std::string& directory) {
    // The command is built again and compared whole, so a changed unarchiver setting or another
    // packet path gives false even when the directory is the same.
    return unpacking.directory == directory &&
           unpacking.command == archiverCommand(unarchiver, packetPath, unpacking.directory);
}

void stopUnpacking(platform::Files& files, platform::Launcher& launcher, const Unpacking& unpacking) {
    // The order matters: a program still running could write into the directory while it is being
    // removed, so its end is awaited before the removal.
    launcher.stop(unpacking.handle);
    launcher.waitForEnd(unpacking.handle);
    std::string ignored;
    files.removeTree(unpacking.directory, ignored);
}

bool checkUnpacked(platform::Files& files, const std::string& directory, std::string& why) {
    const ControlRead control = readControlFile(files, directory);
    if (!control.present) {
        why = "it holds no CONTROL.DAT";
        return false;
    }
    // This is asked before the control file's contents are judged: with an unreadable CONTROL.DAT
    // and no MESSAGES.DAT, the reason given is the missing MESSAGES.DAT.
    if (!files.lookup(directory, "messages.dat")) {
        why = "it holds no MESSAGES.DAT";
        return false;
    }
    if (!control.data) {
        why = "its CONTROL.DAT cannot be read: " + control.why;
        return false;
    }
    return true;
}

bool unpackPacketFile(platform::Files& files, platform::Launcher& launcher, const std::string& unarchiver,
                      const std::string& packetPath, const std::string& directory, std::string& why) {
    const std::optional<Unpacking> started =
        startUnpacking(files, launcher, unarchiver, packetPath, directory, why);
    if (!started) return false;
    const platform::Launcher::Ended ended = launcher.waitForEnd(started->handle);
    if (!ended.ok()) {
        why = platform::endReason(ended, started->command.empty() ? std::string() : started->command.front());
    } else if (checkUnpacked(files, directory, why)) {
        return true;
    }
    // A bad end and a failed check both arrive here with `why` already set; the separate string
    // keeps a failed removal from replacing that reason. On success the directory stays, and
    // removing it is left to the caller.
    std::string ignored;
    files.removeTree(directory, ignored);
    return false;
}

ControlRead readControlFile(platform::Files& files, const std::string& directory) {
    ControlRead out;
    const auto path = files.lookup(directory, "control.dat");
    if (!path) return out;
    // Set before the read, so that a file that is there but fails to read or parse differs from an
    // absent one: `present` is then true with `data` empty.
    out.present = true;
    out.path = *path;
    const auto bytes = platform::readWhole(files, *path, out.why);
    if (bytes) out.data = parseControlFile(*bytes, out.why);
    return out;
}

bool besideTheFile(platform::Files& files, const std::string& dir, bool inbox, std::int64_t messagesSize,
                   const std::string& messagesPath, HeadersDat& headers, ScanExtras& extras,
                   std::string& why) {
    if (!inbox) {
        // The outbox and folders hold replies to UTF-8 messages and copies of them.
        extras.detectUtf8 = true;
        return true;
    }
    if (const auto dat = files.lookup(dir, "HEADERS.DAT")) {
        auto in = files.openRead(*dat, why);
        // The stream takes two handles on the same file, each opened on its own. The second is
        // tried only after the first succeeds, so testing `again` alone covers both.
        auto again = in ? files.openRead(*dat, why) : nullptr;
        // A message file that cannot be opened again is looked at by the scan alone; so is one
        // that the scan reads on threads, which look at each message beside its section.
        HeadersDat::Opener messages;
        if (!messagesPath.empty() && !Scanner::readsOnThreads(messagesSize)) {
            messages = [&files, &messagesPath] {
                std::string ignored;
                return files.openRead(messagesPath, ignored);
            };
        }
        if (!again || !headers.stream(std::move(in), std::move(again), messagesSize, messages)) {
            why = "Cannot read " + *dat + ": " + why;
            return false;
        }
        // Only the address is kept, so the caller's `headers` must outlive the scan that uses
        // `extras`.
        extras.headers = &headers;
        extras.detectUtf8 = true;
    }
    // Either file may be absent without failing the call; only one that is found and cannot be
    // read does.
    if (const auto ndx = files.lookup(dir, "PERSONAL.NDX")) {
        const auto bytes = platform::readWhole(files, *ndx, why);
        if (!bytes) {
            why = "Cannot read " + *ndx + ": " + why;
            return false;
        }
        extras.personalOffsets = personalIndexOffsets(*bytes);
    }
    return true;
}

ScanOutcome scanMessageFile(platform::Files& files, const ScanRequest& request, const ScanTarget& into,
                            const Scanner::Progress& progress) {
    ScanOutcome out;
    const std::string& path = request.messageFile;
    std::unique_ptr<platform::InFile> file;
    // A missing message file is no failure: `file` stays null, its size counts as 0, and the scan
    // still runs.
    if (!path.empty() && files.exists(path)) {
        std::string why;
        file = files.openRead(path, why);
        if (!file) {
            out.failure = "Cannot open " + path + ": " + why;
            return out;
        }
    }
    HeadersDat headers;
    std::string why;
    ScanExtras extras;
    if (!besideTheFile(files, request.directory, request.inbox, file ? file->size() : 0,
                       file ? path : std::string(), headers, extras, why)) {
        out.failure = why;
        return out;
    }
    extras.otherNames = request.otherNames;
    out.result = Scanner(into).scan(std::move(file), request.userName, progress, extras);
    // HEADERS.DAT is streamed during the scan, so its read error is known only now. An error in
    // the message file is reported first, and `result` is kept in both cases.
    if (out.result.readError) {
        out.failure = "Cannot read " + path;
    } else if (headers.readError()) {
        out.failure = "Cannot read " + platform::joinPath(request.directory, "HEADERS.DAT");
    }
    return out;
}

PacketContents readPacketDirectory(platform::Files& files, const std::string& directory,
                                   const std::vector<std::string>& otherNames,
                                   const Scanner::Progress& progress) {
    PacketContents out;
    out.control = readControlFile(files, directory);
    // Each early return leaves a part empty that PacketContents::ok() tests: here the control
    // data, below the message file's path.
    if (!out.control.data) return out;
    // The conference table is filled before the scan, since target() hands it over together with
    // the lists. `request.inbox` keeps its default of true, so the files beside the messages are
    // looked for in `directory`.
    out.listing->conferences = out.control.data->conferences;
    const auto messages = files.lookup(directory, "messages.dat");
    if (!messages) return out;
    out.messageFile = *messages;
    ScanRequest request;
    request.messageFile = out.messageFile;
    request.directory = directory;
    request.userName = out.control.data->info[PacketInfo::kUserName];
    request.otherNames = otherNames;
    out.scan = scanMessageFile(files, request, out.listing->target(), progress);
    out.listing->index.listPersonal();
    return out;
}

// The listing must come from a scan of this same file, as its offsets are used unchecked against
// anything but the file's readable range.
bool walkMessages(platform::Files& files, const std::string& messageFile, const Listing& listing,
                  const std::function<bool(const ListedMessage&)>& each, std::string& why) {
    namespace h = header;
    auto file = files.openRead(messageFile, why);
    if (!file) return false;
    BlockStream in(*file);
    ListedMessage m;
    for (MessageIndex::Index i = 0; i < listing.index.size(); ++i) {
        const MessageRecord& record = listing.index[i];
        // The block count includes the header block: with blocks of 128 bytes, 3 blocks give 384
        // bytes, of which 256 are body. A record must count at least 1, or the body's unsigned
        // length would wrap.
        const std::int64_t length = std::int64_t{record.blocks} * h::kBlockSize;
        const unsigned char* bytes = in.at(record.offset(), length);
        if (!bytes) {
            why =
                "Cannot read the message at offset " + std::to_string(record.offset()) + " of " + messageFile;
            return false;
        }
        // One ListedMessage is refilled for every message, and `file` and `in` end with this
        // function, so `each` must copy whatever it wants to keep of the record's header and body.
        m.ordinal = i;
        m.record = &record;
        for (int f = 0; f < 3; ++f)
            m.texts[static_cast<std::size_t>(f)] = listing.lines.field(i, static_cast<LongFields::Field>(f));
        m.header = bytes;
        m.body = std::string_view(reinterpret_cast<const char*>(bytes) + h::kSize,
                                  static_cast<std::size_t>(length - h::kSize));
        // Stopping early is the callback's choice and still returns true; false is kept for a file
        // that cannot be opened or read.
        if (!each(m)) break;
    }
    return true;
}

}  // namespace packet
