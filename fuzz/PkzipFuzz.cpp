// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as an old reply packet: pkzip must always leave a reply packet that holds the
// outbox, whatever the old one was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/Scratch.h"
#include "tools/Archive.h"

namespace fs = std::filesystem;

namespace {

constexpr char kOutbox[] = "outbox bytes\r\n";

const fuzzing::Scratch& scratchDir() {
    static const fuzzing::Scratch dir("qv-pkzip-fuzz");
    // The outbox is written once, when these statics are first made, and serves every run after
    // that; MYBOARD.REP is what changes with the input.
    static const bool outbox = (std::ofstream(dir / "MYBOARD.MSG", std::ios::binary) << kOutbox).good();
    if (!outbox) __builtin_trap();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string reply = scratchDir() / "MYBOARD.REP";
    {
        // The block ends before putFile() is called, so the stream is closed and its bytes are in
        // the file by then.
        std::ofstream file(reply, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const tools::ExtractLimits limits{16 << 20, 2000};
    std::string error;
    std::string warning;
    if (!tools::putFile(reply, scratchDir() / "MYBOARD.MSG", error, &warning, limits)) __builtin_trap();
    std::vector<tools::Entry> entries;
    if (!tools::readEntries(reply, entries, error, limits)) __builtin_trap();
    // Entries of the old packet may stand before it, but the outbox must come last, with its bytes
    // unchanged.
    if (entries.empty() || entries.back() != tools::Entry{"MYBOARD.MSG", kOutbox}) __builtin_trap();
    // Looks for a temporary file left beside the reply packet after a run that succeeded.
    for (const auto& e : fs::directory_iterator(scratchDir().path())) {
        if (e.path().filename().string().find(".pkzip.") != std::string::npos) __builtin_trap();
    }
    return 0;
}
