// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Leftovers.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace platform {

namespace {

// Makes the names of temporary files and later reads the PID back out of them to find those whose
// writer is gone. The makers and the parsers have to keep to the same two shapes, or leftovers
// stay unnoticed.
constexpr std::string_view kZip = ".pkzip.";
constexpr std::string_view kTmp = ".tmp";

// The PID in "PID.tmp" at the end of `name` after `at`, or 0 when it is not that.
int pidAt(std::string_view name, std::size_t at) {
    if (name.size() < at + kTmp.size() + 1 || !name.ends_with(kTmp)) return 0;
    const std::string_view digits = name.substr(at, name.size() - at - kTmp.size());
    // Nine digits fit a 32-bit int: 999999999 is below 2147483647.
    if (digits.size() > 9) return 0;
    int pid = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

// The PID of the process that wrote `name`, or 0 when it is none of our temporary files.
int writerOf(std::string_view name) {
    if (!name.ends_with(kTmp)) return 0;
    if (const std::size_t zip = name.rfind(kZip); zip != std::string_view::npos && zip > 0) {
        // A 0 falls through to the dotted form: ".a.pkzip.x.12.tmp" still gives 12.
        if (const int pid = pidAt(name, zip + kZip.size())) return pid;
    }
    // ".NAME.PID.tmp", NAME not empty.
    if (name.size() < 2 || name.front() != '.') return 0;
    const std::size_t dot = name.rfind('.', name.size() - kTmp.size() - 1);
    // In ".a.12.tmp" the dot is at 2; in "..12.tmp" it is at 1, so NAME is empty.
    if (dot == std::string_view::npos || dot < 2) return 0;
    return pidAt(name, dot + 1);
}

bool runs(int pid) {
    // Signal 0 sends nothing and just tests the PID; EPERM means that the process exists but
    // belongs to another user.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

std::string temporaryName(const std::string& path, int pid) {
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // "a/b.zip" with PID 12 gives "a/.b.zip.12.tmp", in the same directory as its target.
    return dir + "." + name + "." + std::to_string(pid) + std::string(kTmp);
}

std::string ownTemporaryName(const std::string& path) {
    return temporaryName(path, static_cast<int>(::getpid()));
}

std::string unzipTempName(const std::string& dir, int pid) {
    return temporaryName(dir + "/pkunzip", pid);
}

std::string zipTempName(const std::string& archive, int pid) {
    return archive + std::string(kZip) + std::to_string(pid) + std::string(kTmp);
}

std::vector<std::string> staleLeftovers(const std::string& dir) {
    std::vector<std::string> found;
    DIR* d = ::opendir(dir.c_str());
    // A directory that cannot be opened counts as one without leftovers.
    if (!d) return found;
    while (const dirent* e = ::readdir(d)) {
        const int pid = writerOf(e->d_name);
        if (pid > 0 && !runs(pid)) found.push_back(dir + "/" + e->d_name);
    }
    ::closedir(d);
    return found;
}

int removeStaleLeftovers(const std::string& dir, std::string& error) {
    int removed = 0;
    for (const std::string& path : staleLeftovers(dir)) {
        // Links are removed, never followed.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
        if (!ec) {
            // Counts a whole tree as one.
            ++removed;
        } else if (error.empty()) {
            // Later failures are passed over, but the loop goes on.
            error = path + ": " + ec.message();
        }
    }
    return removed;
}

}  // namespace platform
