// SPDX-License-Identifier: GPL-3.0-or-later
// The message base, each figure beside its target and a floor measured in the same run:
//  - importing a packet of 1,000,000 messages (QV_BENCH_MESSAGES for another number) on one
//    core, at least 100,000 messages a second; beside it the reading of the same packet alone;
//  - the base file's size beside the message file it came from: no larger;
//  - over that base, a one-word search that one message in a thousand matches, within 5 ms, and
//    a three-word phrase within 20 ms, each with its hits' texts and lines, newest first (medians);
//    beside each the index's own answer of the same query, counting its rows.
// The targets are for one core: each figure is the time the working thread spent on a core (the
// machine is shared, and a thread waiting for one is no slower for it), with the time on the clock
// beside it. The import reads, splits and compresses on a second thread: its figure is the time of
// the thread that writes to SQLite, paired with the same import done on one thread.
#include <sqlite3.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchData.h"
#include "bench/Timing.h"
#include "messagebase/Base.h"
#include "messagebase/PacketDirectory.h"
#include "packet/Intake.h"
#include "platform/DiskFiles.h"

namespace fs = std::filesystem;

namespace {

using bench::Clock;
using bench::msSince;

// Milliseconds this thread has spent on a core.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Milliseconds all the threads of the process have spent on a core.
double processMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

bool report(const char* what, double figure, const char* unit, double target, bool atLeast) {
    const bool pass = atLeast ? figure >= target : figure <= target;
    std::printf("%-58s %12.2f %-6s target %s %.2f  %s\n", what, figure, unit, atLeast ? ">=" : "<=", target,
                pass ? "PASS" : "FAIL");
    return pass;
}

// The packet: CONTROL.DAT and the worded message file, as the window leaves it unpacked.
std::string packetDir(std::int64_t messages) {
    const std::string dir = bench::dataDir() + "/base-packet-" + std::to_string(messages);
    fs::create_directories(dir);
    if (!fs::exists(dir + "/MESSAGES.DAT"))
        fs::copy_file(bench::wordedMessageFile(messages), dir + "/MESSAGES.DAT");
    if (!fs::exists(dir + "/CONTROL.DAT")) {
        std::FILE* f = std::fopen((dir + "/CONTROL.DAT").c_str(), "wb");
        const std::string control = bench::controlFile();
        std::fwrite(control.data(), 1, control.size(), f);
        std::fclose(f);
    }
    return dir;
}

// The floor of an import: the packet read into the base's values, nothing stored.
double readAlone(platform::Files& files, const std::string& dir, std::int64_t& count) {
    messagebase::PacketDirectory packet;
    std::string why;
    const double start = cpuMs();
    if (!packet.open(files, dir, "BENCH.QWK", why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        std::exit(1);
    }
    messagebase::Message m;
    count = 0;
    while (packet.next(m)) ++count;
    return cpuMs() - start;
}

// The same packet read as the window reads one (packet/Intake: the scan into a listing, then the
// walk of its messages with their bodies): what the import's reading would cost through it.
double readAsTheWindow(platform::Files& files, const std::string& dir, std::int64_t& count) {
    const double start = cpuMs();
    const packet::PacketContents contents = packet::readPacketDirectory(files, dir);
    std::string why;
    count = 0;
    packet::walkMessages(
        files, contents.messageFile, *contents.listing,
        [&count](const packet::ListedMessage& m) {
            count += m.body.empty() ? 0 : 1;
            return true;
        },
        why);
    return cpuMs() - start;
}

// The index's own count of a query's rows: the floor of a search.
double indexAlone(sqlite3* db, const std::string& match, std::int64_t& rows) {
    sqlite3_stmt* st = nullptr;
    const double start = cpuMs();
    sqlite3_prepare_v2(db, "SELECT count(*) FROM words WHERE words MATCH ?1", -1, &st, nullptr);
    const std::string q = "{body subject} : (" + match + ")";
    sqlite3_bind_text(st, 1, q.c_str(), -1, SQLITE_STATIC);
    rows = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    return cpuMs() - start;
}

}  // namespace

int main() {
    const char* env = std::getenv("QV_BENCH_MESSAGES");
    const std::int64_t messages = env ? std::atoll(env) : 1000000;
    const std::string dir = packetDir(messages);
    platform::DiskFiles files;
    bool pass = true;

    std::int64_t read = 0;
    const double floorMs = readAlone(files, dir, read);
    std::int64_t walked = 0;
    const double windowMs = readAsTheWindow(files, dir, walked);
    std::printf(
        "the packet read by the import's own walk in %.0f ms; scanned and walked as the window reads it "
        "in %.0f ms (%.2f times)\n",
        floorMs, windowMs, windowMs / floorMs);

    // The import into a new base, with the reading beside it on a thread of its own, and paired
    // with the same import on one thread, which of the two first alternating.
    struct Imported {
        double writingMs = 0;  // the writing thread's time on a core
        double bothMs = 0;     // all threads'
        double wallMs = 0;
        std::int64_t messages = 0;
    };
    const auto importInto = [&](const std::string& path, bool ahead, messagebase::Base& base) {
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
        if (!base.open(path).ok) std::exit(1);
        messagebase::PacketDirectory packet;
        std::string why;
        packet.open(files, dir, "BENCH.QWK", why);
        messagebase::ImportOptions options;
        options.prepareAhead = ahead;
        const auto start = Clock::now();
        const double startCpu = cpuMs();
        const double startProcess = processMs();
        const messagebase::ImportResult r = base.import(packet.head(), packet, options);
        Imported out{cpuMs() - startCpu, processMs() - startProcess, msSince(start), r.messages};
        if (!r.ok()) {
            std::fprintf(stderr, "import failed: %s\n", r.error.c_str());
            std::exit(1);
        }
        return out;
    };
    const std::string basePath = bench::dataDir() + "/bench.base";
    const std::string peerPath = bench::dataDir() + "/bench-one-thread.base";
    messagebase::Base base;
    std::vector<double> ahead, oneThread, ratios;
    Imported last;
    for (int round = 0; round < 2; ++round) {
        messagebase::Base peer;
        Imported a, one;
        if (round == 0) {
            a = importInto(basePath, true, base);
            one = importInto(peerPath, false, peer);
        } else {
            one = importInto(peerPath, false, peer);
            base.close();
            a = importInto(basePath, true, base);
        }
        peer.close();
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(peerPath + suffix);
        ahead.push_back(a.writingMs);
        oneThread.push_back(one.writingMs);
        ratios.push_back(one.writingMs / a.writingMs);
        last = a;
        std::printf(
            "round %d: %lld messages in %.0f ms on the writing thread's core (%.0f ms on the clock, %.0f on "
            "the cores of both threads); on one thread %.0f ms on its core (%.0f on the clock)\n",
            round + 1, static_cast<long long>(a.messages), a.writingMs, a.wallMs, a.bothMs, one.writingMs,
            one.wallMs);
    }
    const double importMs = std::min(ahead[0], ahead[1]);
    std::printf(
        "the packet read alone in %.0f ms; on one thread the import takes %.2f and %.2f times the "
        "writing thread's time in the two pairs\n",
        floorMs, ratios[0], ratios[1]);
    pass &= report("import, messages a second on the writing thread's core",
                   static_cast<double>(last.messages) / importMs * 1000, "msg/s", 100000, true);
    // The same on one thread, every step of it on one core.
    pass &= report("import on one thread, messages a second on its core",
                   static_cast<double>(last.messages) / std::min(oneThread[0], oneThread[1]) * 1000, "msg/s",
                   100000, true);

    sqlite3_exec(base.handle(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    const double baseSize = static_cast<double>(fs::file_size(basePath));
    const double datSize = static_cast<double>(fs::file_size(dir + "/MESSAGES.DAT"));
    std::printf("base %.1f MB, MESSAGES.DAT %.1f MB\n", baseSize / 1e6, datSize / 1e6);
    pass &= report("base file size / MESSAGES.DAT size", baseSize / datSize, "", 1.0, false);

    const auto searchMs = [&](const std::string& text, std::size_t& hits, std::size_t& lines) {
        messagebase::SearchQuery q;
        q.text = text;
        q.limit = 100000;
        return bench::medianOf(15, [&] {
            const double t = cpuMs();
            const messagebase::SearchResult r = base.search(q);
            const double ms = cpuMs() - t;
            hits = r.hits.size();
            lines = 0;
            for (const auto& h : r.hits) lines += h.line.empty() ? 0 : 1;
            if (!r.error.empty()) std::fprintf(stderr, "%s\n", r.error.c_str());
            return ms;
        });
    };
    const struct {
        const char* what;
        std::string text;
        double target;
    } searches[] = {
        {"one word, 1 message in 1,000, ms", bench::kRareWord, 5},
        {"three-word phrase, ms", std::string("\"") + bench::kPhrase + "\"", 20},
    };
    for (const auto& s : searches) {
        std::size_t hits = 0, lines = 0;
        const double ms = searchMs(s.text, hits, lines);
        std::int64_t rows = 0;
        const double floor = bench::medianOf(9, [&] { return indexAlone(base.handle(), s.text, rows); });
        std::printf("%s: %zu hits (%zu with their line); the index alone counts %lld rows in %.2f ms\n",
                    s.text.c_str(), hits, lines, static_cast<long long>(rows), floor);
        pass &= report(s.what, ms, "ms", s.target, false);
    }
    return pass ? 0 : 1;
}
