// SPDX-License-Identifier: GPL-3.0-or-later
// mktutorial SOURCE_DIR OUT.QWK: builds the tutorial packet from its text sources.
//
// control.txt is CONTROL.DAT with plain line ends. messages.txt holds the messages, each
// a run of "@field value" lines (conference, from, to, subject, date, time, status),
// then its body lines, then "@end". Each file of files/ (the welcome, news and bulletin
// texts) goes into the packet under its own name, its lines ended by CR LF. "\xHH" in a body
// or a file stands for the byte HH.
//
// Two builds of the same sources give the same bytes: the entries are dated SOURCE_DATE_EPOCH
// where the build sets it, else a fixed day, and in UTC.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "packet/HeaderRecord.h"
#include "packet/MessageWriter.h"
#include "tools/Archive.h"

namespace {

constexpr std::int64_t kTutorialDate = 1797984000;  // 2026-12-23 00:00 UTC

// The date of the entries; false for a SOURCE_DATE_EPOCH that is no number of seconds.
bool entryDate(std::int64_t& date) {
    const char* given = std::getenv("SOURCE_DATE_EPOCH");
    if (!given) {
        date = kTutorialDate;
        return true;
    }
    const char* end = given + std::char_traits<char>::length(given);
    const auto [rest, ec] = std::from_chars(given, end, date);
    return ec == std::errc() && rest == end && rest != given && date >= 0;
}

// Fails only when the file cannot be opened, and then leaves out as it was; an empty file succeeds
// with an empty string. Line ends stay in the text for splitLines to deal with.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::string unescape(const std::string& line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Both digits must be on the line: "\x41" has size 4, so at i = 0 the test 3 < 4 holds and
        // it becomes "A", while a cut-off "\x4" is copied as it stands.
        if (line[i] == '\\' && i + 3 < line.size() && line[i + 1] == 'x') {
            out.push_back(static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16)));
            i += 3;
        } else {
            out.push_back(line[i]);
        }
    }
    return out;
}

// A newline at the very end adds no empty last line, so "a\nb" and "a\nb\n" both give two lines.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Without this, a source with CR LF line ends would never match "@end", and its lines
        // would go out ending in CR CR LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mktutorial SOURCE_DIR OUT.QWK\n");
        return 2;
    }
    const std::string src = argv[1];
    std::string control, messages;
    if (!readFile(src + "/control.txt", control) || !readFile(src + "/messages.txt", messages)) {
        std::fprintf(stderr, "mktutorial: cannot read the sources in %s\n", src.c_str());
        return 1;
    }
    std::string controlDat;
    for (const std::string& l : splitLines(control)) controlDat += l + "\r\n";

    std::string messagesDat = packet::titleBlock("Produced by mktutorial for Quorvale");
    packet::OutgoingMessage m;
    bool inBody = false;
    int number = 1;
    for (const std::string& line : splitLines(messages)) {
        if (!inBody && line.empty()) continue;
        if (line == "@end") {
            m.number = std::to_string(number++);
            messagesDat += packet::encodeMessage(m);
            m = packet::OutgoingMessage{};
            inBody = false;
            continue;
        }
        if (!inBody && line.size() > 1 && line[0] == '@') {
            const std::size_t space = line.find(' ');
            const std::string key = line.substr(1, space - 1);
            const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
            if (key == "conference")
                m.conference = std::stoi(value);
            else if (key == "from")
                m.from = value;
            else if (key == "to")
                m.to = value;
            else if (key == "subject")
                m.subject = value;
            else if (key == "date")
                m.date = value;
            else if (key == "time")
                m.time = value;
            else if (key == "status")
                m.status = value.empty() ? ' ' : value[0];
            else if (key == "reference")
                m.reference = value;
            continue;
        }
        inBody = true;
        m.lines.push_back(unescape(line));
    }
    std::vector<std::pair<std::string, std::string>> entries{{"CONTROL.DAT", controlDat},
                                                             {"MESSAGES.DAT", messagesDat}};
    std::vector<std::filesystem::path> texts;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(src + "/files", ec)) {
        if (e.is_regular_file()) texts.push_back(e.path());
    }
    std::sort(texts.begin(), texts.end());
    for (const auto& path : texts) {
        std::string text;
        if (!readFile(path.string(), text)) {
            std::fprintf(stderr, "mktutorial: cannot read %s\n", path.c_str());
            return 1;
        }
        std::string packed;
        for (const std::string& l : splitLines(text)) packed += unescape(l) + "\r\n";
        entries.emplace_back(path.filename().string(), packed);
    }
    std::int64_t date = 0;
    if (!entryDate(date)) {
        std::fprintf(stderr, "mktutorial: SOURCE_DATE_EPOCH is not a number of seconds\n");
        return 1;
    }
    // ZIP's other date field is in local time.
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    std::string error;
    if (!tools::writeZip(argv[2], entries, error, date)) {
        std::fprintf(stderr, "mktutorial: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
