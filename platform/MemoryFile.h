// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <string>

#include "platform/Files.h"

namespace platform {

// A file held in memory, read like one on disk.
class MemoryInFile final : public InFile {
  public:
    explicit MemoryInFile(std::string bytes) : m_bytes(std::move(bytes)) {}
    std::int64_t size() const override { return static_cast<std::int64_t>(m_bytes.size()); }
    // Only a negative offset is refused, and m_at then stays as it was. A position past the end is
    // accepted and shows up as a read of 0 bytes.
    bool seek(std::int64_t offset) override {
        if (offset < 0) return false;
        m_at = offset;
        return true;
    }
    std::int64_t read(char* buffer, std::int64_t n) override {
        // With 10 bytes, m_at 8 and n 5, got is 2; the next read gets 0.
        const std::int64_t got = std::clamp<std::int64_t>(size() - m_at, 0, n);
        std::copy_n(m_bytes.data() + m_at, got, buffer);
        m_at += got;
        return got;
    }
    bool readsAt() const override { return true; }
    // Leaves m_at alone, so it does not disturb read(). A negative offset gives -1, the end 0.
    std::int64_t readAt(std::int64_t offset, char* buffer, std::int64_t n) const override {
        if (offset < 0) return -1;
        const std::int64_t got = std::clamp<std::int64_t>(size() - offset, 0, n);
        std::copy_n(m_bytes.data() + offset, got, buffer);
        return got;
    }

  private:
    std::string m_bytes;
    std::int64_t m_at = 0;
};

}  // namespace platform
