// SPDX-License-Identifier: GPL-3.0-or-later
// Start to the first message shown: quorvale itself under the offscreen platform, from a packet
// in its packet directory (the start-up question and the loader's OK answered by its test hook),
// beside the unpack alone, the scan alone and a bare Qt window's first paint; its peak memory
// above an empty start; the scan beside the header walk. Each figure is the median of 7 runs.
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

struct Start {
    double seconds = 0;
    double toMain = 0;  // of them, until main() ran: loading the program and its libraries
    double peakMiB = 0;
};

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "start_bench: %s\n", what.c_str());
    std::exit(1);
}

class Bench {
  public:
    Bench() : m_bin(fs::canonical("/proc/self/exe").parent_path().string()), m_dir(bench::dataDir()) {
        m_runtime = m_dir + "/runtime";
        fs::create_directories(m_runtime);
        ::chmod(m_runtime.c_str(), 0700);
    }

    // The program from a fresh home whose packet directory holds the packet.
    Start quorvale(const std::string& packet) {
        const std::string home = this->home();
        fs::remove_all(home);
        fs::create_directories(home + "/QWK");
        std::error_code ec;
        fs::create_hard_link(packet, home + "/QWK/BENCH.QWK", ec);
        if (ec) fs::copy_file(packet, home + "/QWK/BENCH.QWK");
        return run({m_bin + "/quorvale"}, home, {"QUORVALE_TEST_FIRST_MESSAGE=1"});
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

    static double headerWalk(const std::string& messages) {
        const auto start = std::chrono::steady_clock::now();
        bench::walkHeaders(messages);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    std::string home() const { return m_dir + "/start-home"; }

  private:
    Start run(const std::vector<std::string>& args, const std::string& dir, std::vector<std::string> env) {
        env.push_back("QT_QPA_PLATFORM=offscreen");
        env.push_back("XDG_RUNTIME_DIR=" + m_runtime);
        bench::Probe probe;
        const long long before = bench::monotonicNow();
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
    const double bareWindow = bench::median(bare);
    std::printf("Start to the first message shown (median of %d runs)\n", kRuns);
    std::printf("  a bare Qt window, start to first paint: %.3f s (%.3f s to main()), peak memory %.1f MiB\n",
                bareWindow, bench::median(bareToMain), bench::median(barePeak));

    std::vector<double> emptyPeak;
    const std::string one = bench::packetFile(1);
    for (int i = 0; i < kRuns; ++i) emptyPeak.push_back(b.quorvale(one).peakMiB);
    const double emptyStart = bench::median(emptyPeak);
    std::printf("  an empty start (a packet of one message): peak memory %.1f MiB\n", emptyStart);

    std::printf("  %-24s  %8s  %9s  %12s  %10s  %11s  %s\n", "packet", "start", "to main()", "unpack alone",
                "scan alone", "peak memory", "target");
    struct Row {
        std::int64_t messages;
        bool headers;
    };
    double millionScan = 0;
    double millionWalk = 0;
    double millionRatio = 0;
    std::vector<std::pair<std::string, double>> millionPeaks;
    for (const Row row : {Row{10000, false}, Row{100000, false}, Row{1000000, false}, Row{1000000, true}}) {
        const std::int64_t n = row.messages;
        const std::string packet = bench::packetFile(n, row.headers);
        std::vector<double> times, toMain, peaks;
        for (int i = 0; i < kRuns; ++i) {
            const Start s = b.quorvale(packet);
            times.push_back(s.seconds);
            toMain.push_back(s.toMain);
            peaks.push_back(s.peakMiB);
        }
        const double start = bench::median(times);
        const double peak = bench::median(peaks);
        const double unpack = medianOf([&] { return b.unpack(packet); });
        const std::string work = b.home() + "/WORK";
        const double scan = medianOf([&] { return Bench::scan(work); });
        const std::string name = std::to_string(n) + " messages" + (row.headers ? ", HEADERS.DAT" : "");
        std::string verdictText;
        if (row.headers) {
            verdictText = "(the memory below)";
        } else {
            double target = n == 100000 ? 0.12 : 0.8;
            std::string rule;
            if (n == 10000) {
                target = 1.2 * bareWindow + 0.010;
                rule = " (1.2 x bare window + 10 ms)";
            }
            const bool ok = start <= target;
            pass = pass && ok;
            char text[96];
            std::snprintf(text, sizeof text, "<= %.3f s%s: %s", target, rule.c_str(), verdict(ok));
            verdictText = text;
        }
        std::printf("  %-24s  %6.3f s  %7.3f s  %10.3f s  %8.3f s  %7.1f MiB  %s\n", name.c_str(), start,
                    bench::median(toMain), unpack, scan, peak, verdictText.c_str());
        if (n == 1000000) {
            millionPeaks.emplace_back(name, peak);
            if (!row.headers) {
                // The scan and the walk in turn, each pair measured together: a shared machine
                // slows both alike, and the ratio is the median of the pairs'.
                std::vector<double> scans, walks, ratios;
                for (int i = 0; i < kRuns; ++i) {
                    scans.push_back(Bench::scan(work));
                    walks.push_back(Bench::headerWalk(work + "/MESSAGES.DAT"));
                    ratios.push_back(scans.back() / walks.back());
                }
                millionScan = bench::median(scans);
                millionWalk = bench::median(walks);
                millionRatio = bench::median(ratios);
            }
        }
    }
    fs::remove_all(b.home());

    for (const auto& [name, peak] : millionPeaks) {
        const double perMessage = (peak - emptyStart) * 1024 * 1024 / 999999;
        const bool memoryOk = perMessage <= 64;
        pass = pass && memoryOk;
        std::printf(
            "Peak memory, %s: %.1f MiB, %.1f MiB above an empty start, %.1f bytes a message; target <= 64: "
            "%s\n",
            name.c_str(), peak, peak - emptyStart, perMessage, verdict(memoryOk));
    }
    const bool scanOk = millionRatio <= 4;
    pass = pass && scanOk;
    std::printf(
        "Scan of 1,000,000 messages: %.3f s, the header walk %.3f s, %.2f times (median of the pairs); "
        "target <= 4: %s\n",
        millionScan, millionWalk, millionRatio, verdict(scanOk));
    return pass ? 0 : 1;
}
