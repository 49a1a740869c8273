// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/BenchData.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "packet/BlockStream.h"
#include "packet/HeaderRecord.h"
#include "packet/MessageWalk.h"
#include "packet/MessageWriter.h"
#include "platform/DiskFiles.h"

namespace bench {

std::string dataDir() {
    const char* env = std::getenv("QV_BENCH_DATA");
    const std::string dir = env ? env : (std::filesystem::temp_directory_path() / "quorvale-bench").string();
    std::filesystem::create_directories(dir);
    return dir;
}

std::string messageFile(std::int64_t messages) {
    const std::string path = dataDir() + "/messages-" + std::to_string(messages) + ".dat";
    if (std::filesystem::exists(path)) return path;
    std::mt19937_64 rng(42);
    std::ofstream out(path + ".part", std::ios::binary);
    out << packet::titleBlock("Benchmark packet");
    std::string line(70, 'w');
    for (std::int64_t i = 0; i < messages; ++i) {
        packet::OutgoingMessage m;
        m.from = "USER" + std::to_string(rng() % 5000) + " NAME";
        m.to = rng() % 10 == 0 ? "JOHN DOE" : "USER" + std::to_string(rng() % 5000) + " NAME";
        m.subject = "Subject " + std::to_string(rng() % 20000);
        m.conference = static_cast<int>(rng() % 200);
        m.date = "12-22-26";
        m.time = "09:00";
        m.number = std::to_string(i + 1);
        // Two body blocks for most; one in a hundred runs to as many as 150.
        const int bodyBlocks = rng() % 100 == 0 ? 3 + static_cast<int>(rng() % 148) : 2;
        const int lines = bodyBlocks * 128 / 71 - 1;
        m.lines.assign(static_cast<std::size_t>(std::max(lines, 1)), line);
        out << packet::encodeMessage(m);
    }
    out.close();
    std::filesystem::rename(path + ".part", path);
    return path;
}

std::string controlFile() {
    std::string t =
        "Bench Board\r\nCity\r\n555\r\nSysop\r\n1,BENCH\r\n12-22-2026\r\nJOHN DOE\r\n\r\n0\r\n0\r\n199\r\n";
    for (int c = 0; c < 200; ++c) t += std::to_string(c) + "\r\nConference " + std::to_string(c) + "\r\n";
    return t;
}

void writeHeadersDat(const std::string& messagesPath, std::ostream& out) {
    platform::DiskFiles files;
    std::string why;
    auto in = files.openRead(messagesPath, why);
    if (!in) return;
    packet::BlockStream stream(*in);
    packet::MessageWalk walk(stream);
    packet::MessageWalk::Message m;
    namespace h = packet::header;
    for (std::int64_t n = 0; walk.next(m); ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "[%llx]\r\n", static_cast<unsigned long long>(m.offset));
        const auto field = [&m](h::Field f) {
            return std::string(h::fieldView(m.header, f).substr(0, static_cast<std::size_t>(f.width)));
        };
        // Half of them say UTF-8; of the others the reader looks at the body.
        out << name << (n % 2 ? "Utf8: true\r\n" : "") << "Message-ID: <" << n << "@bench.example>\r\n"
            << "WhenWritten: 20261222090000-0500 \r\n"
            << "To: " << field(h::kTo) << "\r\nFrom: " << field(h::kFrom)
            << "\r\nSubject: " << field(h::kSubject) << " and the rest of a long subject\r\n"
            << "Conference: " << h::conference(m.header) << "\r\n\r\n";
    }
}

std::int64_t walkHeaders(const std::string& path) {
    platform::DiskFiles files;
    std::string why;
    auto in = files.openRead(path, why);
    if (!in) return 0;
    packet::BlockStream s(*in);
    std::int64_t n = 0;
    std::int64_t pos = 128;
    std::int64_t sum = 0;
    while (const unsigned char* rec = s.at(pos, 128)) {
        const int blocks = packet::header::blockCount(rec);
        // The fields a list line is made of are touched, as a scan would.
        sum += packet::header::conference(rec) + rec[21] + rec[46] + rec[71];
        pos += 128 * std::max(blocks, 1);
        ++n;
    }
    volatile std::int64_t kept = sum;
    (void)kept;
    return n;
}

}  // namespace bench
