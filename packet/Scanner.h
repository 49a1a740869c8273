// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "packet/HeadersDat.h"
#include "packet/RunState.h"
#include "platform/Files.h"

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

// The scan: one pass over a message file that lists every message lying whole in it in the
// header lists, and in the same pass makes its record in the message index. The last message scanned becomes
// the current message, as the work area the reader later loads over.
class Scanner {
  public:
    // Called with the bar's width w, from 0 to 517, as the scan goes on.
    using Progress = std::function<void(int width)>;
    static constexpr int kBarWidth = 517;

    Scanner(HeaderLists& lists, ReaderState& state) : m_lists(lists), m_state(state) {}

    // `userName` decides which messages count personal mail finds later. The file is read
    // during the call only: nothing listed needs it afterwards.
    ScanResult scan(std::shared_ptr<platform::InFile> file, std::string_view userName,
                    const Progress& progress, const ScanExtras& extras = {});

  private:
    HeaderLists& m_lists;
    ReaderState& m_state;
};

// The current message file's path: the work directory for the inbox and the outbox, the
// home directory for a folder; the name is looked up ignoring case.
std::string currentFilePath(platform::Files& files, const Paths& paths, const ReaderState& state);
// The same for any source's file.
std::string sourceFilePath(platform::Files& files, const Paths& paths, SourceKind kind,
                           const std::string& file);

// Empties the conference, message, first-message, offset and personal lists and the index,
// and sets the reader to position 1 of nothing in the all view.
void resetHeaderLists(HeaderLists& lists, ReaderState& state);

// Lists in the personal view every scanned message addressed to the user.
void countPersonalMail(HeaderLists& lists, ReaderState& state);

}  // namespace packet
