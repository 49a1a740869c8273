// SPDX-License-Identifier: GPL-3.0-or-later
// Start to the first message shown: quorvale itself under the offscreen platform, from a packet
// in its packet directory (the start-up's boxes and the loader's OK answered by its test hook),
// and from an empty home to the window's first paint. Each start is paired with a bare Qt
// window's start to its first paint, which of the two comes first alternating, so that what the
// machine does meanwhile weighs on both alike. Beside them the unpack alone and the scan alone;
// the peak memory above a start with a packet of one message; the scan beside the header walk
// at 100,000 and 1,000,000 messages; the start with the message base beside the same start
// without one.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchData.h"
#include "bench/BenchPackets.h"
#include "bench/BenchProcess.h"
#include "packet/ControlFile.h"
#include "packet/HeadersDat.h"
#include "packet/Intake.h"
#include "packet/Scanner.h"
#include "platform/DataDirectory.h"
#include "platform/DiskFiles.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 7;
constexpr int kPairs = 9;
// What a start may take beyond a bare window's: an empty home's first paint and 10,000 messages
// this much more, 100,000 messages 1.5 times the bare window's start and this.
constexpr double kBeyondBare = 0.010;
// A million messages from start to the first message shown, at most.
constexpr double kMillionStart = 0.45;
// The scan, at most this many times the walk over the headers alone.
constexpr double kScanOverWalk = 3;
// Pairs of the scan and the walk: the scan works on threads and the walk on one, so that what
// else the machine runs weighs more on the scan; many pairs keep the median of their ratios
// where it is from one run to the next.
constexpr int kScanPairs = 41;

// Both times run from the same moment, the parent's clock reading just before the launch, so
// `seconds` includes `toMain`.
struct Start {
    double seconds = 0;
    double toMain = 0;  // of them, until main() ran: loading the program and its libraries
    double peakMiB = 0;
};

// Ends the run at once, without the clean-up at the end of main(), so the home directory of the
// failed start stays on disk. Callers rely on it not returning: `scan` uses the opened file right
// after its check.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "start_bench: %s\n", what.c_str());
    std::exit(1);
}

class Bench {
  public:
    // The programs to run are looked for beside this benchmark's own executable, so it can be
    // started from any directory, but quorvale, bare_window and pkunzip must lie next to it.
    Bench() : m_bin(fs::canonical("/proc/self/exe").parent_path().string()), m_dir(bench::dataDir()) {
        // The children get this as XDG_RUNTIME_DIR, which by its specification must be open to its
        // owner alone, hence the mode 0700.
        m_runtime = m_dir + "/runtime";
        fs::create_directories(m_runtime);
        ::chmod(m_runtime.c_str(), 0700);
    }

    // The program from a fresh home whose packet directory holds the packet, to the first
    // message shown; or from an empty home, to the window's first paint. With `base` false it
    // keeps no message base, as before there was one.
    Start quorvale(const std::string& packet, bool base = true) {
        const std::string home = this->home();
        fs::remove_all(home);
        fs::create_directories(home + "/QWK");
        if (!packet.empty()) {
            std::error_code ec;
            fs::create_hard_link(packet, home + "/QWK/BENCH.QWK", ec);
            if (ec) fs::copy_file(packet, home + "/QWK/BENCH.QWK");
        }
        std::vector<std::string> env{packet.empty() ? "QUORVALE_TEST_FIRST_MESSAGE=paint"
                                                    : "QUORVALE_TEST_FIRST_MESSAGE=1"};
        if (!base) env.push_back("QUORVALE_TEST_NO_BASE=1");
        return run({m_bin + "/quorvale"}, home, env);
    }

    Start bareWindow() { return run({m_bin + "/bare_window"}, m_dir, {}); }

    double unpack(const std::string& packet) {
        const std::string out = m_dir + "/unpacked";
        fs::remove_all(out);
        fs::create_directories(out);
        const double t = bench::timed({platform::helperDirectory() + "/pkunzip", packet, out});
        if (t < 0) fail("pkunzip failed on " + packet);
        fs::remove_all(out);
        return t;
    }

