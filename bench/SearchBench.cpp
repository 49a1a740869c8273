// SPDX-License-Identifier: GPL-3.0-or-later
// The search: a body search over a packet of 1,000,000 messages beside a plain memory scan of
// the same bytes on as many threads, and beside GNU grep -F -i over its message file, as does
// `qvtool search --body` (a process that opens the file as the window does, the scan included),
// with and without a HEADERS.DAT; every source (the packet and ten folders of 10,000)
// beside the packet alone; the header rows over the message list; and the results dialog
// opened on 100,000 hits in the Qt backend, offscreen, beside it opened on none.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QListView>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "app/RunState.h"
#include "bench/BenchData.h"
#include "bench/BenchProcess.h"
#include "bench/Timing.h"
#include "packet/ControlFile.h"
#include "packet/Scanner.h"
#include "platform/DiskFiles.h"
#include "platform/qt/OemFont.h"
#include "platform/qt/QtUi.h"
#include "search/Search.h"

namespace fs = std::filesystem;

namespace {

using bench::Clock;
using bench::leastOf;
using bench::msSince;

// The run state of a main window, with list models of its own.
struct Window {
    platform::ListModel sources{true}, conferences{true}, messages{true}, confDescriptions{true},
        confNumbers{true}, firstMessages{true}, offsets{true}, names{true}, subjects{true}, personal{true},
        dictionary{true};
    app::RunState run{packet::ListModels{sources, conferences, messages, confDescriptions, confNumbers,
                                         firstMessages, offsets, names, subjects, personal, dictionary}};

    // The inbox of `work`, scanned, in a home with folders.
    Window(platform::Files& files, const fs::path& home, const fs::path& work) {
        run.paths.setHome(home.string());
        run.paths.set(settings::Paths::kWork, work.string());
        run.place.source = packet::SourceKind::Inbox;
        run.place.currentFile = "MESSAGES.DAT";
        std::string why;
        packet::applyControlData(*packet::parseControlFile(bench::controlFile(), why), run.info, run.lists);
        auto in = files.openRead((work / "MESSAGES.DAT").string(), why);
        packet::scanInto(run.lists, run.place, std::move(in), "JOHN DOE", {});
    }
};

// The floor: the same bytes read by as many threads in parts of the same size, each part
// looked through with memchr (for a byte the file seldom holds, each found one counted).
double memoryScan(const std::string& path, unsigned threads, std::int64_t& bytes) {
    const std::int64_t size = static_cast<std::int64_t>(fs::file_size(path));
    constexpr std::int64_t kPart = 4 << 20;
    std::atomic<std::int64_t> next{0};
    std::atomic<std::int64_t> seen{0};
    std::atomic<std::int64_t> letters{0};
    const auto start = Clock::now();
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            const int fd = ::open(path.c_str(), O_RDONLY);
            std::vector<char> buffer(static_cast<std::size_t>(kPart));
            for (std::int64_t at; (at = next.fetch_add(kPart)) < size;) {
                const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), at);
                if (got <= 0) break;
                const char* end = buffer.data() + got;
                for (const char* p = buffer.data(); (p = static_cast<const char*>(std::memchr(
                                                         p, '\xFF', static_cast<std::size_t>(end - p))));
                     ++p) {
                    ++letters;
                }
                seen += got;
            }
            ::close(fd);
        });
    }
    for (std::thread& t : pool) t.join();
    const double ms = msSince(start);
    bytes = seen + (letters < 0 ? 1 : 0);
    return ms;
}

void line(const char* what, double ms, const char* peerName, double peer, std::int64_t messages) {
    std::printf("%-46s %8.1f ms %12.0f msg/s   | %-26s %8.1f ms %12.0f msg/s\n", what, ms,
                static_cast<double>(messages) / ms * 1000, peerName, peer,
                static_cast<double>(messages) / peer * 1000);
}

void verdict(const char* what, double figure, double target) {
    std::printf("  %-44s %8.1f ms   target %6.1f ms   %s\n", what, figure, target,
                figure <= target ? "PASS" : "FAIL");
}

