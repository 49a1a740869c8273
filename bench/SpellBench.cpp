// SPDX-License-Identifier: GPL-3.0-or-later
// The word list read at start-up, and the word walk over a long message with the system's
// dictionary loaded; each beside its floor measured in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/RunState.h"
#include "bench/Timing.h"
#include "platform/DiskFiles.h"
#include "platform/test/RecordingServices.h"
#include "platform/test/ScriptedHost.h"
#include "platform/test/ScriptedUi.h"
#include "reader/Reader.h"
#include "reader/WordWalk.h"
#include "resources/templates/Spelling.h"
#include "spelling/Speller.h"
#include "spelling/Words.h"

namespace {

using bench::Clock;
using bench::medianOf;
using bench::msSince;

// Ends every dialog at once, before its set-up, as Skip does, so that the walk goes on: the
// dictionary's suggestions and the user's time are not what is measured.
class ClosingUi final : public platform::Ui {
  public:
    int messageBox(std::string_view, std::string_view, platform::Buttons) override { return 1; }
    int execute(platform::Dialog& dialog) override {
        ++dialogs;
        dialog.clicked(resources::kSpellSkip);
        return platform::Dialog::kCancel;
    }
    bool waitBox(std::string_view, std::string_view, const std::function<bool()>&) override { return true; }
    platform::Clipboard& clipboard() override { return m_clipboard; }
    int dialogs = 0;

  private:
    platform::test::MemoryClipboard m_clipboard;
};

void report(const char* what, double ms, const char* floorName, double floor, double target) {
    std::printf("%-46s %8.2f ms   (%s %6.2f ms; target %5.1f ms)  %s\n", what, ms, floorName, floor, target,
                ms <= target ? "PASS" : "FAIL");
}

}  // namespace

int main() {
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "quorvale-spell-bench";
    std::filesystem::create_directories(home / "empty");
    {
        std::ofstream out(home / "qv.spl", std::ios::binary);
        for (int i = 0; i < 100000; ++i) out << "word" << i << "x\r\n";
        std::ofstream(home / "empty" / "qv.spl", std::ios::binary);
    }
    ClosingUi ui;
    platform::test::RecordingSound sound;
    platform::test::RecordingLauncher launcher;
    platform::test::RecordingSpooler spooler;
    platform::test::RecordingHelp help;
    spelling::SystemDictionarySource dictionaries("en_US.UTF-8");

    // Start-up: the check and the loading of 100,000 words, beside an empty word list.
    const auto startUp = [&](const std::filesystem::path& dir) {
        return medianOf(5, [&] {
            platform::DiskFiles files(dir.string());
            packet::StandaloneLists own;
            app::RunState run(own.lists);
            run.paths.setHome(dir.string());
            spelling::Speller speller(run.spelling, run.lists.dictionary, run.paths, ui, files, dictionaries);
            const auto start = Clock::now();
            speller.checkWordList();
            return msSince(start);
        });
    };
    const double empty = startUp(home / "empty");
    const double full = startUp(home);

    // The walk over 150 lines of 79 characters, a misspelt word in every third line.
    platform::DiskFiles files(home.string());
    packet::StandaloneLists own;
    app::RunState run(own.lists);
    run.paths.setHome(home.string());
    platform::test::ScriptedHost host;
    const platform::Services services{ui, files, sound, launcher, spooler, help};
    platform::CuePlayer cues(sound, files);
    packet::QuietScan scan(run.source(), services.files);
    reader::Reader reader(run.forReader(), services, cues, host, scan);
    spelling::Speller speller(run.spelling, run.lists.dictionary, run.paths, ui, files, dictionaries);
    reader::WordWalk walk(run.forReader(), services, host, speller, reader);
    run.reader.colourView = true;
    std::string text;
    for (int i = 0; i < 150; ++i) {
        std::string line = i % 3
                               ? "The quick brown fox jumps over the lazy dog, and then it runs home again to"
                               : "A mesage with a wrod or two that the dictionary does not know at all, alas";
        line.resize(79, ' ');
        text += line + "\r\n";
    }
    host.editArea().insert(text);
    speller.knows("loaded", platform::Encoding::Cp437);  // the dictionary is loaded before the clock starts
    const double walked = medianOf(5, [&] {
        ui.dialogs = 0;
        const auto start = Clock::now();
        walk.run();
        return msSince(start);
    });
    const int unknown = ui.dialogs;
    // The floor: finding the words of the same lines, without looking them up or framing them.
    const double words = medianOf(5, [&] {
        const auto start = Clock::now();
        std::size_t n = 0;
        for (int i = 0; i < host.editArea().lineCount(); ++i) {
            const std::string line = host.editArea().line(i);
            spelling::forEachWord(line, platform::Encoding::Cp437, [&n](std::size_t, std::size_t) { ++n; });
        }
        if (n == 0) std::printf("no words\n");
        return msSince(start);
    });

    std::printf("Spelling: a word list of 100,000 words; a message of 150 lines (%d unknown words found)\n",
                unknown);
    report("start-up word list, added to an empty one", full - empty, "empty list", empty, 50.0);
    report("word walk, dictionary loaded", walked, "finding the words alone", words, 20.0);
    std::filesystem::remove_all(home);
    return unknown == 100 ? 0 : 1;
}
