// SPDX-License-Identifier: GPL-3.0-or-later
// Packets of today's boards, each figure beside its peer measured in the same run (medians):
//  - opening 100,000 messages with a HEADERS.DAT section for each (reading it included)
//    beside the scan of the same messages without it, in pairs; target at most 1.2 times;
//  - laying out an ANSI message of 150 blocks for the colour view (lines, the terminal, the
//    painting) on the recording canvas, target under 1 ms, and the same painted by Qt.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchData.h"
#include "bench/Timing.h"
#include "packet/AnsiScreen.h"
#include "packet/BlockStream.h"
#include "packet/ControlFile.h"
#include "packet/HeaderRecord.h"
#include "packet/Intake.h"
#include "packet/MessageBody.h"
#include "packet/MessageText.h"
#include "packet/MessageWalk.h"
#include "packet/Scanner.h"
#include "platform/DiskFiles.h"
#include "platform/qt/OemFont.h"
#include "platform/qt/QtCanvas.h"
#include "platform/test/RecordingCanvas.h"
#include "reader/MessageView.h"

namespace {

constexpr std::int64_t kMessages = 100000;
// Pairs of opens, with and without HEADERS.DAT: the open with it works on more threads than the
// scan without it, so that what else the machine runs weighs more on it; many pairs keep the
// median of their ratios where it is from one run to the next.
constexpr int kPairs = 61;

double secondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The time the process's threads have spent on a core, in seconds.
double processSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double medianOf(int runs, const std::function<void()>& work) {
    return bench::medianOf(runs, [&work] { return secondsOf(work); });
}

// A directory holding the message file as MESSAGES.DAT, with or without a HEADERS.DAT that has
// a section for every message, as a board writes it.
std::string packetDir(bool withHeaders) {
    const std::string dir = bench::dataDir() + (withHeaders ? "/today-headers-2" : "/today-plain");
    std::filesystem::create_directories(dir);
    const std::string messages = dir + "/MESSAGES.DAT";
    if (!std::filesystem::exists(messages))
        std::filesystem::copy_file(bench::messageFile(kMessages), messages);
    const std::string headers = dir + "/HEADERS.DAT";
    if (!withHeaders || std::filesystem::exists(headers)) return dir;
    std::ofstream out(headers + ".part", std::ios::binary);
    bench::writeHeadersDat(messages, out);
    out.close();
    std::filesystem::rename(headers + ".part", headers);
    return dir;
}

// What opening the packet does for its message file: what lies beside it, then the scan.
std::int64_t openPacket(const std::string& dir, const std::string& control) {
    platform::DiskFiles files;
    packet::StandaloneLists own;
    packet::Place state;
    packet::PacketInfo info;
    std::string why;
    packet::applyControlData(*packet::parseControlFile(control, why), info, own.lists);
    const std::shared_ptr<platform::InFile> in = files.openRead(dir + "/MESSAGES.DAT", why);
    packet::HeadersDat headers;
    packet::ScanExtras extras;
    if (!packet::besideTheFile(files, dir, true, in->size(), dir + "/MESSAGES.DAT", headers, extras, why)) {
        std::fprintf(stderr, "todays_packets_bench: %s\n", why.c_str());
        std::exit(1);
    }
    const auto r = packet::scanInto(
        own.lists, state, in, "JOHN DOE", [](int) {}, extras);
    packet::countPersonalMail(own.lists, state);
    return r.messages;
}

// ANSI art of 150 body blocks: colour on every line, and the cursor moved about.
std::string ansiBody() {
    std::string body;
    for (int line = 0; body.size() < 150 * 128 - 200; ++line) {
        body += "\x1B[" + std::to_string(line % 24 + 1) + ";" + std::to_string(line % 40 + 1) + "H";
        for (int run = 0; run < 6; ++run) {
            body += "\x1B[" + std::to_string(run % 2) + ";" + std::to_string(30 + (line + run) % 8) + ";" +
                    std::to_string(40 + run % 8) + "m\xDB\xB2\xB1\xB0 art";
        }
        body += "@X1Fpc\x1B[0m\xE3";
    }
    body.resize(150 * 128, ' ');
    return body;
}

// From the body to the colour view's painting, as showing the message does it.
void layOut(const std::string& body, platform::Canvas& canvas, const platform::ColourSettings& colours) {
    const platform::Encoding e = platform::Encoding::Cp437;
    const std::vector<std::string> lines = packet::visibleLines(packet::splitBody(body, e).lines, e, false);
    packet::AnsiScreen screen(e, colours.message, colours.background);
    for (const std::string& l : lines) screen.line(l);
    reader::view::paintArt(canvas, screen, 0, colours);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string control = bench::controlFile();
    const std::string plain = packetDir(false);
    const std::string withHeaders = packetDir(true);
    openPacket(plain, control);  // the files in the page cache for both
    openPacket(withHeaders, control);
    // Taken in turns, each pair measured together, so that what else a shared machine does
    // weighs on both alike: the ratio is the median of the pairs'. Which one comes first
    // alternates, so that neither always finds the caches as the other left them.
    std::vector<double> withoutRuns, withRuns, ratios, coreRatios;
    double withCore = 0;
    double withoutCore = 0;
    for (int i = 0; i < kPairs; ++i) {
        const auto plainOpen = [&] {
            const double core = processSeconds();
            withoutRuns.push_back(secondsOf([&] { openPacket(plain, control); }));
            withoutCore = processSeconds() - core;
        };
        const auto headersOpen = [&] {
            const double core = processSeconds();
            withRuns.push_back(secondsOf([&] { openPacket(withHeaders, control); }));
            withCore = processSeconds() - core;
        };
        if (i % 2 == 0) {
            plainOpen();
            headersOpen();
        } else {
            headersOpen();
            plainOpen();
        }
        ratios.push_back(withRuns.back() / withoutRuns.back());
        coreRatios.push_back(withCore / withoutCore);
    }
    const double without = bench::median(withoutRuns);
    const double with = bench::median(withRuns);
    const double ratio = bench::median(ratios);
    std::printf("open %lld messages with HEADERS.DAT  %8.1f ms\n", static_cast<long long>(kMessages),
                with * 1e3);
    std::printf("scan of the same without it         %8.1f ms\n", without * 1e3);
    std::printf("ratio (median of %d pairs)          %8.2f   (target <= 1.20)  %s\n", kPairs, ratio,
                ratio <= 1.2 ? "PASS" : "FAIL");
    std::printf("time on the cores, ratio            %8.2f   (for comparison: the work of all the threads)\n",
                bench::median(coreRatios));

    const std::string body = ansiBody();
    platform::ColourSettings colours;
    platform::test::RecordingCanvas recording;
    const double recorded = medianOf(201, [&] {
        recording.clear();
        layOut(body, recording, colours);
    });
    std::printf("ANSI layout of 150 blocks, recording canvas %7.3f ms (target < 1 ms)  %s\n", recorded * 1e3,
                recorded < 1e-3 ? "PASS" : "FAIL");

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString why;
    if (!platform::qt::OemFont::load(&why)) {
        std::fprintf(stderr, "todays_packets_bench: %s\n", why.toLocal8Bit().constData());
        return 1;
    }
    platform::qt::QtCanvas qt(nullptr, QSize(640, 480), QColor(0, 0, 0));
    const double painted = medianOf(51, [&] { layOut(body, qt, colours); });
    std::printf("the same painted by Qt                     %7.3f ms (for comparison)\n", painted * 1e3);
    return ratio <= 1.2 && recorded < 1e-3 ? 0 : 1;
}
