// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/BlockStream.h"

namespace packet {

// Serves pieces of a file out of one buffer, which at() refills from the wanted offset when the
// piece is not wholly inside it. The file object is held by reference and must outlive the stream.
BlockStream::BlockStream(platform::InFile& file, std::int64_t bufferSize)
    : m_file(file), m_size(file.size()), m_buffer(static_cast<std::size_t>(bufferSize)) {}

const unsigned char* BlockStream::at(std::int64_t offset, std::int64_t n) {
    if (offset < 0 || n < 0 || offset + n > m_size) return nullptr;
    if (offset >= m_start && offset + n <= m_start + m_filled) return m_buffer.data() + (offset - m_start);
    if (n > static_cast<std::int64_t>(m_buffer.size())) m_buffer.resize(static_cast<std::size_t>(n));
    if (!m_file.seek(offset)) {
        m_failed = true;
        return nullptr;
    }
    const std::int64_t got =
        m_file.read(reinterpret_cast<char*>(m_buffer.data()), static_cast<std::int64_t>(m_buffer.size()));
    // A short read near the end of the file is fine as long as it covers the n bytes asked for.
    if (got < n) {
        m_failed = true;
        return nullptr;
    }
    m_start = offset;
    m_filled = got;
    return m_buffer.data();
}

}  // namespace packet
