// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// Asks for the cache line at `p` ahead of its use; never faults, whatever `p` is. An asm
// statement on x86, since GCC drops a __builtin_prefetch that stands alone in a branch (as
// "if (table) prefetch(slot)"), which is where a lookup table wants one.
inline void prefetch(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 (%0)" : : "r"(p));
#else
    __builtin_prefetch(p);
#endif
}

}  // namespace platform
