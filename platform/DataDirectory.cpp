// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DataDirectory.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace platform {

std::string dataDirectory() {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const fs::path dir = (program.parent_path() / QV_DATA_FROM_BIN).lexically_normal();
    return fs::is_directory(dir, ec) ? dir.string() : std::string();
}

}  // namespace platform
