// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "packet/MessageIndex.h"
#include "platform/Files.h"

namespace packet {

// Which messages of a packet's inbox have been shown, kept between runs in a small file of
// the home directory. Marks are kept per packet, known by its board identifier and the
// creation time of its control file; a message is named by its conference, number and
// header offset. The file keeps the packets seen last, the newest first.
//
// Its lines (LF ends): "Quorvale read marks 1", then for each packet a line "P", a tab, the
// board identifier, a tab and the creation time, followed by a line per message read: its
// conference, number and offset in decimal, blank between. Lines of any other form are
// ignored, so a damaged file loses what it cannot say, nothing more.
class ReadMarks {
  public:
    static constexpr const char* kFileName = "qv.mrk";
    static constexpr std::size_t kPacketsKept = 16;

    struct Mark {
        int conference = 0;
        std::uint32_t number = 0;
        std::int64_t offset = 0;
        auto operator<=>(const Mark&) const = default;
    };

    // The marks of this packet from the file (none when it is missing, damaged or names
    // other packets only). False, with `why`, when the file is there but cannot be read: the
    // marks of this run are then kept in memory only, so that the file is not overwritten.
    bool open(platform::Files& files, const std::string& home, const std::string& board,
              const std::string& created, std::string& why);
    // Marks kept elsewhere (the message base): none to begin with, no file read or written;
    // each change waits in changes() for its keeper.
    void openKept(const std::string& board, const std::string& created);
    bool kept() const { return m_kept; }
    // A mark the keeper had already: set without being a change.
    void takeKnown(const MessageRecord& record);
    // The marks set (true) or taken away since the keeper last took them, in their order.
    struct Change {
        int conference = 0;
        std::uint32_t number = 0;
        bool read = true;
    };
    std::vector<Change> takeChanges() { return std::exchange(m_changes, {}); }
    // No packet: nothing is marked or saved.
    void close();
    bool isOpen() const { return m_open; }

    // Flags the records of the index that carry a mark (the index of the inbox, just scanned).
    void applyTo(MessageIndex& index) const;
    bool has(const MessageRecord& record) const;
    // A message was shown, or Trash removed one. Return whether the marks changed.
    bool mark(const MessageRecord& record);
    bool unmark(const MessageRecord& record);
    // Every mark anew from the flags of the index (after Trash moved the messages behind it).
    void takeFrom(const MessageIndex& index);

    // Writes the file whole through a temporary file. False, with `why`, when it cannot.
    bool save(platform::Files& files, std::string& why) const;
    // Saves; the first failure of a run gives the text to tell the user, later ones nothing (the
    // marks stay in memory and the next save tries again).
    std::string keep(platform::Files& files);

    const std::vector<Mark>& marks() const { return m_marks; }

    // Every packet's marks in a file's bytes, read as open() reads its own (for the message base,
    // which takes them once).
    struct PacketMarks {
        std::string board;
        std::string created;
        std::vector<Mark> marks;
    };
    static std::vector<PacketMarks> parseAll(std::string_view bytes);

  private:
    static Mark of(const MessageRecord& r) { return {r.conference, r.number, r.offset()}; }
    std::string path() const;

    bool m_open = false;
    bool m_kept = false;
    std::vector<Change> m_changes;
    bool m_writable = false;
    bool m_told = false;
    std::string m_home;
    std::string m_board;
    std::string m_created;
    std::vector<Mark> m_marks;  // sorted
    // The other packets' lines as read, a packet's heading first.
    std::vector<std::vector<std::string>> m_others;
};

}  // namespace packet
