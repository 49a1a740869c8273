// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/BenchData.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "packet/BlockStream.h"
#include "packet/HeaderRecord.h"
#include "packet/MessageWalk.h"
#include "packet/MessageWriter.h"
#include "platform/DiskFiles.h"

namespace bench {

// The directory is made on every call, which does nothing when it already exists, so callers can
// open files under the returned path at once.
std::string dataDir() {
    const char* env = std::getenv("QV_BENCH_DATA");
    const std::string dir = env ? env : (std::filesystem::temp_directory_path() / "quorvale-bench").string();
    std::filesystem::create_directories(dir);
    return dir;
}

// The count in the file name is the only key to a kept file. After a change to the generator, old
// files still satisfy the exists() test and must be deleted by hand. The seed is fixed, so the
// same count gives the same messages; adding, dropping or moving a rng() call changes everything
// drawn after it.
std::string messageFile(std::int64_t messages) {
    const std::string path = dataDir() + "/messages-" + std::to_string(messages) + ".dat";
    if (std::filesystem::exists(path)) return path;
    std::mt19937_64 rng(42);
    // Written under another name and renamed only when complete, so a run broken off halfway
    // leaves no file that the next run would take for a finished one.
    std::ofstream out(path + ".part", std::ios::binary);
    out << packet::titleBlock("Benchmark packet");
    std::string line(70, 'w');
    for (std::int64_t i = 0; i < messages; ++i) {
        packet::OutgoingMessage m;
        m.from = "USER" + std::to_string(rng() % 5000) + " NAME";
        // One message in ten goes to the name that controlFile() gives on its seventh line, the
        // user's own.
        m.to = rng() % 10 == 0 ? "JOHN DOE" : "USER" + std::to_string(rng() % 5000) + " NAME";
        m.subject = "Subject " + std::to_string(rng() % 20000);
        m.conference = static_cast<int>(rng() % 200);
        m.date = "12-22-26";
        m.time = "09:00";
        m.number = std::to_string(i + 1);
        // Two body blocks for most; one in a hundred runs to as many as 150.
        const int bodyBlocks = rng() % 100 == 0 ? 3 + static_cast<int>(rng() % 148) : 2;
        // Each line counts as 71 bytes, 70 of text and one for its end. Two blocks give 256 / 71 -
        // 1 = 2 lines, 142 bytes, which still reach into the second block; 150 blocks give 269
        // lines, 19,099 bytes, which end in the 150th.
        const int lines = bodyBlocks * 128 / 71 - 1;
        m.lines.assign(static_cast<std::size_t>(std::max(lines, 1)), line);
        out << packet::encodeMessage(m);
    }
    out.close();
    std::filesystem::rename(path + ".part", path);
    return path;
}

std::string wordedMessageFile(std::int64_t messages) {
    const std::string path = dataDir() + "/worded-" + std::to_string(messages) + ".dat";
    if (std::filesystem::exists(path)) return path;
    std::mt19937_64 rng(7);
    static const char* const kCommon[] = {
        "the",  "of",    "and",  "to",    "a",     "in",   "is",    "you",   "that", "it",    "he",   "was",
        "for",  "on",    "are",  "as",    "with",  "his",  "they",  "I",     "at",   "be",    "this", "have",
        "from", "or",    "one",  "had",   "by",    "but",  "not",   "what",  "all",  "were",  "we",   "when",
        "your", "can",   "said", "there", "use",   "an",   "each",  "which", "she",  "do",    "how",  "their",
        "if",   "will",  "up",   "other", "about", "out",  "many",  "then",  "them", "these", "so",   "some",
        "her",  "would", "make", "like",  "him",   "into", "time",  "has",   "look", "two",   "more", "go",
        "see",  "no",    "way",  "could", "my",    "than", "first", "been",  "call", "who",   "its",  "now",
        "find", "long",  "down", "day",   "did",   "get",  "come",  "made",  "may",  "part"};
    static const char* const kSyllables[] = {"ka",  "ri",  "to",  "mel", "san", "dor", "vi",  "len",
                                             "ta",  "bor", "ne",  "lo",  "mar", "ish", "gan", "pe",
                                             "sul", "dra", "fin", "ok",  "ra",  "wen", "tu",  "zel",
                                             "ham", "ce",  "lin", "ro",  "bi",  "est"};
    constexpr std::size_t kWords = 20000;
    std::vector<std::string> vocabulary;
    std::vector<double> cumulative;
    double total = 0;
    for (std::size_t r = 0; r < kWords; ++r) {
        std::string w;
        // The words of kPhrase sit at fixed ranks, since the rank alone sets how often a word is
        // drawn. Moving them changes how many messages a search for one of them finds.
        if (r == 150) w = "amber";
        if (r == 200) w = "harbour";
        if (r == 250) w = "lights";
        // The preset words skip this loop and draw nothing from rng. A made-up word equal to
        // kRareWord is drawn again, so that it occurs only where it is planted below.
        while (w.empty() || w == kRareWord) {
            const int n = 2 + static_cast<int>(rng() % 3);
            for (int k = 0; k < n; ++k) w += kSyllables[rng() % std::size(kSyllables)];
        }
        vocabulary.push_back(w);
        // Rank r weighs 1 / (r + 1), and the running totals begin 1, 1.5, 1.83. A draw of 1.2
        // lands on the first total not below it, 1.5, and so picks the second word.
        total += 1.0 / static_cast<double>(r + 1);
        cumulative.push_back(total);
    }
    const auto word = [&]() -> std::string {
        // Eight times in thirteen the pick is from the first sixteen words of the table, otherwise
        // from the whole of it, so the head of the list is the most frequent.
        if (rng() % 2 == 0) return kCommon[rng() % 13 < 8 ? rng() % 16 : rng() % std::size(kCommon)];
        const double x = std::uniform_real_distribution<double>(0, total)(rng);
        return vocabulary[static_cast<std::size_t>(std::lower_bound(cumulative.begin(), cumulative.end(), x) -
                                                   cumulative.begin())];
    };
    std::ofstream out(path + ".part", std::ios::binary);
    out << packet::titleBlock("Benchmark packet");
    for (std::int64_t i = 0; i < messages; ++i) {
        packet::OutgoingMessage m;
        m.from = "USER" + std::to_string(rng() % 5000) + " NAME";
        m.to = rng() % 10 == 0 ? "JOHN DOE" : "USER" + std::to_string(rng() % 5000) + " NAME";
        m.subject = "Subject " + std::to_string(rng() % 20000);
        m.conference = static_cast<int>(rng() % 200);
        // Two years, oldest first, a few minutes between messages.
        const std::int64_t day = i * 730 / std::max<std::int64_t>(messages, 1);
        const int month = static_cast<int>(day % 365 / 31) + 1;
        // Months are counted as 31 days, so day 364 falls in month 12. The cap at 28 keeps every
        // date valid, February's too, and the dates never step backwards.
        const int dayOfMonth = std::min(static_cast<int>(day % 365 % 31) + 1, 28);
        char date[16], time[8];
        std::snprintf(date, sizeof date, "%02d-%02d-%02d", month, dayOfMonth,
                      static_cast<int>(25 + day / 365));
        std::snprintf(time, sizeof time, "%02d:%02d", static_cast<int>(rng() % 24),
                      static_cast<int>(rng() % 60));
        m.date = date;
        m.time = time;
        m.number = std::to_string(i + 1);
        // Message numbers start at 1, so a number from 1 to i is an earlier message's. The test of
        // i comes first because the first message has none, and rng() % 0 must not be reached.
        if (i > 0 && rng() % 3 == 0) m.reference = std::to_string(1 + rng() % static_cast<std::uint64_t>(i));
        const int bodyBlocks = rng() % 100 == 0 ? 3 + static_cast<int>(rng() % 148) : 2;
        const int lines = std::max(bodyBlocks * 128 / 71 - 1, 1);
        for (int l = 0; l < lines; ++l) {
            // Words are added until the line has at least 60 characters; the last one can take it
            // to 72.
            std::string line;
            while (line.size() < 60) line += (line.empty() ? "" : " ") + word();
            m.lines.push_back(line);
        }
        // The remainders 7 and 500 differ, so no message gets both. A file needs at least 8
        // messages to hold the rare word and 501 to hold the planted phrase; 10,000 messages hold
        // ten of each.
        if (i % 1000 == 7) m.lines[0] += std::string(" ") + kRareWord;
        if (i % 1000 == 500) m.lines.back() += std::string(" ") + kPhrase;
        out << packet::encodeMessage(m);
    }
    out.close();
    std::filesystem::rename(path + ".part", path);
    return path;
}

std::string controlFile() {
    // The closing 199 is the highest conference number, not the count. It, the loop's 200 and the
    // rng() % 200 of the message files have to change together.
    std::string t =
        "Bench Board\r\nCity\r\n555\r\nSysop\r\n1,BENCH\r\n12-22-2026\r\nJOHN DOE\r\n\r\n0\r\n0\r\n199\r\n";
    for (int c = 0; c < 200; ++c) t += std::to_string(c) + "\r\nConference " + std::to_string(c) + "\r\n";
    return t;
}

// Writes nothing, and reports nothing, when the message file cannot be opened.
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
        // A section is named by its message's offset in hexadecimal: 128 becomes [80]. The
        // sections therefore fit only the message file they were made from.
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

// Makes the message file too if it is not there yet. When that one is deleted to be made anew,
// this one has to go with it, or its offsets may no longer match.
std::string headersDatFile(std::int64_t messages) {
    const std::string path = dataDir() + "/headers-" + std::to_string(messages) + ".dat";
    if (std::filesystem::exists(path)) return path;
    {
        std::ofstream out(path + ".part", std::ios::binary);
        writeHeadersDat(messageFile(messages), out);
    }
    // The stream's block has ended, so the file is flushed and closed before it gets its final
    // name.
    std::filesystem::rename(path + ".part", path);
    return path;
}

// A file that cannot be opened gives 0, the same as one without messages.
std::int64_t walkHeaders(const std::string& path) {
    platform::DiskFiles files;
    std::string why;
    auto in = files.openRead(path, why);
    if (!in) return 0;
    packet::BlockStream s(*in);
    std::int64_t n = 0;
    // The first 128 bytes are the title block, not a message.
    std::int64_t pos = 128;
    std::int64_t sum = 0;
    while (const unsigned char* rec = s.at(pos, 128)) {
        const int blocks = packet::header::blockCount(rec);
        // The fields a list line is made of are touched, as a scan would.
        sum += packet::header::conference(rec) + rec[21] + rec[46] + rec[71];
        // The block count includes the header's own, so a message of three blocks moves on 384
        // bytes. A count below 1 still moves on one block; otherwise the loop would read the same
        // record for ever.
        pos += 128 * std::max(blocks, 1);
        ++n;
    }
    // The volatile store makes the sum count as used, so the compiler cannot drop the field reads
    // being timed.
    volatile std::int64_t kept = sum;
    (void)kept;
    return n;
}

}  // namespace bench
