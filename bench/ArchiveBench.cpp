// SPDX-License-Identifier: GPL-3.0-or-later
// pkunzip beside unzip in the same run, on packets of many small entries and on packets of
// 10,000 and 1,000,000 messages. The two run in pairs, which of them comes first alternating,
// and each verdict is the median of the pairs' ratios, so that what the machine does meanwhile
// weighs on both alike.
#include <fcntl.h>
#include <unistd.h>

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

// pkunzip may take at most this many times unzip's time on every packet.
constexpr double kMostOfUnzip = 1.0;

// One run of the command into an emptied directory; its seconds.
double once(const std::vector<std::string>& args, const std::string& out) {
    fs::remove_all(out);
    fs::create_directories(out);
    const double t = bench::timed(args);
    if (t < 0) {
        std::fprintf(stderr, "failed: %s\n", args[0].c_str());
        std::exit(1);
    }
    return t;
}

// Looks for the kept archive first, so later runs skip building the entries. It is found by its
// name alone, entries-2000.qwk for 2,000, so after a change to the entries the old archive must be
// deleted or the name changed.
std::string manyEntries(int count) {
    const std::string name = "entries-" + std::to_string(count) + ".qwk";
    if (fs::exists(bench::dataDir() + "/" + name)) return bench::dataDir() + "/" + name;
    std::vector<tools::Entry> entries;
    for (int i = 0; i < count; ++i) {
        entries.push_back({"F" + std::to_string(i) + ".TXT", "Bulletin " + std::to_string(i) + "\r\n"});
    }
    return bench::archiveOf(name, entries);
}

// The floor of many entries: the same number of files made, written and closed in one
// directory, and no more.
double bareFiles(int count, const std::string& out) {
    fs::remove_all(out);
    fs::create_directories(out);
    const auto start = bench::Clock::now();
    for (int i = 0; i < count; ++i) {
        const std::string line = "Bulletin " + std::to_string(i) + "\r\n";
        const int fd =
            ::open((out + "/F" + std::to_string(i) + ".TXT").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0 || ::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            std::exit(1);
        ::close(fd);
    }
    const double t = bench::msSince(start) / 1000;
    fs::remove_all(out);
    return t;
}

struct Pairs {
    double ours = 0;   // median seconds
    double peer = 0;   // median seconds
    double ratio = 0;  // median of the pairs' ratios
};

Pairs paired(const std::string& pkunzip, const std::string& packet, const std::string& out, int pairs) {
    std::vector<double> ours, peers, ratios;
    for (int i = 0; i < pairs; ++i) {
        double a = 0;
        double b = 0;
        if (i % 2 == 0) {
            a = once({pkunzip, packet, out}, out);
            b = once({"unzip", "-qq", "-o", packet, "-d", out}, out);
        } else {
            b = once({"unzip", "-qq", "-o", packet, "-d", out}, out);
            a = once({pkunzip, packet, out}, out);
        }
        ours.push_back(a);
        peers.push_back(b);
        ratios.push_back(a / b);
    }
    fs::remove_all(out);
    return {bench::median(ours), bench::median(peers), bench::median(ratios)};
}

bool report(const char* what, const Pairs& p, int pairs) {
    const bool ok = p.ratio <= kMostOfUnzip;
    std::printf(
        "  %-32s pkunzip %.4f s, unzip %.4f s, pkunzip/unzip %.2f (median of %d pairs); target <= %.2f: %s\n",
        what, p.ours, p.peer, p.ratio, pairs, kMostOfUnzip, ok ? "PASS" : "FAIL");
    return ok;
}

}  // namespace

int main() {
    const std::string pkunzip = platform::helperDirectory() + "/pkunzip";
    const std::string out = bench::dataDir() + "/unpacked";
    bool pass = true;

    std::printf("pkunzip beside unzip, in pairs measured together:\n");
    for (const int count : {2000, 20000}) {
        const std::string packet = manyEntries(count);
        const Pairs p = paired(pkunzip, packet, out, 7);
        std::vector<double> floors;
        for (int i = 0; i < 5; ++i) floors.push_back(bareFiles(count, out));
        const std::string what = std::to_string(count) + " small entries";
        pass = report(what.c_str(), p, 7) && pass;
        std::printf("  %-32s (%.0f entries/s; the floor, the files made bare: %.4f s)\n", "", count / p.ours,
                    bench::median(floors));
    }
    for (const std::int64_t messages : {10000, 1000000}) {
        const std::string packet = bench::packetFile(messages);
        const double packed = static_cast<double>(fs::file_size(packet)) / 1e6;
        const double unpacked = static_cast<double>(fs::file_size(bench::messageFile(messages))) / 1e6;
        const int pairs = messages < 100000 ? 21 : 9;
        const Pairs p = paired(pkunzip, packet, out, pairs);
        const std::string what = std::to_string(messages) + " messages";
        pass = report(what.c_str(), p, pairs) && pass;
        std::printf("  %-32s (a %.1f MB packet, MESSAGES.DAT %.1f MB)\n", "", packed, unpacked);
    }
    return pass ? 0 : 1;
}
