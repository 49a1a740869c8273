#pragma once

#include "platform/DiskFiles.h"

namespace platform::test {

// The disk, with writes that fail on demand: once a number of bytes have been written,
// the next write stores what still fits and then fails as a full disk does.
class FaultyFiles final : public DiskFiles {
  public:
    // -1: never fail.
    void failWritesAfter(long long bytes) { m_budget = bytes; }
    void failMakeDirectory(bool fail) { m_failMkdir = fail; }
    bool writeBytes(int fd, std::string_view bytes, std::string& why) override;
    bool makeDirectory(const std::string& path, std::string& why) override;

  private:
    long long m_budget = -1;
    bool m_failMkdir = false;
};

}  // namespace platform::test
