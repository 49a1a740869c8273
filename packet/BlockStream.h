// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Files.h"

namespace packet {

// Reads a message file forward through a large buffer, so that a scan of a million
// messages costs a few hundred reads, not a million seeks.
class BlockStream {
  public:
    explicit BlockStream(platform::InFile& file, std::int64_t bufferSize = 1 << 20);
    std::int64_t size() const { return m_size; }
    // The n bytes at an offset, or nullptr when they do not lie whole in the file or cannot
    // be read. Valid until the next call.
    const unsigned char* at(std::int64_t offset, std::int64_t n);
    bool failed() const { return m_failed; }

  private:
    platform::InFile& m_file;
    std::int64_t m_size;
    std::vector<unsigned char> m_buffer;
    std::int64_t m_start = 0;  // file offset of m_buffer[0]
    std::int64_t m_filled = 0;
    bool m_failed = false;
};

}  // namespace packet
