// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a packet, extracted into a scratch directory that is emptied after each run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "fuzz/Scratch.h"
#include "tools/Archive.h"

namespace fs = std::filesystem;

namespace {
const fuzzing::Scratch& scratchDir() {
    static const fuzzing::Scratch dir("qv-pkunzip-fuzz");
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string packet = scratchDir() / "IN.QWK";
    const std::string out = scratchDir() / "out";
    {
        std::ofstream file(packet, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    tools::ExtractOptions options;
    options.limits = {16 << 20, 2000};
    std::string error;
    const bool ok = tools::extractAll(packet, out, error, options);
    if (!ok && error.empty()) __builtin_trap();
    for (const char c : error) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) __builtin_trap();  // printed raw
    }
    // Nothing but plain files and directories comes out, and a failure leaves no temporary file.
    static const std::string temp = ".pkunzip." + std::to_string(::getpid()) + ".tmp";
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(out, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const auto type = it->symlink_status(ec).type();
        if (type != fs::file_type::regular && type != fs::file_type::directory) __builtin_trap();
        if (!ok && it->path().filename() == temp) __builtin_trap();
    }
    fs::remove_all(out, ec);
    return 0;
}
