// SPDX-License-Identifier: GPL-3.0-or-later
// mkfuzzseeds DIR: writes seeds that random changes reach only slowly: message files of many
// messages (the scan's lists grow past what a small file needs), bodies with long lines,
// colour codes and UTF-8, and a tagline file with long, empty and odd lines.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "packet/HeaderRecord.h"
#include "packet/MessageWriter.h"

namespace {

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every field is worked out from `i` and `seed`, so the same arguments give the same messages on
// each run.
std::string messages(int count, int seed) {
    // Two of the names differ only in case.
    static const char* kNames[] = {"JOHN DOE",         "SYSOP",        "ANNE", "BOB BYTE", "ALL", "john doe",
                                   "J. RANDOM HACKER", "THE MODERATOR"};
    // The box characters are single CP437 bytes that are not valid UTF-8, while the line after
    // them is UTF-8, so one file mixes both encodings.
    static const char* kLines[] = {"Hello there.",
                                   "JD> a quoted line",
                                   "\x1b[1;33mColour\x1b[0m and \xB3 box \xC4\xC4",
                                   "caf\xC3\xA9 na\xC3\xAFve \xE2\x82\xAC",
                                   "",
                                   " * Quorvale: the mail waits offline, and so do I."};
    std::string file = packet::titleBlock("Produced by the seed maker");
    for (int i = 0; i < count; ++i) {
        packet::OutgoingMessage m;
        m.number = std::to_string(i + 1);
        m.date = "12-22-26";
        m.time = "09:00";
        m.to = kNames[(i + seed) % 8];
        m.from = kNames[(i * 3 + 1) % 8];
        m.subject = "Subject " + std::to_string((i * 7 + seed) % 97);
        // A reference names the message just before: `i` = 3 is message 4 and answers "3". Every
        // fifth message, from the first on, answers none.
        m.reference = i % 5 ? std::to_string(i) : "";
        m.status = i % 4 ? ' ' : '*';
        m.conference = (i * 13 + seed) % 9;
        // Gives 1 to 11 lines: `i` = 2 makes 1 + 10 % 11 = 11.
        for (int l = 0; l < 1 + (i * 5) % 11; ++l) m.lines.push_back(kLines[(i + l) % 6]);
        if (i % 17 == 0)
            m.lines.push_back(std::string(static_cast<std::size_t>(300 + i), 'x'));  // wrapped at 79
        file += packet::encodeMessage(m);
    }
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkfuzzseeds DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    // The directory must exist already, as opening a stream does not create it.
    writeFile(dir + "/many.dat", messages(190, 0));
    writeFile(dir + "/some.dat", messages(40, 3));
    writeFile(dir + "/few.dat", messages(3, 5));
    std::string tags;
    for (int i = 0; i < 40; ++i) tags += "Tagline number " + std::to_string(i) + " about the modem\r\n";
    // The length is passed because a string made from the bare literal would stop at the zero byte
    // inside it. The last line has no line end.
    tags += "\r\n" + std::string(300, 't') + "\r\n" + std::string("with a\0zero byte\n", 18) +
            "LF only\r\nno end";
    writeFile(dir + "/qv.tag", tags);
    return 0;
}
