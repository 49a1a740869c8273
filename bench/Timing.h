// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <chrono>
#include <limits>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// Milliseconds since `start`.
inline double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The median of the values.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median of `runs` figures that `f` returns.
template <typename F>
double medianOf(int runs, F&& f) {
    std::vector<double> figures;
    for (int i = 0; i < runs; ++i) figures.push_back(f());
    return median(std::move(figures));
}

// The least of `runs` figures that `f` returns: these machines are shared, and the least is
// the least disturbed.
template <typename F>
double leastOf(int runs, F&& f) {
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) best = std::min(best, f());
    return best;
}

}  // namespace bench
