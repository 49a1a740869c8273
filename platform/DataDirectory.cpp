// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DataDirectory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace platform {

namespace {

// Finds directories by their place relative to the running executable, read from Linux's
// /proc/self/exe, so the working directory plays no part. Failures give an empty string instead of
// an exception, and helperProgram then falls back to the bare name.
std::string directoryFromProgram(const char* relative) {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const fs::path dir = (program.parent_path() / relative).lexically_normal();
    return fs::is_directory(dir, ec) ? dir.string() : std::string();
}

}  // namespace

std::string dataDirectory() {
    return directoryFromProgram(QV_DATA_FROM_BIN);
}

std::string helperDirectory() {
    return directoryFromProgram(QV_HELPERS_FROM_BIN);
}

std::string helperProgram(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    if (const std::string helpers = helperDirectory(); !helpers.empty()) {
        const std::string own = helpers + "/" + program;
        struct stat st {};
        // The regular-file test matters because a directory can pass X_OK too.
        if (::stat(own.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(own.c_str(), X_OK) == 0)
            return own;
    }
    return program;
}

}  // namespace platform
