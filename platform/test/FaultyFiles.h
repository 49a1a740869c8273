// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/DiskFiles.h"

namespace platform::test {

// The disk, with writes that fail on demand: once a number of bytes have been written,
// the next write stores what still fits and then fails as a full disk does.
class FaultyFiles final : public DiskFiles {
  public:
    // -1: never fail.
    void failWritesAfter(long long bytes) { m_budget = bytes; }
    void failMakeDirectory(bool fail) { m_failMkdir = fail; }
    // The current directory cannot be found, as when it was removed.
    void failCurrentDirectory(bool fail) { m_failCwd = fail; }
    std::string currentDirectory() override {
        return m_failCwd ? std::string() : DiskFiles::currentDirectory();
    }
    // A file of this name may not be read, as one the user has no right to (tests run as root,
    // where the file's mode would not stop the read).
    void refuseReading(std::string name) { m_unreadable.insert(std::move(name)); }
    bool writeBytes(int fd, std::string_view bytes, std::string& why) override;
    bool makeDirectory(const std::string& path, std::string& why) override;
    std::unique_ptr<InFile> openRead(const std::string& path, std::string& why) override;
    // Syncs as the disk does, and keeps the names of the files synced into their directory.
    void syncDirectoryOf(const std::string& path) override;
    const std::vector<std::string>& syncedNames() const { return m_synced; }

  private:
    std::vector<std::string> m_synced;
    long long m_budget = -1;
    bool m_failMkdir = false;
    bool m_failCwd = false;
    std::set<std::string> m_unreadable;
};

}  // namespace platform::test
