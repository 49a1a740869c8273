// SPDX-License-Identifier: GPL-3.0-or-later
// pkunzip PACKET DIR: extracts every entry of a packet into DIR.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/Archive.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pkunzip PACKET DIR\n");
        return 2;
    }
    // Entry times are not used, and without a zone set each one read costs a look at the zone file.
    ::setenv("TZ", "UTC", 1);
    std::string error;
    if (!tools::extractAll(argv[1], argv[2], error)) {
        std::fprintf(stderr, "pkunzip: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
