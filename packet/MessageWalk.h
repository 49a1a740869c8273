// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>

#include "packet/BlockStream.h"
#include "packet/HeaderRecord.h"

namespace packet {

// The one walk over the messages of a message file, in file order: from block 1 on, each
// header's block count (the block-count rule) says how long its message is; a block without a
// block count is filler between messages and is stepped over; a message that would run past
// the end of the file ends the walk, as cut short, and so does a last piece shorter than a
// block. The scan, the folder copy (and so Trash)
// and whatever reads the bodies walk with it. `Blocks` gives the file's bytes: its size(),
// at(offset, n) (the n bytes there, or nullptr) and failed() (a read failed).
template <typename Blocks>
class BasicMessageWalk {
  public:
    struct Message {
        std::int64_t offset = 0;  // of its header
        int blocks = 0;           // its block count, the header included
        // The 128 header bytes, valid until the walk or the stream moves on.
        const unsigned char* header = nullptr;
        std::int64_t length() const { return std::int64_t{blocks} * header::kBlockSize; }
    };

    explicit BasicMessageWalk(Blocks& in) : m_in(in) {}
    // A walk over part of the file, from a header that a walk from the start gave before (the
    // index keeps them), so that parts of one file can be walked side by side.
    BasicMessageWalk(Blocks& in, std::int64_t fromHeader) : m_in(in), m_position(fromHeader) {}

    // The next message lying whole in the file; false when the walk has ended.
    bool next(Message& message);
    // The whole of a message the walk gave, header and body; nullptr when it cannot be read.
    const unsigned char* bytes(const Message& message) { return m_in.at(message.offset, message.length()); }

    // How far the walk has come: the offset after the last message or filler block it passed.
    std::int64_t position() const { return m_position; }
    // It ended inside a message or a block: the file is cut short there.
    bool cutShort() const { return m_cutShort; }
    // How many blocks it stepped over for want of a block count, padding of blanks or zeros aside.
    std::int64_t skippedBlocks() const { return m_skipped; }
    bool readError() const { return m_in.failed(); }

  private:
    Blocks& m_in;
    std::int64_t m_position = header::kSize;  // block 0 is the file's own
    bool m_cutShort = false;
    std::int64_t m_skipped = 0;
};

template <typename Blocks>
bool BasicMessageWalk<Blocks>::next(Message& message) {
    while (m_position + header::kSize <= m_in.size()) {
        const unsigned char* record = m_in.at(m_position, header::kSize);
        if (!record) return false;
        const int blocks = header::blockCount(record);
        if (blocks < 1) {
            m_position += header::kSize;
            // A block of blanks or zeros is padding; one that holds anything is a message lost.
            if (std::any_of(record, record + header::kSize,
                            [](unsigned char b) { return b != ' ' && b != 0; }))
                ++m_skipped;
            continue;
        }
        message = {m_position, blocks, record};
        if (m_position + message.length() > m_in.size()) {
            m_cutShort = true;
            return false;
        }
        m_position += message.length();
        return true;
    }
    if (m_position < m_in.size()) m_cutShort = true;
    return false;
}

using MessageWalk = BasicMessageWalk<BlockStream>;

}  // namespace packet