    // The scan the loader runs, with what lies beside the message file (HEADERS.DAT), and the
    // personal count after it, in this process.
    static double scan(const std::string& dir) {
        packet::StandaloneLists own;
        packet::Place state;
        packet::PacketInfo info;
        std::string why;
        packet::applyControlData(*packet::parseControlFile(bench::controlFile(), why), info, own.lists);
        const auto start = std::chrono::steady_clock::now();
        platform::DiskFiles files;
        const std::shared_ptr<platform::InFile> in = files.openRead(dir + "/MESSAGES.DAT", why);
        if (!in) fail("cannot open " + dir + "/MESSAGES.DAT");
        packet::HeadersDat headers;
        packet::ScanExtras extras;
        if (!packet::besideTheFile(files, dir, true, in->size(), dir + "/MESSAGES.DAT", headers, extras, why))
            fail(why);
        packet::scanInto(
            own.lists, state, in, "JOHN DOE", [](int) {}, extras);
        packet::countPersonalMail(own.lists, state);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // What the walk returns is not needed here, only how long it took in this same process.
    static double headerWalk(const std::string& messages) {
        const auto start = std::chrono::steady_clock::now();
        bench::walkHeaders(messages);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    std::string home() const { return m_dir + "/start-home"; }

  private:
    // `env` is taken by value because two entries are added to it. Both replace variables of the
    // same name inherited from the caller's environment.
    Start run(const std::vector<std::string>& args, const std::string& dir, std::vector<std::string> env) {
        env.push_back("QT_QPA_PLATFORM=offscreen");
        env.push_back("XDG_RUNTIME_DIR=" + m_runtime);
        bench::Probe probe;
        // Read before the spawn, so creating the process is part of the figure. With 5,000,000,000
        // here and 5,300,000,000 printed as `shown`, the start took 0.3 s.
        const long long before = bench::monotonicNow();
        // Each run truncates the log, so after a failure it holds the errors of the failed run
        // alone.
        const std::string log = m_dir + "/start-bench.log";
        if (!bench::probed(args, env, dir, log, probe)) fail(args[0] + " gave no figure; see " + log);
        return {static_cast<double>(probe.shown - before) / 1e9,
                static_cast<double>(probe.started - before) / 1e9, static_cast<double>(probe.peakKiB) / 1024};
    }

    std::string m_bin;
    std::string m_dir;
    std::string m_runtime;
};

template <typename F>
double medianOf(F&& once) {
    std::vector<double> v;
    for (int i = 0; i < kRuns; ++i) v.push_back(once());
    return bench::median(v);
}

const char* verdict(bool ok) {
    return ok ? "PASS" : "FAIL";
}

// Starts of the program, each paired with a bare window's start.
struct Paired {
    double start = 0;    // median seconds
    double toMain = 0;   // median seconds until main()
    double bare = 0;     // median seconds of the bare windows
    double over = 0;     // median of the pairs' start - bare
    double ratio = 0;    // median of the pairs' start / bare
    double beyond = 0;   // median of the pairs' start / (bare + 10 ms)
    double peakMiB = 0;  // median
};

Paired paired(Bench& b, const std::string& packet) {
    std::vector<double> starts, toMain, bares, over, ratios, beyond, peaks;
    for (int i = 0; i < kPairs; ++i) {
        Start ours;
        Start bare;
        if (i % 2 == 0) {
            ours = b.quorvale(packet);
            bare = b.bareWindow();
        } else {
            bare = b.bareWindow();
            ours = b.quorvale(packet);
        }
        starts.push_back(ours.seconds);
        toMain.push_back(ours.toMain);
        bares.push_back(bare.seconds);
        over.push_back(ours.seconds - bare.seconds);
        ratios.push_back(ours.seconds / bare.seconds);
        beyond.push_back(ours.seconds / (bare.seconds + kBeyondBare));
        peaks.push_back(ours.peakMiB);
    }
    return {bench::median(starts), bench::median(toMain), bench::median(bares), bench::median(over),
            bench::median(ratios), bench::median(beyond), bench::median(peaks)};
}

// Starts with the message base (made anew in the fresh home, the packet imported on its thread)
// paired with starts that keep none, which first alternating: the median of the pairs' ratios.
struct WithBase {
    double with = 0;     // median seconds
    double without = 0;  // median seconds
    double ratio = 0;    // median of with / without
};

WithBase pairedBase(Bench& b, const std::string& packet) {
    std::vector<double> with, without, ratios;
    for (int i = 0; i < kPairs; ++i) {
        Start on;
        Start off;
        if (i % 2 == 0) {
            on = b.quorvale(packet, true);
            off = b.quorvale(packet, false);
        } else {
            off = b.quorvale(packet, false);
            on = b.quorvale(packet, true);
        }
        with.push_back(on.seconds);
        without.push_back(off.seconds);
        ratios.push_back(on.seconds / off.seconds);
    }
    return {bench::median(with), bench::median(without), bench::median(ratios)};
}

}  // namespace

int main() {
    Bench b;
    bool pass = true;

    std::vector<double> bare, bareToMain, barePeak;
    for (int i = 0; i < kRuns; ++i) {
        const Start s = b.bareWindow();
        bare.push_back(s.seconds);
        bareToMain.push_back(s.toMain);
        barePeak.push_back(s.peakMiB);
    }
    std::printf(
        "Start to the first message shown; each start paired with a bare Qt window's start, which of\n"
        "the two first alternating (medians of %d pairs; the unpack and the scan alone medians of %d)\n",
        kPairs, kRuns);
    std::printf("  a bare Qt window, start to first paint: %.3f s (%.3f s to main()), peak memory %.1f MiB\n",
                bench::median(bare), bench::median(bareToMain), bench::median(barePeak));

    std::printf("  %-27s %8s %9s %8s %8s %6s %8s %8s %10s  %s\n", "packet", "start", "to main()", "bare",
                "- bare", "/ bare", "unpack", "scan", "peak", "target");
    struct Row {
        std::int64_t messages;  // 0: an empty home
        bool headers;
    };
    double emptyStart = 0;
    struct ScanRatio {
        std::int64_t messages;
        double scan, walk, ratio;
    };
    std::vector<ScanRatio> scanRatios;
    std::vector<std::pair<std::string, double>> millionPeaks;
    for (const Row row : {Row{0, false}, Row{1, false}, Row{10000, false}, Row{100000, false},
                          Row{1000000, false}, Row{1000000, true}}) {
        const std::int64_t n = row.messages;
        const std::string packet = n == 0 ? std::string() : bench::packetFile(n, row.headers);
        const Paired p = paired(b, packet);
        std::string name =
            n == 0 ? "empty home, first paint" : std::to_string(n) + (n == 1 ? " message" : " messages");
        if (row.headers) name += ", HEADERS.DAT";
        char unpackText[32] = "-";
        char scanText[32] = "-";
        const std::string work = b.home() + "/WORK";
        if (n > 1) {
            std::snprintf(unpackText, sizeof unpackText, "%.3f s",
                          medianOf([&] { return b.unpack(packet); }));
            std::snprintf(scanText, sizeof scanText, "%.3f s", medianOf([&] { return Bench::scan(work); }));
        }
        std::string verdictText;
        char text[160];
        if (n == 0 || n == 10000) {
            const bool ok = p.over <= kBeyondBare;
            pass = pass && ok;
            std::snprintf(text, sizeof text, "start - bare <= %.3f s: %s", kBeyondBare, verdict(ok));
            verdictText = text;
        } else if (n == 1) {
            emptyStart = p.peakMiB;
            verdictText = "(the memory below is above this start's)";
        } else if (n == 100000) {
            const bool ok = p.beyond <= 1.5;
            const bool fixedOk = p.start <= 0.120;
            pass = pass && ok && fixedOk;
            std::snprintf(text, sizeof text, "start / (bare + 10 ms) %.2f <= 1.5: %s; <= 0.120 s: %s",
                          p.beyond, verdict(ok), verdict(fixedOk));
            verdictText = text;
        } else if (row.headers) {
            verdictText = "(the memory below)";
        } else {
            const bool ok = p.start <= kMillionStart;
            pass = pass && ok;
            std::snprintf(text, sizeof text, "<= %.3f s: %s", kMillionStart, verdict(ok));
            verdictText = text;
        }
        std::printf("  %-27s %6.3f s %7.3f s %6.3f s %+7.3f %6.2f %8s %8s %6.1f MiB  %s\n", name.c_str(),
                    p.start, p.toMain, p.bare, p.over, p.ratio, unpackText, scanText, p.peakMiB,
                    verdictText.c_str());
        if (n == 1000000) millionPeaks.emplace_back(name, p.peakMiB);
        if ((n == 100000 || n == 1000000) && !row.headers) {
            // The scan and the walk in turn, each pair measured together, which of the two first
            // alternating: a shared machine slows both alike, and the ratio is the median of the
            // pairs'.
            std::vector<double> scans, walks, ratios;
            for (int i = 0; i < kScanPairs; ++i) {
                const std::string messages = work + "/MESSAGES.DAT";
                if (i % 2 == 0) {
                    scans.push_back(Bench::scan(work));
                    walks.push_back(Bench::headerWalk(messages));
                } else {
                    walks.push_back(Bench::headerWalk(messages));
                    scans.push_back(Bench::scan(work));
                }
                ratios.push_back(scans.back() / walks.back());
            }
            scanRatios.push_back({n, bench::median(scans), bench::median(walks), bench::median(ratios)});
        }
    }

    // The message base's import beside the start: within 5% of a start without it.
    constexpr double kWithBase = 1.05;
    for (const std::int64_t n : {std::int64_t{100000}, std::int64_t{1000000}}) {
        const WithBase w = pairedBase(b, bench::packetFile(n, false));
        const bool ok = w.ratio <= kWithBase;
        pass = pass && ok;
        std::printf(
            "Start with the message base, %lld messages: %.3f s, without it %.3f s, %.3f times (median of "
            "%d pairs); target <= %.2f: %s\n",
            static_cast<long long>(n), w.with, w.without, w.ratio, kPairs, kWithBase, verdict(ok));
    }
    fs::remove_all(b.home());

    for (const auto& [name, peak] : millionPeaks) {
        const double perMessage = (peak - emptyStart) * 1024 * 1024 / 999999;
        const bool memoryOk = perMessage <= 64;
        pass = pass && memoryOk;
        std::printf(
            "Peak memory, %s: %.1f MiB, %.1f MiB above a start with one message, %.1f bytes a message; "
            "target "
            "<= 64: %s\n",
            name.c_str(), peak, peak - emptyStart, perMessage, verdict(memoryOk));
    }
    for (const ScanRatio& r : scanRatios) {
        const bool scanOk = r.ratio <= kScanOverWalk;
        pass = pass && scanOk;
        std::printf(
            "Scan of %lld messages: %.4f s, the header walk %.4f s, %.2f times (median of %d pairs); "
            "target <= %.0f: %s\n",
            static_cast<long long>(r.messages), r.scan, r.walk, r.ratio, kScanPairs, kScanOverWalk,
            verdict(scanOk));
    }
    return pass ? 0 : 1;
}
