// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "bench/Timing.h"

namespace bench {

// What a probed program printed: when it started and when it was done (the monotonic clock, in
// nanoseconds), and its peak resident memory in KiB.
struct Probe {
    long long started = 0;
    long long shown = 0;
    long long peakKiB = 0;
};

// The monotonic clock that every process of the machine shares, in nanoseconds.
long long monotonicNow();

// Runs a program with its output thrown away; the seconds it took, or -1 when it failed (or,
// with `anyStatus`, only when it could not run or was killed: grep ends with 1 when it found
// nothing).
double timed(const std::vector<std::string>& args, bool anyStatus = false);

// Runs a program in `dir` with `env` added to the environment, and reads the probe line
// ("started N shown N peak N") it prints; false when it failed or printed none. Its errors go
// to `log`.
bool probed(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& dir,
            const std::string& log, Probe& probe);

}  // namespace bench
