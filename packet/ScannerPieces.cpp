// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/ScannerPieces.h"

#include <algorithm>
#include <limits>

namespace packet {

const unsigned char* PieceWalk::Blocks::at(std::int64_t offset, std::int64_t n) {
    if (offset < 0 || n < 0 || offset + n > m_size) return nullptr;
    if (FilePiece* c = current.get();
        c && offset >= c->start && offset + n <= c->start + static_cast<std::int64_t>(c->filled))
        return c->at(offset);
    std::unique_ptr<FilePiece> fresh;
    if (current && current->messages.empty()) {
        // Nothing of it is wanted: read into it again.
        fresh = std::move(current);
    } else if (!m_keep && current) {
        // Its messages go on without its bytes, which are read again where they are wanted.
        done = spares.empty() ? std::make_unique<FilePiece>() : std::move(spares.back());
        if (!spares.empty()) spares.pop_back();
        done->bytes.reset();
        done->room = done->filled = 0;
        done->start = current->start;
        done->messages.swap(current->messages);
        current->messages.clear();
        fresh = std::move(current);
    } else {
        // A piece is handed on before the walk passes another message, so that at most one
        // waits here.
        done = std::move(current);
        if (!spares.empty()) {
            fresh = std::move(spares.back());
            spares.pop_back();
        } else {
            fresh = std::make_unique<FilePiece>();
        }
    }
    fresh->messages.clear();
    fresh->filled = 0;
    // Read for threads, the first pieces are small, each twice the one before, and so are the
    // last, a quarter of what is left: the threads that look at them start at once, and the
    // scan's end waits on little. Kept, they are all as long, two buffers read into in turn.
    const auto left = static_cast<std::size_t>(m_size - offset);
    const std::size_t piece = m_keep ? m_piece : std::clamp(left / 4, std::min(kSmallest, m_piece), m_next);
    m_next = std::min(2 * m_next, m_piece);
    const std::size_t room = std::max(piece, static_cast<std::size_t>(n));
    if (fresh->room < room) {
        fresh->bytes.reset(new unsigned char[room]);
        fresh->room = room;
    }
    current = std::move(fresh);
    FilePiece& p = *current;
    p.start = offset;
    if (!m_file.seek(offset)) {
        m_failed = true;
        return nullptr;
    }
    const std::int64_t got =
        m_file.read(reinterpret_cast<char*>(p.bytes.get()), static_cast<std::int64_t>(room));
    if (got < n) {
        m_failed = true;
        return nullptr;
    }
    p.filled = static_cast<std::size_t>(got);
    return p.bytes.get();
}

PieceWalk::PieceWalk(platform::InFile& file, std::size_t pieceBytes, bool keepBytes, std::size_t listed,
                     std::size_t most)
    : m_blocks(file, pieceBytes, keepBytes),
      m_walk(m_blocks),
      m_keep(keepBytes),
      m_listed(listed),
      m_most(most) {}

std::unique_ptr<FilePiece> PieceWalk::next(std::unique_ptr<FilePiece> spare) {
    if (spare) m_blocks.spares.push_back(std::move(spare));
    for (;;) {
        if (m_blocks.done) return std::move(m_blocks.done);
        if (m_ended) {
            if (!m_blocks.current || m_blocks.current->messages.empty()) return nullptr;
            auto last = std::move(m_blocks.current);
            if (!m_keep) {
                last->bytes.reset();
                last->room = last->filled = 0;
            }
            return last;
        }
        BasicMessageWalk<Blocks>::Message m;
        bool listed = m_walk.next(m);
        // The index counts in blocks, the lines number their texts: past what they can count,
        // nothing is listed.
        if (listed && (m.offset / header::kBlockSize > std::numeric_limits<std::uint32_t>::max() ||
                       m_listed >= m_most)) {
            m_end.cutShort = true;
            listed = false;
        }
        // The whole message, so that its body can be read.
        if (listed && !m_walk.bytes(m)) listed = false;
        if (!listed) {
            m_ended = true;
            m_end.position = m_walk.position();
            m_end.skipped = m_walk.skippedBlocks();
            m_end.cutShort = m_end.cutShort || m_walk.cutShort();
            m_end.readError = m_walk.readError();
            continue;
        }
        m_blocks.current->messages.push_back({m.offset, m.blocks});
        ++m_listed;
    }
}

}  // namespace packet
