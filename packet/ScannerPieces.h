// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "packet/MessageWalk.h"
#include "platform/Files.h"

namespace packet {

// A piece of a message file as the one walk passed it: the messages that lay whole in one read
// of the walk, and (when the walk keeps them) the bytes read, from `start` on. A piece whose bytes
// the walk did not keep is read again where it is looked at, so that the walk reads into one
// buffer that stays in the cache.
struct FilePiece {
    struct Message {
        std::int64_t offset = 0;  // of its header
        int blocks = 0;           // its block count, the header included
        // Where the walk is after it.
        std::int64_t end() const { return offset + std::int64_t{blocks} * header::kBlockSize; }
    };
    std::int64_t start = 0;
    std::unique_ptr<unsigned char[]> bytes;  // null when not kept
    std::size_t room = 0;                    // of `bytes`
    std::size_t filled = 0;                  // of them, read
    std::vector<Message> messages;

    const unsigned char* at(std::int64_t offset) const {
        return bytes.get() + static_cast<std::size_t>(offset - start);
    }
    // From the first message's header to the last one's end.
    std::int64_t first() const { return messages.front().offset; }
    std::int64_t end() const { return messages.back().end(); }
};

// How a walk over the pieces ended, as MessageWalk tells it.
struct WalkEnd {
    std::int64_t position = 0;
    std::int64_t skipped = 0;
    bool cutShort = false;
    bool readError = false;
};

// The walk a scan makes over a message file (MessageWalk's rules), given a piece at a time.
// It ends where the scan would stop listing: past `most` messages in all (`listed` of them
// listed before), or at a header too far into the file for the index to name, as cut short.
class PieceWalk {
  public:
    PieceWalk(platform::InFile& file, std::size_t pieceBytes, bool keepBytes, std::size_t listed,
              std::size_t most);

    // The next piece that holds messages, filled into `spare` when given (one the caller is done
    // with); nullptr once the walk has ended.
    std::unique_ptr<FilePiece> next(std::unique_ptr<FilePiece> spare = nullptr);
    // Once next() has given nullptr.
    const WalkEnd& end() const { return m_end; }

  private:
    // MessageWalk's blocks: a read that the piece read last does not hold starts the next piece
    // there, and the one before it is done.
    class Blocks {
      public:
        Blocks(platform::InFile& file, std::size_t pieceBytes, bool keepBytes)
            : m_file(file),
              m_size(file.size()),
              m_piece(pieceBytes),
              m_next(std::min(kSmallest, pieceBytes)),
              m_keep(keepBytes) {}
        std::int64_t size() const { return m_size; }
        const unsigned char* at(std::int64_t offset, std::int64_t n);
        bool failed() const { return m_failed; }

        std::unique_ptr<FilePiece> current;
        std::unique_ptr<FilePiece> done;
        std::vector<std::unique_ptr<FilePiece>> spares;

      private:
        platform::InFile& m_file;
        std::int64_t m_size;
        static constexpr std::size_t kSmallest = std::size_t{64} << 10;
        std::size_t m_piece;
        std::size_t m_next;  // the most the next piece reads
        bool m_keep;
        bool m_failed = false;
    };

    Blocks m_blocks;
    BasicMessageWalk<Blocks> m_walk;
    bool m_keep;
    std::size_t m_listed;
    std::size_t m_most;
    bool m_ended = false;
    WalkEnd m_end;
};

}  // namespace packet
