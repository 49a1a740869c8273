// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "packet/HeaderLists.h"
#include "packet/HeadersDat.h"
#include "packet/Place.h"
#include "packet/ScanTarget.h"
#include "platform/Files.h"
#include "settings/Paths.h"

namespace packet {

struct ScanResult {
    bool found = false;     // the file was there and held a block after block 0
    bool cutShort = false;  // it ends inside a message: what lies whole was listed
    // Blocks stepped over for want of a block count (a header that says 0 or "-3", and the
    // blocks of its body): messages lost that the user is told of.
    std::int64_t skippedBlocks = 0;
    bool readError = false;
    std::int64_t messages = 0;
    std::int64_t fileSize = 0;
};

// What a scan knows besides the message file.
struct ScanExtras {
    // The packet's HEADERS.DAT; nullptr without one.
    HeadersDat* headers = nullptr;
    // Bodies that read as UTF-8 are UTF-8: in a packet with HEADERS.DAT, and in our own files
    // (the outbox, folders), which hold replies to and copies of such messages.
    bool detectUtf8 = false;
    // The user's other names: mail to any of them is personal too.
    std::vector<std::string> otherNames;
    // The header offsets that PERSONAL.NDX lists, in ascending order.
    std::vector<std::int64_t> personalOffsets;
};

// The scan: one pass over a message file that lists every message lying whole in it, its
// record in the message index and its texts in the lines, adding to what the target holds.
class Scanner {
  public:
    // Called with the bar's width w, from 0 to 517, as the scan goes on.
    using Progress = std::function<void(int width)>;
    static constexpr int kBarWidth = 517;

    // How the file is read: a piece of about `pieceBytes` at a time; from a file of `threadsFrom`
    // bytes on, the pieces are walked and looked at on threads of their own while the scan
    // lists those before them. Tests give small pieces, so that they end anywhere.
    struct Reading {
        std::size_t pieceBytes = std::size_t{1} << 20;
        std::int64_t threadsFrom = std::int64_t{8} << 20;
    };
    // Whether a file of this size is read so on this machine, as a scan reads it unless told.
    static bool readsOnThreads(std::int64_t fileSize);

    explicit Scanner(const ScanTarget& target) : m_target(target) {}
    void setReading(const Reading& reading) { m_reading = reading; }

    // `userName` decides which messages count personal mail finds later. The file is read
    // during the call only: nothing listed needs it afterwards.
    ScanResult scan(std::shared_ptr<platform::InFile> file, std::string_view userName,
                    const Progress& progress, const ScanExtras& extras = {});

  private:
    ScanTarget m_target;
    Reading m_reading;
};

// The scan into the header lists of the window (or of a tool) at its place: the conference
// list shows what it found, the first scan of a run keeps its texts for the names and subjects
// lists, and the place counts the messages listed.
ScanResult scanInto(HeaderLists& lists, Place& place, std::shared_ptr<platform::InFile> file,
                    std::string_view userName, const Scanner::Progress& progress,
                    const ScanExtras& extras = {});
// What scanInto does after the scan itself, for a scan made into the lists' target.
void showScan(HeaderLists& lists, Place& place, const ScanResult& result);

// The current message file's path: the work directory for the inbox and the outbox, the
// home directory for a folder; the name is looked up ignoring case.
std::string currentFilePath(platform::Files& files, const settings::Paths& paths, const Place& place);
// The same for any source's file.
std::string sourceFilePath(platform::Files& files, const settings::Paths& paths, SourceKind kind,
                           const std::string& file);

// Empties the conference, message, first-message, offset and personal lists and the index,
// and sets the place to position 1 of nothing in the all view.
void resetHeaderLists(HeaderLists& lists, Place& place);

// Lists in the personal view every scanned message addressed to the user.
void countPersonalMail(HeaderLists& lists, Place& place);

}  // namespace packet
