// SPDX-License-Identifier: GPL-3.0-or-later
// The scan of a message file into the header lists, against a walk over the headers alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "bench/BenchData.h"
#include "packet/ControlFile.h"
#include "packet/Scanner.h"
#include "platform/DiskFiles.h"

namespace {

// Measures a first scan, a repeated scan and a header-only walk over message files of three sizes.
// Both scan benchmarks go through scanOnce, which fills the lists and place of a Fixture;
// BM_FirstScan builds a new one for each iteration, while BM_LaterScan keeps one and resets its
// header lists before each timed scan. Paths are fetched ahead of the timed loops, so making a
// file is not counted.
struct Fixture {
    packet::StandaloneLists own;
    packet::Place state;
    Fixture() {
        std::string why;
        packet::PacketInfo info;
        packet::applyControlData(*packet::parseControlFile(bench::controlFile(), why), info, own.lists);
    }
};

// Resident bytes of the process: room reserved but never written costs nothing here.
std::size_t residentBytes() {
    // The first two fields of statm are total and resident size in pages; 1,000 resident pages of
    // 4,096 bytes give 4,096,000.
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

std::int64_t scanOnce(Fixture& f, const std::string& path) {
    platform::DiskFiles files;
    std::string why;
    auto in = files.openRead(path, why);
    int draws = 0;
    const auto r =
        packet::scanInto(f.own.lists, f.state, std::move(in), "JOHN DOE", [&draws](int) { ++draws; });
    // Part of the timed work in both scan benchmarks.
    packet::countPersonalMail(f.own.lists, f.state);
    benchmark::DoNotOptimize(draws);
    return r.messages;
}

void BM_FirstScan(benchmark::State& state) {
    const std::string path = bench::messageFile(state.range(0));
    std::int64_t n = 0;
    double bytesPerMessage = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Setup and the memory reading happen with the clock stopped; the fixture is new so that
        // its lists hold nothing from an earlier scan.
        auto f = std::make_unique<Fixture>();
        const std::size_t before = residentBytes();
        state.ResumeTiming();
        n = scanOnce(*f, path);
        state.PauseTiming();
        // Taken while f still holds its lists, before the reset frees them. Growth of 50,000,000
        // bytes over 1,000,000 messages gives 50.
        bytesPerMessage = static_cast<double>(residentBytes() - before) / static_cast<double>(n);
        f.reset();
        state.ResumeTiming();
    }
    // Items are messages, so the rate reported is messages per second.
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["list_bytes_per_msg"] = bytesPerMessage;
}

void BM_LaterScan(benchmark::State& state) {
    const std::string path = bench::messageFile(state.range(0));
    Fixture f;
    scanOnce(f, path);  // the first scan of the run fills names and subjects
    std::int64_t n = 0;
    for (auto _ : state) {
        // The clock is not paused here, so the reset is part of the figure.
        packet::resetHeaderLists(f.own.lists, f.state);
        n = scanOnce(f, path);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The floor: read every header and step over the bodies, listing nothing.
void BM_HeaderWalk(benchmark::State& state) {
    const std::string path = bench::messageFile(state.range(0));
    std::int64_t n = 0;
    for (auto _ : state) n = bench::walkHeaders(path);
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

// Shared machines are noisy: the least of several runs is the figure to read.
#define QV_SCAN_BENCH(fn)                                                                              \
    BENCHMARK(fn)                                                                                      \
        ->Arg(10000)                                                                                   \
        ->Arg(100000)                                                                                  \
        ->Arg(1000000)                                                                                 \
        ->Unit(benchmark::kMillisecond)                                                                \
        ->Iterations(1)                                                                                \
        ->Repetitions(7)                                                                               \
        ->ComputeStatistics(                                                                           \
            "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }) \
        ->ReportAggregatesOnly(true)
// Iterations(1) makes each of the seven repetitions call the function anew, so BM_LaterScan does
// its untimed filling scan every time. Only the aggregates are reported, the added min among them.
QV_SCAN_BENCH(BM_FirstScan);
QV_SCAN_BENCH(BM_LaterScan);
QV_SCAN_BENCH(BM_HeaderWalk);
BENCHMARK_MAIN();
