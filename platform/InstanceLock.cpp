// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// A directory that this user owns and nobody else may enter.
bool ownPrivateDirectory(const std::string& dir, std::string& why) {
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0) {
        why = dir + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0) {
        why = dir + " is not a directory of this user's own";
        return false;
    }
    return true;
}

// The home as one file name: a hash of its real path, so that every way of naming it (a link, a
// relative path) gives the same lock, and any bytes it holds give a short plain name.
std::string homeTag(const std::string& home) {
    std::string real = home;
    if (char* resolved = ::realpath(home.c_str(), nullptr)) {
        real = resolved;
        std::free(resolved);
    }
    std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a, the same in every build
    for (const char c : real) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

}  // namespace

InstanceLock::InstanceLock(const std::string& name, const std::string& home)
    : InstanceLock(name, home, std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "", "/tmp") {
}

InstanceLock::InstanceLock(const std::string& name, const std::string& home, const std::string& runtimeDir,
                           const std::string& fallbackBase) {
    std::string dir = runtimeDir;
    std::string why;
    if (dir.empty() || !ownPrivateDirectory(dir, why)) {
        // Named after the user, so that no other user's copy shares it; made by him, or refused.
        dir = fallbackBase + "/" + name + "-" + std::to_string(::getuid());
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
            m_why = dir + ": " + std::strerror(errno);
            return;
        }
        if (!ownPrivateDirectory(dir, m_why)) return;
    }
    m_directory = dir;
    const std::string stem = dir + "/" + name + "-" + homeTag(home);
    m_path = stem + ".lock";
    m_socket = stem + ".socket";
    const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        m_why = m_path + ": " + std::strerror(errno);
        return;
    }
    // The kernel drops the lock when the process ends, however it ends.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        m_heldByAnother = err == EWOULDBLOCK;
        if (!m_heldByAnother) m_why = m_path + ": " + std::strerror(err);
        return;
    }
    m_fd = fd;
}

InstanceLock::~InstanceLock() {
    if (m_fd >= 0) ::close(m_fd);
}

InstanceCheck InstanceLock::check() const {
    if (acquired()) return true;
    if (m_heldByAnother) return false;
    return {InstanceCheck::State::Unknown, m_why};
}

}  // namespace platform
