// SPDX-License-Identifier: GPL-3.0-or-later
// pkzip ARCHIVE FILE...: makes ARCHIVE hold each FILE under its own name, keeping its other entries.
#include <cstdio>
#include <string>

#include "tools/Archive.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: pkzip ARCHIVE FILE...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        std::string error;
        std::string warning;
        const bool ok = tools::putFile(argv[1], argv[i], error, &warning);
        if (!warning.empty()) std::fprintf(stderr, "pkzip: %s\n", warning.c_str());
        if (!ok) {
            std::fprintf(stderr, "pkzip: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
