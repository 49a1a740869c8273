// SPDX-License-Identifier: GPL-3.0-or-later
// The tagline manager opened on a file of 100,000 lines in the Qt backend, offscreen, and
// Guess Best Match on the same file; each beside the bare reading of the file.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bench/Timing.h"
#include "platform/DiskFiles.h"
#include "platform/qt/OemFont.h"
#include "platform/qt/QtUi.h"
#include "platform/qt/QtWidgets.h"
#include "platform/test/RecordingServices.h"
#include "taglines/TaglineManager.h"

namespace {

using bench::Clock;
using bench::medianOf;
using bench::msSince;

// Answers with conference 0 and, on each call, a copy of `message`, which main() fills before the
// store is built.
struct Shown final : taglines::TaglineHost {
    int shownConference() override { return 0; }
    taglines::ShownMessage shownMessage() override { return message; }
    taglines::ShownMessage message;
};

// The floor is printed for comparison only and has no part in the verdict: PASS needs ms at or
// below the target, so exactly 100.0 against 100.0 passes.
void report(const char* what, double ms, double floor, double target) {
    std::printf("%-44s %8.2f ms   (reading the file alone %6.2f ms; target %5.1f ms)  %s\n", what, ms, floor,
                target, ms <= target ? "PASS" : "FAIL");
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when constructed. The last
    // argument 0 leaves a value already set in the environment in force.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    platform::qt::OemFont::load(nullptr);

    const std::filesystem::path home = std::filesystem::temp_directory_path() / "quorvale-tagline-bench";
    std::filesystem::create_directories(home);
    {
        // Binary mode keeps the written "\r\n" as it is; the enclosing block closes the stream, so
        // the file is complete on disk before it is read.
        std::ofstream out(home / "qv.tag", std::ios::binary);
        const char* words[] = {"modem", "coffee",   "sysop",    "packet",
                               "reply", "midnight", "keyboard", "carrier"};
        for (int i = 0; i < 100000; ++i) {
            // The three words repeat every 512 lines, but i keeps each line distinct. For i = 100
            // the indices are 4, 12 % 8 = 4 and 1: "Tagline 100: the reply and the reply of coffee
            // number 700".
            out << "Tagline " << i << ": the " << words[i % 8] << " and the " << words[(i / 8) % 8] << " of "
                << words[(i / 64) % 8] << " number " << i * 7 << "\r\n";
        }
    }
    platform::DiskFiles files(home.string());
    platform::qt::QtUi ui;
    platform::test::RecordingSound sound;
    platform::test::RecordingLauncher launcher;
    platform::test::RecordingSpooler spooler;
    platform::test::RecordingHelp help;
    platform::CuePlayer cues(sound, files);
    const platform::Services services{ui, files, sound, launcher, spooler, help};
    taglines::TaglineState state;
    Shown shown;
    for (int i = 0; i < 150; ++i)
        shown.message.body += "Line " + std::to_string(i) + " of a long message about modems at midnight\r\n";
    // Subject and body share words with the generated taglines (coffee, sysop, midnight), so the
    // matching has something to find.
    shown.message.subject = "Coffee for the sysop";
    taglines::TaglineStore store(ui, files, state, shown);
    store.reset(home.string(), 1);

    const double floor = medianOf(5, [&] {
        const auto start = Clock::now();
        const auto lines = store.loadLines();
        // Taken before the count check and before `lines` is destroyed, so neither is in the
        // floor.
        const double ms = msSince(start);
        if (lines.size() != 100000) std::abort();
        return ms;
    });

    int listed = 0;
    const double open = medianOf(5, [&] {
        taglines::TaglineManager manager(store, services, cues);
        double ms = 0;
        const auto start = Clock::now();
        // Queued before execute(), which blocks while the dialog is up; the callback runs once the
        // event loop turns, when the dialog is the active modal widget.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog) std::abort();
            // repaint() paints at once, where update() would only post a request that could fall
            // after the clock stops.
            dialog->repaint();
            // The drop-down opened too: all of its entries are there to scroll to.
            for (QWidget* w : dialog->findChildren<QWidget*>()) {
                auto* drop = dynamic_cast<platform::qt::DropList*>(w);
                if (!drop) continue;
                drop->showPopup();
                listed = drop->popupView()->model()->rowCount();
                drop->hidePopup();
            }
            // Read before the dialog is closed, so that closing it is not counted.
            ms = msSince(start);
            manager.end(platform::Dialog::kCancel);
            qobject_cast<QDialog*>(dialog)->done(platform::Dialog::kCancel);
        });
        ui.execute(manager);
        return ms;
    });
    // `listed` starts at 0, so finding no drop-down at all fails here too.
    if (listed != 100000) {
        std::printf("the drop-down lists %d entries, not 100000: FAIL\n", listed);
        return 1;
    }

    // Set only after the manager runs, which therefore used the default mode.
    state.options.mode = taglines::SelectionMode::GuessBestMatch;
    const double match = medianOf(9, [&] {
        const auto start = Clock::now();
        store.applySelectionMode();
        return msSince(start);
    });

    std::printf("A tagline file of 100,000 lines, %s\n", state.current.c_str());
    report("manager open, painted, drop-down shown", open, floor, 100.0);
    report("Guess Best Match, 150-line message", match, floor, 20.0);
    std::filesystem::remove_all(home);
    return 0;
}
