// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and showing one message of 151 blocks from a file of 100,000, and painting the
// colour view: at message 1 and at message 99,999, in the all and the personal view.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "app/RunState.h"
#include "packet/ControlFile.h"
#include "packet/HeaderRecord.h"
#include "packet/MessageWriter.h"
#include "packet/Scanner.h"
#include "platform/DiskFiles.h"
#include "platform/TextEditBuffer.h"
#include "platform/test/RecordingServices.h"
#include "platform/test/ScriptedUi.h"
#include "reader/MessageView.h"
#include "reader/Reader.h"

namespace {

// Takes each drawing call and drops it, so a paint is charged for working out what to draw and not
// for pixels.
class NullCanvas final : public platform::Canvas {
  public:
    void fillRect(const platform::Rect&, platform::Rgb) override {}
    void rectangle(const platform::Rect&, platform::Rgb, platform::Rgb, int) override {}
    void line(platform::Point, platform::Point, platform::Rgb, int) override {}
    void text(platform::Point, std::string_view bytes, platform::Rgb, std::optional<platform::Rgb>,
              platform::Encoding) override {
        // Marks the text as used, so that the compiler cannot treat the bytes handed in as
        // unneeded.
        benchmark::DoNotOptimize(bytes.data());
    }
};

// A window with the message area as a text buffer and drawing that goes nowhere: the
// program's own work, without the screen's.
class BenchHost final : public platform::WindowHost {
  public:
    void create(platform::WindowEvents&, const std::vector<platform::Control*>&, platform::Rgb) override {}
    platform::Size screenSize() const override { return {1024, 768}; }
    void setGeometry(int, int, int, int) override {}
    platform::Size outerSize() const override { return {640, 480}; }
    void setTitle(const std::string&) override {}
    void show() override {}
    platform::Canvas& canvas() override { return m_canvas; }
    void invalidate() override {}
    platform::EditArea& editArea() override { return m_area; }
    void destroy() override {}
    // What the message base tells after an import has nothing to change here.
    void post(std::function<void()>) override {}

  private:
    NullCanvas m_canvas;
    platform::TextEditBuffer m_area;
};

constexpr int kMessages = 100000;

// Writes the message file once and reuses it in later runs. A file under the final name is taken
// as complete, so a change to the messages made here shows only after the old file is deleted.
std::string workDir() {
    const std::string dir = (std::filesystem::temp_directory_path() / "quorvale-bench" / "reader").string();
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/MESSAGES.DAT";
    if (std::filesystem::exists(file)) return dir;
    std::ofstream out(file + ".part", std::ios::binary);
    out << packet::titleBlock("Reader benchmark");
    for (int i = 0; i < kMessages; ++i) {
        packet::OutgoingMessage m;
        m.from = "SENDER " + std::to_string(i % 500);
        // Even numbers go to JOHN DOE, the user named in the control data below, so 50,000 of the
        // 100,000 messages are personal.
        m.to = i % 2 ? "ALL" : "JOHN DOE";
        m.subject = "Subject " + std::to_string(i);
        m.conference = i % 50;
        // These are messages 1 and 99,999 counted from one. Both indexes, 0 and 99,998, are even,
        // so both big messages also stand in the personal view.
        const bool big = i == 0 || i == kMessages - 2;
        // 150 body blocks: 19,200 bytes of 79-character lines with a quote every few.
        const int lines = big ? 19200 / 80 - 1 : 2;
        for (int k = 0; k < lines; ++k)
            m.lines.push_back(k % 5 ? std::string(79, 'm') : "JD> " + std::string(75, 'q'));
        out << packet::encodeMessage(m);
    }
    // Closed first so that all buffered bytes are written before the file takes its final name. A
    // run stopped earlier leaves just the .part file, which the next run writes afresh.
    out.close();
    std::filesystem::rename(file + ".part", file);
    return dir;
}

struct World {
    platform::test::ScriptedUi ui;
    platform::DiskFiles files;
    platform::test::RecordingSound sound;
    platform::test::RecordingLauncher launcher;
    platform::test::RecordingSpooler spooler;
    platform::test::RecordingHelp help;
    platform::CuePlayer cues{sound, files};
    BenchHost host;
    packet::StandaloneLists own;
    app::RunState run{own.lists};
    packet::Place& state = run.place;
    packet::QuietScan scan{run.source(), files};
    reader::Reader reader{run.forReader(), {ui, files, sound, launcher, spooler, help}, cues, host, scan};

    World() {
        const std::string dir = workDir();
        run.paths.setHome(dir);
        run.paths.set(settings::Paths::kWork, dir);
        std::string control = "B\r\nC\r\nP\r\nS\r\n1,BENCH\r\nD\r\nJOHN DOE\r\n\r\n0\r\n0\r\n49\r\n";
        for (int c = 0; c < 50; ++c)
            control += std::to_string(c) + "\r\nConference " + std::to_string(c) + "\r\n";
        std::string why;
        // Into the lists the reader reads: the run's, on the list models of `own`.
        packet::applyControlData(*packet::parseControlFile(control, why), run.info, run.lists);
        auto in = files.openRead(dir + "/MESSAGES.DAT", why);
        packet::scanInto(run.lists, state, std::move(in), run.info.userName(), {});
        packet::countPersonalMail(run.lists, state);
        run.reader.colourView = true;
    }
};

// Built at the first call, so writing the file and scanning it happen before a timing loop starts.
// Both benchmarks share the one object, and each therefore chooses its view and message anew.
World& world() {
    static World w;
    return w;
}

// Arg 0: message 1 or 99,999; arg 1: the all view (0) or the personal view (1).
void BM_LoadAndShow(benchmark::State& s) {
    World& w = world();
    // Positions count from 0. For argument 99999 the all view gets 99,999 - 1 = 99,998 and the
    // personal view 50,000 - 1 = 49,999, which are the same message, as every second one is
    // personal.
    const bool personal = s.range(1) != 0;
    // The big messages, 1 and 99,999, are both personal: entries 1 and 50,000 of that list.
    w.state.switchView(personal,
                       s.range(0) == 1 ? 0 : (personal ? w.state.personalCount() : kMessages - 1) - 1);
    for (auto _ : s) w.reader.loadCurrentMessage();
    // Read after the loop, from the message loaded last; it shows in the report how much text was
    // put in.
    s.counters["lines"] = static_cast<double>(w.host.editArea().lineCount());
}

void BM_PaintColourView(benchmark::State& s) {
    World& w = world();
    w.state.switchView(false);
    // Loaded once outside the loop, so that the painting alone is timed.
    w.reader.loadCurrentMessage();
    for (auto _ : s) w.reader.paint();
}

}  // namespace

BENCHMARK(BM_LoadAndShow)
    ->Args({1, 0})
    ->Args({99999, 0})
    ->Args({1, 1})
    ->Args({99999, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintColourView)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