// A figure beside its peer, in pairs measured together, which of the two first alternating; the
// medians of each and of the pairs' ratios.
struct Paired {
    double figure = 0, peer = 0, ratio = 0;
};
template <typename Figure, typename Peer>
Paired paired(int pairs, Figure&& figure, Peer&& peer) {
    std::vector<double> figures, peers, ratios;
    for (int i = 0; i < pairs; ++i) {
        if (i % 2 == 0) {
            figures.push_back(figure());
            peers.push_back(peer());
        } else {
            peers.push_back(peer());
            figures.push_back(figure());
        }
        ratios.push_back(figures.back() / peers.back());
    }
    return {bench::median(figures), bench::median(peers), bench::median(ratios)};
}

// A program's run in ms; the benchmark ends when it fails.
double runMs(const std::vector<std::string>& args) {
    const double seconds = bench::timed(args, true);
    if (seconds < 0) {
        std::fprintf(stderr, "search_bench: %s could not be run\n", args.front().c_str());
        std::exit(1);
    }
    return seconds * 1000;
}

struct NoOpener final : search::HitOpener {
    bool open(const search::Source&, const search::Hit&) override { return false; }
};

// The results dialog from its opening until it is painted with its list, in ms.
double openResults(platform::qt::QtUi& ui, Window& w, platform::Files& files, int& listed) {
    NoOpener opener;
    search::ResultsDialog dialog(ui, w.run.forSearch(), files, opener);
    double ms = 0;
    const auto start = Clock::now();
    QTimer::singleShot(0, [&] {
        QWidget* shown = QApplication::activeModalWidget();
        if (!shown) std::abort();
        shown->repaint();
        for (QListView* view : shown->findChildren<QListView*>()) {
            view->repaint();
            listed = view->model()->rowCount();
        }
        ms = msSince(start);
        dialog.end(platform::Dialog::kCancel);
        qobject_cast<QDialog*>(shown)->done(platform::Dialog::kCancel);
    });
    ui.execute(dialog);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    platform::qt::OemFont::load(nullptr);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());

    const fs::path home = fs::temp_directory_path() / ("quorvale-search-bench-" + std::to_string(::getpid()));
    const fs::path work = home / "WORK";
    fs::create_directories(work);
    const std::string packet = bench::messageFile(1000000);
    fs::create_symlink(packet, work / "MESSAGES.DAT");
    const std::string folder = bench::messageFile(10000);
    for (int i = 0; i < 10; ++i) fs::create_symlink(folder, home / ("Folder" + std::to_string(i) + ".db"));

    platform::DiskFiles files;
    Window w(files, home, work);
    const std::int64_t n = w.run.lists.index.size();
    std::printf("A packet of %lld messages (%.0f MB), %u cores\n", static_cast<long long>(n),
                static_cast<double>(fs::file_size(packet)) / 1e6, cores);

    std::int64_t bytes = 0;
    const double floor = leastOf(5, [&] { return memoryScan(packet, cores, bytes); });
    if (bytes != static_cast<std::int64_t>(fs::file_size(packet))) return 1;

    search::Query q;
    q.body = "quick brown fox";  // in no message: every body is read to its end
    const auto bodySearch = [&](bool every) {
        q.everySource = every;
        return leastOf(5, [&] {
            const auto start = Clock::now();
            const search::Found f = search::find(w.run.forSearch(), files, q).found;
            const double ms = msSince(start);
            if (!f.hits.empty() || !f.error.empty()) std::abort();
            return ms;
        });
    };
    const double body = bodySearch(false);
    const double every = bodySearch(true);
    line("body search, the packet", body, "memory scan, same bytes", floor, n);
    line("body search, every source (+10 x 10,000)", every, "the packet alone", body, n + 100000);

    // GNU grep over the same bytes, a process of its own, beside the search of the packet listed
    // and beside qvtool's search, which opens the file first; with a HEADERS.DAT beside it too.
    const std::string grep = "/usr/bin/grep";
    const std::string qvtool = fs::canonical("/proc/self/exe").parent_path().string() + "/qvtool";
    const fs::path withHeaders = home / "WORKH";
    fs::create_directories(withHeaders);
    fs::create_symlink(packet, withHeaders / "MESSAGES.DAT");
    fs::create_symlink(bench::headersDatFile(1000000), withHeaders / "HEADERS.DAT");
    const auto grepMs = [&] { return runMs({grep, "-F", "-i", "-c", q.body, packet}); };
    const auto qvtoolMs = [&](const fs::path& dir) {
        return runMs({qvtool, "search", (dir / "MESSAGES.DAT").string(), "--body", q.body});
    };
    q.everySource = false;
    grepMs();  // the file in the page cache for both
    qvtoolMs(withHeaders);
    constexpr int kPairs = 9;
    const Paired windowGrep = paired(
        kPairs,
        [&] {
            const auto start = Clock::now();
            search::find(w.run.forSearch(), files, q);
            return msSince(start);
        },
        grepMs);
    const Paired toolGrep = paired(
        kPairs, [&] { return qvtoolMs(work); }, grepMs);
    const Paired headersGrep = paired(
        kPairs, [&] { return qvtoolMs(withHeaders); }, grepMs);
    line("body search, the packet listed", windowGrep.figure, "grep -F -i, same bytes", windowGrep.peer, n);
    line("qvtool search --body, the packet", toolGrep.figure, "grep -F -i, same bytes", toolGrep.peer, n);
    line("qvtool search --body, with HEADERS.DAT", headersGrep.figure, "grep -F -i, same bytes",
         headersGrep.peer, n);

    // A text whose first two letters stand everywhere: each place must be looked at.
    q.body = "wwwwwwwwwx";
    q.everySource = false;
    const double worst = leastOf(3, [&] {
        const auto start = Clock::now();
        search::find(w.run.forSearch(), files, q);
        return msSince(start);
    });
    line("body search, a text begun on every byte", worst, "memory scan, same bytes", floor, n);

    search::Query header;
    header.from = "USER1234 NAME";
    header.to = "USER4321 NAME";
    header.subject = "Subject 777 ";
    std::size_t found = 0;
    const double lines = leastOf(5, [&] {
        const auto start = Clock::now();
        found = search::find(w.run.forSearch(), files, header).found.hits.size();
        return msSince(start);
    });
    line("From, To and Subject over the message list", lines, "memory scan, same bytes", floor, n);

    // The results dialog on 100,000 hits: a packet of 100,000 that all match.
    const fs::path work100 = home / "WORK100";
    fs::create_directories(work100);
    fs::create_symlink(bench::messageFile(100000), work100 / "MESSAGES.DAT");
    Window many(files, home, work100);
    platform::qt::QtUi ui;
    many.run.query.from = "USER";
    int listed = 0;
    const double results = leastOf(5, [&] { return openResults(ui, many, files, listed); });
    if (listed != 100000) {
        std::printf("the results list %d lines, not 100000: FAIL\n", listed);
        return 1;
    }
    many.run.query.from = "NOBODY AT ALL";
    int none = -1;
    const double empty = leastOf(5, [&] { return openResults(ui, many, files, none); });
    std::printf("%-46s %8.1f ms   | %-26s %8.1f ms\n", "results dialog, 100,000 hits, shown", results,
                "the same with no hit", empty);

    std::printf("\n");
    verdict("body search over 1,000,000 messages", body, 300.0);
    const auto ratioVerdict = [](const char* what, double ratio, double target) {
        std::printf("  %-44s %8.2f      target %6.2f      %s\n", what, ratio, target,
                    ratio <= target ? "PASS" : "FAIL");
    };
    ratioVerdict("body search / grep (median of pairs)", windowGrep.ratio, 1.0);
    ratioVerdict("qvtool search / grep", toolGrep.ratio, 1.0);
    ratioVerdict("qvtool search with HEADERS.DAT / grep", headersGrep.ratio, 1.2);
    verdict("every source, more than the packet alone", every - body, 100.0);
    verdict("results list of 100,000 hits opens", results, 50.0);
    fs::remove_all(home);
    return 0;
}
