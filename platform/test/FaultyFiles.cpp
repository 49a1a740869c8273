// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/test/FaultyFiles.h"

namespace platform::test {

// Adds failures on demand to the real disk: writes, directory creation and reads fail when their
// setting says so, and otherwise go through to DiskFiles.
bool FaultyFiles::writeBytes(int fd, std::string_view bytes, std::string& why) {
    if (m_budget < 0 || static_cast<long long>(bytes.size()) <= m_budget) {
        if (m_budget >= 0) m_budget -= static_cast<long long>(bytes.size());
        return DiskFiles::writeBytes(fd, bytes, why);
    }
    // With 6 bytes left, a write of 8 stores 6 and fails; the budget of 0 then fails later writes,
    // except empty ones.
    const auto fits = static_cast<std::size_t>(m_budget);
    m_budget = 0;
    if (fits > 0) DiskFiles::writeBytes(fd, bytes.substr(0, fits), why);
    why = "No space left on device";
    return false;
}

bool FaultyFiles::makeDirectory(const std::string& path, std::string& why) {
    if (m_failMkdir) {
        why = "Permission denied";
        return false;
    }
    return DiskFiles::makeDirectory(path, why);
}

std::unique_ptr<InFile> FaultyFiles::openRead(const std::string& path, std::string& why) {
    // Matched by file name alone, so a name is refused in whichever directory it lies.
    if (m_unreadable.count(fileName(path))) {
        why = "Permission denied";
        return nullptr;
    }
    return DiskFiles::openRead(path, why);
}

void FaultyFiles::syncDirectoryOf(const std::string& path) {
    m_synced.push_back(path);
    DiskFiles::syncDirectoryOf(path);
}

}  // namespace platform::test
