// The results dialog's matching over a message list of 1,000,000 lines.
#include <benchmark/benchmark.h>

#include <random>

#include "search/Search.h"

namespace {

void BM_MatchMillionLines(benchmark::State& state) {
    platform::ListModel lines(true);
    std::mt19937 rng(3);
    for (int i = 0; i < 1000000; ++i) {
        lines.insert(-1, "USER" + std::to_string(rng() % 5000) + " NAME > USER" +
                             std::to_string(rng() % 5000) + " NAME : Subject " +
                             std::to_string(rng() % 20000) + "          ");
    }
    search::Query q;
    q.from = "USER1234 NAME";
    q.to = "USER4321 NAME";
    q.subject = "Subject 777 ";
    std::size_t found = 0;
    for (auto _ : state) {
        found = search::match(lines, q).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}

}  // namespace

BENCHMARK(BM_MatchMillionLines)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
