// Any bytes as an old reply packet: pkzip must always leave a reply packet that holds the
// outbox, whatever the old one was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/Archive.h"

namespace fs = std::filesystem;

namespace {

constexpr char kOutbox[] = "outbox bytes\r\n";

// A directory of this run's own, removed at the end.
struct Scratch {
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "qv-pkzip-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) __builtin_trap();
        path = pattern;
        std::ofstream(path + "/MYBOARD.MSG", std::ios::binary) << kOutbox;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};

const std::string& scratch() {
    static const Scratch dir;
    return dir.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string reply = scratch() + "/MYBOARD.REP";
    {
        std::ofstream file(reply, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const tools::ExtractLimits limits{16 << 20, 2000};
    std::string error;
    std::string warning;
    if (!tools::putFile(reply, scratch() + "/MYBOARD.MSG", error, &warning, limits)) __builtin_trap();
    std::vector<tools::Entry> entries;
    if (!tools::readEntries(reply, entries, error, limits)) __builtin_trap();
    if (entries.empty() || entries.back() != tools::Entry{"MYBOARD.MSG", kOutbox}) __builtin_trap();
    for (const auto& e : fs::directory_iterator(scratch())) {
        if (e.path().filename().string().find(".pkzip.") != std::string::npos) __builtin_trap();
    }
    return 0;
}
