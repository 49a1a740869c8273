/*
 * Builds temporary file names that carry the writer's PID, and later reads that PID back from a
 * directory listing to tell abandoned files from ones still being written. The builders and the
 * parser share the same affixes, so a name made here is recognised here.
 */
#include "tools/Leftovers.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace tools {

namespace {

constexpr std::string_view kUnzip = ".pkunzip.";
constexpr std::string_view kZip = ".pkzip.";
constexpr std::string_view kTmp = ".tmp";

// The PID in "PID.tmp" at the end of `name` after `at`, or 0 when it is not that.
int pidAt(std::string_view name, std::size_t at) {
    // At least one digit must stand between `at` and the suffix: ".pkunzip.42.tmp" with `at` 9
    // leaves "42".
    if (name.size() < at + kTmp.size() + 1 || !name.ends_with(kTmp)) return 0;
    const std::string_view digits = name.substr(at, name.size() - at - kTmp.size());
    // Nine digits at most keep the sum below within a 32-bit int.
    if (digits.size() > 9) return 0;
    int pid = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

// The PID of the pkunzip or pkzip process that wrote `name`, or 0 when it is no such file.
int writerOf(std::string_view name) {
    if (name.starts_with(kUnzip)) return pidAt(name, kUnzip.size());
    // The last marker counts, since the archive's own name may contain one too.
    const std::size_t zip = name.rfind(kZip);
    if (zip == std::string_view::npos || zip == 0) return 0;
    return pidAt(name, zip + kZip.size());
}

bool runs(int pid) {
    // Signal 0 only probes; EPERM means the process exists but belongs to another user.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

std::string unzipTempName(const std::string& dir, int pid) {
    return dir + "/" + std::string(kUnzip) + std::to_string(pid) + std::string(kTmp);
}

std::string zipTempName(const std::string& archive, int pid) {
    return archive + std::string(kZip) + std::to_string(pid) + std::string(kTmp);
}

std::vector<std::string> staleLeftovers(const std::string& dir) {
    std::vector<std::string> found;
    DIR* d = ::opendir(dir.c_str());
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
        if (::unlink(path.c_str()) == 0) {
            ++removed;
        } else if (errno != ENOENT && error.empty()) {
            // A file already gone is no error, and later failures don't overwrite the first.
            error = path + ": " + std::strerror(errno);
        }
    }
    return removed;
}

}  // namespace tools
