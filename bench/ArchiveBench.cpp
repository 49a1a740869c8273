// SPDX-License-Identifier: GPL-3.0-or-later
// pkunzip against its targets and beside unzip in the same run: a packet of 20,000 small
// entries (under a second), and one of a million messages.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchData.h"
#include "bench/BenchPackets.h"
#include "bench/BenchProcess.h"
#include "platform/DataDirectory.h"

namespace fs = std::filesystem;

namespace {

// The median of `runs` runs of the command, each into an emptied directory.
double median(const std::vector<std::string>& args, const std::string& out, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        fs::remove_all(out);
        fs::create_directories(out);
        const double t = bench::timed(args);
        if (t < 0) {
            std::fprintf(stderr, "failed: %s\n", args[0].c_str());
            std::exit(1);
        }
        times.push_back(t);
    }
    fs::remove_all(out);
    return bench::median(times);
}

std::string manyEntries(int count) {
    const std::string name = "entries-" + std::to_string(count) + ".qwk";
    if (fs::exists(bench::dataDir() + "/" + name)) return bench::dataDir() + "/" + name;
    std::vector<tools::Entry> entries;
    for (int i = 0; i < count; ++i) {
        entries.push_back({"F" + std::to_string(i) + ".TXT", "Bulletin " + std::to_string(i) + "\r\n"});
    }
    return bench::archiveOf(name, entries);
}

// The floor: the same number of files made, written and closed in one directory, and no more.
double bareFiles(int count, const std::string& out) {
    fs::remove_all(out);
    fs::create_directories(out);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        const std::string line = "Bulletin " + std::to_string(i) + "\r\n";
        const int fd =
            ::open((out + "/F" + std::to_string(i) + ".TXT").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0 || ::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            std::exit(1);
        ::close(fd);
    }
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fs::remove_all(out);
    return t;
}

}  // namespace

int main() {
    const std::string pkunzip = platform::helperDirectory() + "/pkunzip";
    const std::string out = bench::dataDir() + "/unpacked";
    bool pass = true;

    std::printf("pkunzip, many small entries (median of 5; unzip beside it):\n");
    for (const int count : {2000, 20000}) {
        const std::string packet = manyEntries(count);
        const double ours = median({pkunzip, packet, out}, out, 5);
        const double peer = median({"unzip", "-qq", "-o", packet, "-d", out}, out, 5);
        std::vector<double> floors;
        for (int i = 0; i < 5; ++i) floors.push_back(bareFiles(count, out));
        std::sort(floors.begin(), floors.end());
        std::printf(
            "  %6d entries: pkunzip %.3f s (%.0f entries/s), unzip %.3f s, floor (the files made bare) %.3f "
            "s",
            count, ours, count / ours, peer, floors[2]);
        if (count == 20000) {
            const bool ok = ours < 1.0;
            pass = pass && ok;
            std::printf(", target under 1 s: %s", ok ? "PASS" : "FAIL");
        }
        std::printf("\n");
    }

    const std::string packet = bench::packetFile(1000000);
    const double packed = static_cast<double>(fs::file_size(packet)) / 1e6;
    const double unpacked = static_cast<double>(fs::file_size(bench::messageFile(1000000))) / 1e6;
    const double ours = median({pkunzip, packet, out}, out, 7);
    const double peer = median({"unzip", "-qq", "-o", packet, "-d", out}, out, 7);
    std::printf("pkunzip, 1,000,000 messages (%.0f MB packet, %.0f MB MESSAGES.DAT; median of 7):\n", packed,
                unpacked);
    std::printf("  pkunzip %.3f s, unzip %.3f s, pkunzip/unzip %.2f\n", ours, peer, ours / peer);
    return pass ? 0 : 1;
}
