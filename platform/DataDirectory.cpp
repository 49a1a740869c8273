// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DataDirectory.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace platform {

namespace {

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

}  // namespace platform
