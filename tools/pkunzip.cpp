// pkunzip PACKET DIR: extracts every entry of a packet into DIR.
#include <cstdio>
#include <string>

#include "tools/Archive.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pkunzip PACKET DIR\n");
        return 2;
    }
    std::string error;
    if (!tools::extractAll(argv[1], argv[2], error)) {
        std::fprintf(stderr, "pkunzip: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
