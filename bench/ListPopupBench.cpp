// SPDX-License-Identifier: GPL-3.0-or-later
// The message list's drop-down opened on a million entries, offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <cstdlib>

#include "platform/ListModel.h"
#include "platform/qt/OemFont.h"
#include "platform/qt/QtEditArea.h"
#include "platform/qt/QtWidgets.h"
#include "platform/test/ScriptedUi.h"

namespace {

QApplication& app() {
    static QApplication* a = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        auto* made = new QApplication(argc, argv);
        platform::qt::OemFont::load(nullptr);
        return made;
    }();
    return *a;
}

void BM_OpenMessageListDropDown(benchmark::State& state) {
    app();
    platform::ListModel model(true);
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        model.insert(-1, "USER" + std::to_string(i % 5000) + " NAME > ALL  : Subject " + std::to_string(i));
    }
    model.setSelection(static_cast<int>(state.range(0) / 2));
    QWidget window;
    platform::qt::DropList list(model, false, 430, &window);
    list.setGeometry(313, 414, 323, 22);
    window.resize(640, 480);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        list.showPopup();
        QApplication::processEvents();
        benchmark::DoNotOptimize(list.popupView()->model()->rowCount());
        state.PauseTiming();
        list.hidePopup();
        model.insert(-1, "one more");  // the next opening sees a changed list
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// What the Qt message area costs on top of the reader's own work: a message of 150 body
// blocks put in line by line, as the reader shows it.
void BM_QtAreaShowsABigMessage(benchmark::State& state) {
    app();
    platform::test::MemoryClipboard clipboard;
    platform::qt::QtEditArea area(nullptr, clipboard);
    const std::string line(79, 'm');
    for (auto _ : state) {
        area.setVisible(false);
        area.clear();
        for (int i = 0; i < 238; ++i) {
            area.insert(line);
            area.insert("\r\n");
        }
        benchmark::DoNotOptimize(area.length());
    }
}

}  // namespace

BENCHMARK(BM_QtAreaShowsABigMessage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMessageListDropDown)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
