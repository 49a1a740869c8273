// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <new>

#include <algorithm>
#include <filesystem>

#include "app/Settings.h"
#include "packet/PacketFiles.h"
#include "platform/CuePlayer.h"
#include "platform/DiskFiles.h"
#include "resources/Ids.h"
#include "resources/templates/App.h"
#include "settings/SoundSettings.h"
#include "taglines/TaglineStore.h"
#include "tests/support/AppHarness.h"
#include "tests/support/PacketHome.h"

using platform::Dialog;
using platform::test::ScriptedUi;
using testing_support::AppHarness;
using testing_support::FatalExit;
namespace r = resources;

namespace {
// Pads a text with zero bytes to one 68-byte entry of qv.pth, so that it can be compared with a
// slice of the file: "abc" becomes 3 characters and 65 zeros. A text of 67 characters still ends
// in one zero; a longer one would have no terminator.
std::string entryBytes(const std::string& text) {
    std::string e = text;
    e.resize(68, '\0');
    return e;
}
}  // namespace

// With no qv.pth in the home, the run takes default paths. Three of the directories are made;
// BACKUPS and DATABASE exist as paths alone, and the defaults are not written to disk.
TEST(Settings, FirstStartMakesThePacketReplyAndWorkDirectoriesOnly) {
    AppHarness h;
    ASSERT_TRUE(h.start());
    EXPECT_TRUE(h.home.exists("QWK"));
    EXPECT_TRUE(h.home.exists("REP"));
    EXPECT_TRUE(h.home.exists("WORK"));
    EXPECT_FALSE(h.home.exists("BACKUPS"));
    EXPECT_FALSE(h.home.exists("DATABASE"));
    EXPECT_FALSE(h.home.exists("qv.pth"));
    // The index is the same everywhere: path i is control 601 + i in the SETUP dialog and starts
    // at byte i * 68 in qv.pth. Path 2, the work directory, is therefore control 603 and byte 136.
    // Changing the order here would break the saved files.
    const auto& p = h.window().run().paths;
    EXPECT_EQ(p.text(0), h.home / "QWK");
    EXPECT_EQ(p.text(1), h.home / "REP");
    EXPECT_EQ(p.text(2), h.home / "WORK");
    EXPECT_EQ(p.text(3), h.home / "BACKUPS");
    EXPECT_EQ(p.text(4), h.home / "DATABASE");
    EXPECT_EQ(p.text(5), "PKZIP");
    EXPECT_EQ(p.text(6), "PKUNZIP");
    EXPECT_EQ(p.text(7), "TELIX");
    EXPECT_EQ(p.text(8), h.home.path());
    EXPECT_EQ(p.text(9), h.home / "QV.LOG");
}

TEST(Settings, SetupPathsOkSavesAllTenFieldsAndARestartReadsThemBack) {
    AppHarness h;
    // The cue needs a file to be found in the home, or the dialog below would open in silence and
    // its first check would fail.
    h.home.write("crekydor.wav", "RIFF");
    ASSERT_TRUE(h.start());
    const std::string work = h.home / "MAIL/WORK";
    const std::string longest(67, 'p');
    // The script is registered before the command and runs while the dialog is open, so its checks
    // see the state before OK, and the checks after the command see the result.
    h.ui.onDialog("SETUP", [&](Dialog& d) {
        EXPECT_EQ(h.sound.played(), std::vector<std::string>{"crekydor.wav"})
            << "the cue plays before the dialog";
        EXPECT_EQ(d.caption(), "Setup Quorvale");
        EXPECT_EQ(d.control(603).text(), h.home / "WORK");
        EXPECT_EQ(d.control(601).limit(), 67);
        d.edited(603, work);
        d.edited(604, h.home / "OLD");
        // 67 + 7 = 74 characters are typed into a field with a limit of 67, so "toolong" is
        // dropped and the 67 letters remain.
        d.edited(607, longest + "toolong");
        d.clicked(1);
    });
    h.host->command(r::cmd::kSetupPaths);
    EXPECT_EQ(h.window().run().paths.text(2), work) << "new paths take effect at once";
    EXPECT_EQ(h.window().run().paths.text(3), h.home / "OLD");
    EXPECT_EQ(h.window().run().paths.text(6), longest) << "a field takes 67 characters";
    const std::string file = h.home.read("qv.pth");
    // Ten entries of 68 bytes, with no header and nothing after them. Entry 2 starts at byte 136
    // and entry 6 at byte 408.
    ASSERT_EQ(file.size(), 680u);
    EXPECT_EQ(file.substr(2 * 68, 68), entryBytes(work));
    // The longest text fills 67 bytes and leaves the last one for the terminator.
    EXPECT_EQ(file.substr(6 * 68, 68), longest + std::string(1, '\0'));

    EXPECT_FALSE(h.home.exists("MAIL/WORK")) << "new directories are made at the next start";
    // Only the parent is made by hand; WORK itself has to come from the restart, which reads the
    // new path from qv.pth.
    h.home.makeDir("MAIL");
    h.restart();
    EXPECT_EQ(h.window().run().paths.text(2), work);
    EXPECT_EQ(h.window().run().paths.text(3), h.home / "OLD");
    EXPECT_TRUE(h.home.exists("MAIL/WORK"));
}

TEST(Settings, CancelChangesNothingAndWritesNothing) {
    AppHarness h;
    ASSERT_TRUE(h.start());
    h.ui.onDialog("SETUP", [](Dialog& d) {
        // A path unlike the default, so that it would show in the run's paths if Cancel let it
        // through.
        d.edited(603, "/elsewhere");
        d.clicked(2);
    });
    h.host->command(r::cmd::kSetupPaths);
    EXPECT_FALSE(h.home.exists("qv.pth"));
    EXPECT_EQ(h.window().run().paths.text(2), h.home / "WORK");
    EXPECT_TRUE(h.sound.played().empty()) << "without wave files every cue is silent";
}

TEST(Settings, DefaultsAndHelpButtons) {
    AppHarness h;
    // Three filled entries and seven empty ones: 3 * 68 + 7 * 68 = 680 bytes, the full size, as a
    // shorter file is refused.
    h.home.write("qv.pth", entryBytes(h.home / "a") + entryBytes(h.home / "b") + entryBytes(h.home / "c") +
                               std::string(7 * 68, '\0'));
    ASSERT_TRUE(h.start());
    // Drops the boxes shown during the start, so that the count of one further down is the help
    // box alone.
    h.ui.forget();
    EXPECT_EQ(h.window().run().paths.text(0), h.home / "a");
    EXPECT_TRUE(h.home.exists("c")) << "the saved work directory is made at start";
    h.ui.onDialog("SETUP", [&](Dialog& d) {
        d.clicked(r::kPathHelp);
        // The button refills the controls and nothing else. The run still has "a" as its packet
        // path after Cancel, which is what the last check of this test shows.
        d.clicked(r::kPathDefaults);
        EXPECT_EQ(d.control(601).text(), h.home / "QWK");
        EXPECT_EQ(d.control(606).text(), "PKZIP");
        d.clicked(2);
    });
    h.host->command(r::cmd::kSetupPaths);
    ASSERT_EQ(h.ui.boxes().size(), 1u);
    EXPECT_NE(h.ui.boxes()[0].text.find("WORK dir"), std::string::npos);
    EXPECT_EQ(h.window().run().paths.text(0), h.home / "a");
}

TEST(Settings, SavedEntriesKeepTheirBytesAfterTheTerminator) {
    AppHarness h;
    std::string entries;
    // Builds each entry as a path, one zero and then filler up to 68 bytes: a's in entry 0, e's in
    // entry 4. The reader has to stop at the zero, yet the filler must survive a save.
    for (int i = 0; i < 10; ++i) {
        std::string e = h.home / ("kept" + std::to_string(i));
        e.push_back('\0');
        e.resize(68, static_cast<char>('a' + i));  // what an old writer left behind the text
        entries += e;
    }
    h.home.write("qv.pth", entries + "trailing bytes are ignored");
    ASSERT_TRUE(h.start());
    EXPECT_EQ(h.window().run().paths.text(4), h.home / "kept4");
    // OK with no field touched still writes the file. The ten entries come back byte for byte,
    // filler included, while the 26 bytes of text after them are gone.
    h.ui.onDialog("SETUP", ScriptedUi::press(1));
    h.host->command(r::cmd::kSetupPaths);
    EXPECT_EQ(h.home.read("qv.pth"), entries);
}

TEST(Settings, AShortSettingsFileIsAFatalError) {
    AppHarness h;
    // One byte less than 10 * 68, the smallest shortfall. A file that is too long is accepted, as
    // the test above shows, but one that is too short is not.
    h.home.write("qv.pth", std::string(679, '\0'));
    // Here the end of the program arrives as an exception, not as a false result. The box has to
    // be shown before it, or the user would not learn why.
    EXPECT_THROW(h.start(), FatalExit);
    ASSERT_FALSE(h.ui.boxes().empty());
    EXPECT_EQ(h.ui.boxes().back().caption, "Quorvale");
    EXPECT_NE(h.ui.boxes().back().text.find("679 bytes"), std::string::npos);
}

TEST(Settings, SetupPathsOkChecksTheFieldsAndKeepsTheDialogOpenOnAFault) {
    AppHarness h;
    ASSERT_TRUE(h.start());
    // A plain file where a directory is wanted. The cases use it both as the path itself and as
    // the parent of one.
    h.home.write("afile", "not a directory");
    // Each case spoils one field and leaves the others at defaults that pass, so exactly one box
    // is due, and its whole text is compared. Blanks count as empty, and the archiver field is
    // checked for a program name, not for a directory.
    const struct {
        int field;
        std::string text;
        std::string says;
    } cases[] = {
        {601, "", "Path to QWK packets: it is empty."},
        {603, "   ", "Path to WORK dir: it is empty."},
        {602, h.home / "afile", "Path to REP packets: " + (h.home / "afile") + " is not a directory."},
        {604, h.home / "afile/BACKUPS",
         "Path to BACKUPS dir: " + (h.home / "afile/BACKUPS") + " cannot be made: " + (h.home / "afile") +
             " is not a directory."},
        {607, "", "Path/Name-commands to UnArchive util: it names no program."},
    };
    for (const auto& c : cases) {
        h.ui.forget();
        bool stayedOpen = false;
        // Whether the dialog has ended is read between OK and Cancel: after Cancel it would have
        // ended in either case. Cancel is still needed, as OK was refused and the command returns
        // only when the dialog closes.
        h.ui.onDialog("SETUP", [&](Dialog& d) {
            d.edited(c.field, c.text);
            d.clicked(1);
            stayedOpen = !d.ended();
            d.clicked(2);
        });
        h.host->command(r::cmd::kSetupPaths);
        EXPECT_TRUE(stayedOpen) << c.says;
        EXPECT_EQ(h.ui.boxTexts(), std::vector<std::string>{c.says});
        EXPECT_FALSE(h.home.exists("qv.pth")) << c.says;
        EXPECT_EQ(h.window().run().paths.text(c.field - 601), h.window().run().paths.text(c.field - 601))
            << c.says;
    }
    EXPECT_EQ(h.window().run().paths.text(0), h.home / "QWK") << "nothing changed";
    EXPECT_EQ(h.window().run().paths.text(6), "PKUNZIP");

    // A save that fails says why, and keeps the paths as they were.
    h.ui.forget();
    // The fields pass their checks this time and the write breaks off under way. The save
    // therefore has to come before the run takes the new paths, and a half-written qv.pth must not
    // stay behind.
    h.files.failWritesAfter(100);
    h.ui.onDialog("SETUP", [&](Dialog& d) {
        d.edited(603, h.home / "OTHER");
        d.clicked(1);
        EXPECT_FALSE(d.ended());
        d.clicked(2);
    });
    h.host->command(r::cmd::kSetupPaths);
    ASSERT_EQ(h.ui.boxTexts().size(), 1u);
    EXPECT_EQ(h.ui.boxTexts()[0], "The paths could not be saved: cannot write " + (h.home / "qv.pth") +
                                      ": No space left on device.\r\nThey are as they were.");
    EXPECT_EQ(h.window().run().paths.text(2), h.home / "WORK");
    EXPECT_FALSE(h.home.exists("qv.pth"));
}

TEST(Settings, ASavedDirectoryThatCannotBeMadeIsToldAndTheDefaultsAreOffered) {
    // Both answers get a harness of their own, so that neither directories nor scripted answers
    // carry over from one to the other.
    for (const int answer : {platform::answer::kYes, platform::answer::kNo}) {
        AppHarness h;
        h.home.write("afile", "not a directory");
        settings::Paths paths;
        // The home comes before the defaults, because most of them are paths beneath it.
        paths.setHome(h.home.path());
        app::setDefaultPaths(paths);
        // The parent of this path is a plain file, so making the directory fails however often it
        // is tried.
        paths.set(settings::Paths::kWork, h.home / "afile/WORK");
        ASSERT_TRUE(app::savePathSettings(h.files, paths));
        h.ui.answer(answer);
        h.ui.onDialog("FILEOPEN", ScriptedUi::press(2));
        EXPECT_EQ(h.start(), answer == platform::answer::kYes) << "No ends the program";
        ASSERT_FALSE(h.ui.boxTexts().empty());
        EXPECT_EQ(h.ui.boxTexts()[0], "Path to WORK dir: the directory " + (h.home / "afile/WORK") +
                                          " cannot be made: Not a directory.\r\nUse the default paths this "
                                          "time?\r\n(Setup, Paths changes them for good.)");
        if (answer == platform::answer::kYes) {
            // Yes puts the defaults into this run alone. Entry 2 of qv.pth, read from byte 136,
            // still holds the path that could not be made.
            EXPECT_EQ(h.window().run().paths.text(settings::Paths::kWork), h.home / "WORK");
            EXPECT_TRUE(h.home.exists("WORK"));
            EXPECT_EQ(h.home.read("qv.pth").substr(2 * 68, 68), entryBytes(h.home / "afile/WORK"))
                << "the saved paths stay for the user to mend";
        } else {
            EXPECT_EQ(h.ui.boxTexts().back(),
                      "Quorvale cannot run without its QWK, REP and WORK directories.");
        }
    }
    // Where not even the defaults can be made, the program says so and ends.
    AppHarness h;
    // Now no directory can be made at all. Yes to the first box leads to the defaults, and these
    // fail too.
    h.files.failMakeDirectory(true);
    h.ui.answer(platform::answer::kYes);
    EXPECT_FALSE(h.start());
    // Box 0 is the offer of the default paths and box 1 the failure of the first of them. at()
    // throws if the second box did not come, where an index would read past the end.
    EXPECT_EQ(h.ui.boxTexts().at(1), "Path to QWK packets: the directory " + (h.home / "QWK") +
                                         " cannot be made: Permission denied.");
    EXPECT_FALSE(h.home.exists("REP")) << "nothing goes on after the error";
}

TEST(Settings, AMissingParentOfASavedDirectoryIsMadeToo) {
    AppHarness h;
    settings::Paths paths;
    paths.setHome(h.home.path());
    app::setDefaultPaths(paths);
    // Neither MAIL nor BBS exists, so two levels have to be made before WORK.
    paths.set(settings::Paths::kWork, h.home / "MAIL/BBS/WORK");
    ASSERT_TRUE(app::savePathSettings(h.files, paths));
    h.ui.onDialog("FILEOPEN", ScriptedUi::press(2));
    ASSERT_TRUE(h.start());
    EXPECT_TRUE(h.home.exists("MAIL/BBS/WORK"));
}

TEST(Settings, TheStartRemovesWhatKilledRunsLeftAndKeepsOthers) {
    AppHarness h;
    // Gets the id of a process that is surely over: the child ends at once and is waited for,
    // since an unreaped child would still count as a process. _exit keeps it from flushing buffers
    // or running exit handlers copied from the test program.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = std::to_string(child);
    // The parent of the test program is still running, so a leftover with its id belongs to a live
    // process and has to stay.
    const std::string alive = std::to_string(::getppid());
    // Leftovers carry the id of the process that made them just before ".tmp". The list mixes
    // plain files with directories that still hold a file, in the home itself and in four
    // directories below it.
    const std::vector<std::string> stale = {".qv.tag." + dead + ".tmp",
                                            "QWK/.x." + dead + ".tmp",
                                            "REP/MYBOARD.REP.pkzip." + dead + ".tmp",
                                            "REP/.MYBOARD.REP." + dead + ".tmp/MYBOARD.REP",
                                            "WORK/.pkunzip." + dead + ".tmp",
                                            "WORK/.MYBOARD.MSG." + dead + ".tmp",
                                            "BACKUPS/.CONTROL.DAT." + dead + ".tmp",
                                            ".WORK." + dead + ".tmp/CONTROL.DAT"};
    // Three names the clean-up must leave alone: the first has the id of a running process, the
    // second has no id, and the third has neither a leading dot nor a dead process's id.
    const std::vector<std::string> kept = {".qv.tag." + alive + ".tmp", "WORK/notes.tmp", "qv.tag.1.tmp"};
    for (const auto& name : stale) h.home.write(name, "left");
    for (const auto& name : kept) h.home.write(name, "kept");
    h.ui.onDialog("FILEOPEN", ScriptedUi::press(2));
    ASSERT_TRUE(h.start());
    for (const auto& name : stale) {
        // The leftover itself: the file, or the directory that held it.
        const std::string leftover = name.substr(0, name.find(".tmp") + 4);
        EXPECT_FALSE(h.home.exists(leftover)) << leftover;
    }
    for (const auto& name : kept) EXPECT_TRUE(h.home.exists(name)) << name;
}

TEST(Settings, AHomeThatCannotBeFoundIsRefusedBeforeAnythingIsMade) {
    AppHarness h;
    h.files.failCurrentDirectory(true);
    h.files.failMakeDirectory(true);  // were it tried, nothing would land at the root
    EXPECT_FALSE(h.start());
    // Comparing the whole list also shows that this is the one box: the start stops here and
    // reports no further failure.
    EXPECT_EQ(h.ui.boxTexts(),
              std::vector<std::string>{
                  "Quorvale cannot find the directory it was started in\r\n(it may have been "
                  "removed). Start it from a directory\r\nthat exists, or name one with --home."});
}

TEST(Settings, AnUnknownInstanceGuardIsToldOnceAndTheProgramStarts) {
    AppHarness h;
    // Set before the start, which is when the guard is consulted. Unknown is treated as a warning:
    // the reason is shown and the start goes on, without the box for a second instance.
    h.instance = {platform::InstanceCheck::State::Unknown, "/run/user/1000: Permission denied"};
    h.ui.onDialog("FILEOPEN", ScriptedUi::press(2));
    ASSERT_TRUE(h.start());
    const auto texts = h.ui.boxTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0],
              "Quorvale cannot make sure that it runs only once:\r\n/run/user/1000: Permission denied.\r\nIt "
              "starts all the same.");
    EXPECT_EQ(std::count(texts.begin(), texts.end(), texts[0]), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Quorvale is already running!"), 0);
}

// A home too long for the default paths to fit a saved entry runs on them whole; they are
// refused, each named, only when they would be saved, and a saved set that fits is used as ever.
TEST(Settings, ALongHomeRunsOnItsDefaultsWholeAndOnlySavingThemIsRefused) {
    AppHarness h;
    // Grows the home in steps of 7 characters to at least 70, so that even the home path by
    // itself, which is one of the ten entries, is over the limit of 67.
    std::string deep = h.home.path();
    while (deep.size() < 70) deep += "/deeper";
    // makeDir takes a name relative to the home, so the home and the slash after it are cut off.
    h.home.makeDir(deep.substr(h.home.path().size() + 1));
    // The start takes the current directory as its home, which is how the deep directory comes
    // into use.
    testing_support::ScopedCurrentDir cwd(deep);
    h.ui.onDialog("FILEOPEN", ScriptedUi::press(2));
    ASSERT_TRUE(h.start());
    // A reference, not a copy: the checks after the dialog read the changed paths through it.
    const settings::Paths& paths = h.window().run().paths;
    EXPECT_EQ(paths.text(settings::Paths::kPackets), deep + "/QWK") << "whole, not cut to 67";
    EXPECT_EQ(paths.text(settings::Paths::kLog), deep + "/QV.LOG");
    platform::DiskFiles disk;
    for (const char* dir : {"/QWK", "/REP", "/WORK"}) EXPECT_TRUE(disk.isDirectory(deep + dir)) << dir;
    // A box with the limit in it would mean that the length was complained about at start, where
    // nothing is being saved.
    for (const std::string& text : h.ui.boxTexts()) EXPECT_EQ(text.find("67"), std::string::npos) << text;

    const std::string shortWork = h.home / "W";
    h.ui.onDialog("SETUP", [&](Dialog& d) {
        EXPECT_EQ(d.control(601).text(), deep + "/QWK") << "shown whole";
        EXPECT_EQ(d.control(609).text(), deep);
        // One field is made short and the rest stay too long. A single long path is enough to
        // refuse the save, and the message must name the long ones without this one.
        d.edited(603, shortWork);
        d.clicked(1);
        EXPECT_FALSE(d.ended()) << "too long to be saved: the dialog stays";
        const std::string told = h.ui.boxTexts().back();
        EXPECT_EQ(told.find("Path to WORK dir"), std::string::npos) << "the field made short is not named";
        // The fields whose defaults lie under the long home, less 603, which was just shortened.
        // Fields 606 to 608 are program names and fit anyway.
        for (int field : {601, 602, 604, 605, 609, 610}) {
            EXPECT_NE(told.find(std::string(app::pathLabel(field - 601)) + ": "), std::string::npos)
                << field << " in " << told;
        }
        EXPECT_NE(told.find("Setup, Paths"), std::string::npos);
        // The length told is that of the full path: "/QWK" adds 4 characters, so a home of 70 is
        // reported as 74.
        EXPECT_NE(told.find(std::to_string(deep.size() + 4) + " characters"), std::string::npos);
        // Gives each long field a short path in the outer home, such as its "601", so the second
        // OK can save. The next start below looks for that one again.
        for (int field : {601, 602, 604, 605, 609, 610}) d.edited(field, h.home / std::to_string(field));
        d.clicked(1);
        EXPECT_TRUE(d.ended());
    });
    h.host->command(r::cmd::kSetupPaths);
    EXPECT_EQ(paths.text(settings::Paths::kWork), shortWork);
    EXPECT_EQ(std::filesystem::file_size(deep + "/qv.pth"), 680u);

    // The saved paths fit: the next start in the same long home takes them, and says nothing.
    AppHarness again;
    // The second harness runs in the same deep directory and so finds the qv.pth just written
    // there. The first harness is still in scope, so its home, where the saved paths lead, is
    // still there.
    testing_support::ScopedCurrentDir there(deep);
    again.ui.onDialog("FILEOPEN", ScriptedUi::press(2));
    ASSERT_TRUE(again.start());
    EXPECT_EQ(again.window().run().paths.text(settings::Paths::kWork), shortWork);
    EXPECT_EQ(again.window().run().paths.text(settings::Paths::kPackets), h.home / "601");
    for (const std::string& text : again.ui.boxTexts()) EXPECT_EQ(text.find("67"), std::string::npos) << text;
}

TEST(Settings, APathTooLongForItsEntryIsKeptWholeAndNotSaved) {
    settings::Paths paths;
    // The two sides of the limit: 67 characters and a terminator fill an entry of 68 bytes, and 68
    // characters leave no room for the terminator.
    const std::string fits(67, 'a'), tooLong(68, 'b');
    paths.set(settings::Paths::kWork, fits);
    paths.set(settings::Paths::kPackets, tooLong);
    EXPECT_TRUE(paths.fits(settings::Paths::kWork));
    EXPECT_EQ(paths.text(settings::Paths::kWork), fits);
    EXPECT_FALSE(paths.fits(settings::Paths::kPackets));
    EXPECT_EQ(paths.text(settings::Paths::kPackets), tooLong);
    // The entry is left empty because a shortened path would look valid and could name some other
    // directory.
    EXPECT_EQ(paths.entry(settings::Paths::kPackets)[0], '\0') << "never a cut path in the entry";
    EXPECT_EQ(app::pathsTooLong(paths),
              "Quorvale saves a path of at most 67 characters, and these are longer:\r\n"
              "Path to QWK packets: 68 characters\r\nShorten them in Setup, Paths (a link to a directory "
              "serves).");
    // Setting a text that fits ends the too-long state, and an empty message then means that all
    // paths can be saved.
    paths.set(settings::Paths::kPackets, "short");
    EXPECT_TRUE(paths.fits(settings::Paths::kPackets));
    EXPECT_EQ(app::pathsTooLong(paths), "");
}

TEST(Settings, ArchiverSettingsAreAProgramAndItsArgumentsNeverAShell) {
    using V = std::vector<std::string>;
    // A setting and the words expected from it when the two arguments are "A" and "B". An empty
    // argv means that the setting names no program.
    struct Case {
        const char* setting;
        V argv;
    };
    // A placeholder is replaced where it stands, even inside a word: "-o%2" becomes "-oB". Both
    // arguments are appended only when neither placeholder occurs; with %1 alone, as in the quoted
    // case, B is left out.
    const Case cases[] = {
        {"PKZIP", {"pkzip", "A", "B"}},
        {"pkunzip", {"pkunzip", "A", "B"}},
        {"/usr/local/bin/myunzip", {"/usr/local/bin/myunzip", "A", "B"}},
        // Options: the two arguments where %1 and %2 stand, else after the options.
        {"unzip -o -qq %1 -d %2", {"unzip", "-o", "-qq", "A", "-d", "B"}},
        {"zip -j %2 %1", {"zip", "-j", "B", "A"}},
        {"7z x -o%2 %1", {"7z", "x", "-oB", "A"}},
        {"unzip -o", {"unzip", "-o", "A", "B"}},
        {"  unzip\t -o  ", {"unzip", "-o", "A", "B"}},
        // Double quotes group blanks into one word, and "" is an empty one.
        {"\"/opt/my tools/unzip\" -x \"\" %1", {"/opt/my tools/unzip", "-x", "", "A"}},
        {"pk\"un\"zip", {"pkunzip", "A", "B"}},
        // Nothing is a shell's: these are plain words handed to the program.
        {"unzip $(id) ; rm -rf %1 | x", {"unzip", "$(id)", ";", "rm", "-rf", "A", "|", "x"}},
        {"", {}},
        {"   ", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(packet::archiverCommand(c.setting, "A", "B"), c.argv) << c.setting;
    }
    // The first argument itself contains "%2". Replacing in two passes over the same text would
    // turn "x%2y" into "x/wy" and open the wrong file.
    EXPECT_EQ(packet::archiverCommand("unzip %1 -d %2", "x%2y", "/w"), (V{"unzip", "x%2y", "-d", "/w"}))
        << "an argument is never read for %1 or %2 itself";
}

TEST(Settings, TheArchiverSettingsRunAsProgramWithArguments) {
    AppHarness h;
    testing_support::readyForPackets(h);
    h.home.write("QWK/MYBOARD.QWK", "a packet");
    settings::Paths paths;
    paths.setHome(h.home.path());
    app::setDefaultPaths(paths);
    paths.set(settings::Paths::kUnarchiver, "unzip -o -qq %1 -d %2");
    paths.set(settings::Paths::kArchiver, "zip -j");
    // Saved before the start, so that the start reads these commands and uses the first of them
    // for the waiting packet.
    app::savePathSettings(h.files, paths);
    ASSERT_TRUE(h.start());
    ASSERT_FALSE(h.launcher.calls().empty());
    // %1 has become the packet and %2 a directory named with this process's id, the form by which
    // a later start recognises what a killed run left.
    EXPECT_EQ(h.launcher.calls()[0].argv,
              (std::vector<std::string>{"unzip", "-o", "-qq", h.home / "QWK/MYBOARD.QWK", "-d",
                                        h.home / (".WORK." + std::to_string(::getpid()) + ".tmp")}))
        << "into the private directory beside the work directory";
    // A message file in the work directory, along with the two names set below, gives the exit
    // something to pack; Yes answers the question asked on the way out.
    h.home.write("WORK/X.MSG", "x");
    h.window().run().info.outboxName = "X.MSG";
    h.window().run().info.replyName = "X.REP";
    h.ui.answer(platform::answer::kYes);
    h.host->command(r::cmd::kExit);
    // "zip -j" has no placeholders, so the archive and then the message file follow the options.
    EXPECT_EQ(h.launcher.calls().back().argv,
              (std::vector<std::string>{"zip", "-j",
                                        h.home / ("REP/.X.REP." + std::to_string(::getpid()) + ".tmp/X.REP"),
                                        h.home / "WORK/X.MSG"}))
        << "on a copy beside the reply packet";
}

TEST(Sounds, SetupSoundsPlaysItsCueAndChangesNothing) {
    AppHarness h;
    h.home.write("command.wav", "RIFF");
    h.home.write("crekydor.wav", "RIFF");
    ASSERT_TRUE(h.start());
    h.ui.onDialog("SOUNDS", [](Dialog& d) {
        EXPECT_EQ(d.caption(), "Setup Sounds");
        EXPECT_EQ(d.control(120).text(), "Paths");
        EXPECT_EQ(d.control(127).text(), "Steal");
        EXPECT_EQ(d.control(120).checked(), 0);
        d.clicked(120);
        d.edited(130, "other.wav");
        d.clicked(1);
    });
    h.host->command(r::cmd::kSetupSounds);
    h.ui.onDialog("SETUP", ScriptedUi::press(2));
    h.host->command(r::cmd::kSetupPaths);
    // One cue for each dialog, in the order of the commands. The file name typed into the sounds
    // dialog has no effect on what is played.
    EXPECT_EQ(h.sound.played(), (std::vector<std::string>{"command.wav", "crekydor.wav"}));
}

TEST(Sounds, TheEndNotificationClosesTheDeviceAndANewCueClosesTheOldOne) {
    AppHarness h;
    h.home.write("command.wav", "RIFF");
    h.home.write("CREKYDOR.WAV", "RIFF");  // names are looked up ignoring case
    ASSERT_TRUE(h.start());
    // Default scripts, because the sounds dialog is opened twice in this test.
    h.ui.byDefault("SOUNDS", ScriptedUi::press(2));
    h.ui.byDefault("SETUP", ScriptedUi::press(2));
    h.host->command(r::cmd::kSetupSounds);
    const int first = h.window().cues().openDevice();
    // Device 0 means that no cue is open, so a cue in progress has a number other than 0.
    EXPECT_NE(first, 0);
    h.host->command(r::cmd::kSetupPaths);
    const int second = h.window().cues().openDevice();
    EXPECT_NE(second, first);
    EXPECT_EQ(h.sound.openDevices(), std::vector<int>{second}) << "one cue at a time";
    // Ends the playback and sends the notification, and it is this notification that makes the
    // window close the device.
    h.sound.finishAll();
    EXPECT_EQ(h.window().cues().openDevice(), 0);
    EXPECT_TRUE(h.sound.openDevices().empty());

    // A cue whose play fails stays open until the next cue or notification.
    h.sound.failPlay = true;
    h.host->command(r::cmd::kSetupSounds);
    EXPECT_NE(h.window().cues().openDevice(), 0);
    h.sound.failPlay = false;
    // Nothing is playing, so no notification comes by itself; it is sent by hand with the number
    // of the open device.
    h.window().soundEnded(h.window().cues().openDevice());
    EXPECT_EQ(h.window().cues().openDevice(), 0);
}

TEST(Settings, AFullDiskWithoutATaglineFileStillStarts) {
    AppHarness h;
    // Writes fail from the first one on, so the default tagline file cannot be made either. The
    // start has to treat that as something to report, not as a reason to end.
    h.files.failWritesAfter(0);
    h.ui.onDialog("FILEOPEN", ScriptedUi::press(2));
    ASSERT_TRUE(h.start());
    const auto texts = h.ui.boxTexts();
    const auto told = std::find(texts.begin(), texts.end(),
                                "Tagline file 'qv.tag' not found.\r\nCreating default tagline file!");
    ASSERT_NE(told, texts.end());
    // Makes sure there is a box after the one found before it is read. Looking at the very next
    // box also fixes the order: first the missing file, then the failed write.
    ASSERT_NE(told + 1, texts.end());
    EXPECT_EQ(
        *(told + 1),
        "The tagline file qv.tag could not be written:\r\nNo space left on device\r\nIt stays as it was.");
    EXPECT_FALSE(h.home.exists("qv.tag"));
    // Although no file was written, the run has a tagline, taken from the built-in lines in
    // memory.
    const std::string tagline = h.window().run().taglines.current;
    const auto defaults = taglines::TaglineStore::defaultLines();
    EXPECT_NE(std::find(defaults.begin(), defaults.end(), tagline), defaults.end())
        << "picked from the default lines: " << tagline;
}

namespace {

// A home with no cue files of its own, and a directory of Quorvale's own sounds beside it.
struct OwnSounds : ::testing::Test {
    // The directory is given to the window before the start; a restart needs it given again.
    OwnSounds() {
        own.write("command.wav", "RIFF");
        own.write("crekydor.wav", "RIFF");
        h.window().setOwnSounds(own.path());
    }
    // Setup, Sounds with its check box set so, then OK.
    void setOwnSoundsBox(bool on) {
        h.ui.onDialog("SOUNDS", [on](Dialog& d) {
            // A click flips the box, so it is clicked only when it differs from the wanted state.
            // Calling this twice with the same value leaves the setting as it is.
            if ((d.control(r::kSoundsOwn).checked() != 0) != on) d.clicked(r::kSoundsOwn);
            d.clicked(Dialog::kOk);
        });
        h.host->command(r::cmd::kSetupSounds);
    }
    // Opens and cancels the paths dialog and returns the full paths played by that one opening:
    // the count is taken before, and what was added since is the result. An empty list means the
    // cue was silent.
    std::vector<std::string> pathsAfterSetupPaths() {
        h.ui.onDialog("SETUP", ScriptedUi::press(Dialog::kCancel));
        const std::size_t before = h.sound.playedPaths().size();
        h.host->command(r::cmd::kSetupPaths);
        const auto all = h.sound.playedPaths();
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }

    // Declared before the harness, so it is made first and removed last: the sound directory
    // exists for as long as the window may play from it.
    testing_support::TempHome own;
    AppHarness h;
};

}  // namespace

TEST_F(OwnSounds, ACueFileTheHomeLacksIsPlayedFromQuorvalesOwnSounds) {
    ASSERT_TRUE(h.start());
    EXPECT_EQ(pathsAfterSetupPaths(), std::vector<std::string>{own / "crekydor.wav"});
    EXPECT_FALSE(h.home.exists("crekydor.wav")) << "played where it lies, never copied";
    // The home directory's file comes first, found ignoring case as ever.
    h.home.write("CrekyDor.WAV", "RIFF");
    EXPECT_EQ(pathsAfterSetupPaths(), std::vector<std::string>{h.home / "CrekyDor.WAV"});
    // A name that neither has stays silent.
    h.ui.onDialog("SYSTEM", ScriptedUi::press(Dialog::kCancel));
    // This dialog's cue has a file in neither directory, so the count must not move.
    const std::size_t before = h.sound.playedPaths().size();
    h.host->command(r::cmd::kSetupSystem);
    EXPECT_EQ(h.sound.playedPaths().size(), before);
}

TEST_F(OwnSounds, TurnedOffInSetupSoundsTheyAreSilentAndStaySoAfterARestart) {
    // One other setting and one line with an unfamiliar name. The later comparisons of the whole
    // file show that saving the sound setting keeps both, in their order.
    h.home.write("qv.sys", "startup-qwk=open\nsomething-newer=7\n");
    ASSERT_TRUE(h.start());
    h.ui.onDialog("SOUNDS", [](Dialog& d) {
        EXPECT_EQ(d.control(r::kSoundsOwn).text(), "Quorvale sounds");
        EXPECT_EQ(d.control(r::kSoundsOwn).checked(), 1) << "on until turned off";
        // The eight rows of the template start as they always did.
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(d.control(r::kSoundsCheckFirst + i).checked(), 0);
            EXPECT_EQ(d.control(r::kSoundsEditFirst + i).text(), "");
        }
        d.clicked(r::kSoundsOwn);
        d.clicked(Dialog::kCancel);
    });
    h.host->command(r::cmd::kSetupSounds);
    EXPECT_EQ(h.home.read("qv.sys"), "startup-qwk=open\nsomething-newer=7\n") << "Cancel keeps nothing";
    EXPECT_EQ(pathsAfterSetupPaths().size(), 1u) << "still on";

    setOwnSoundsBox(false);
    // The file had no line for this setting, so one is added at the end. Turning it on again
    // further down changes that line in place and does not add a second.
    EXPECT_EQ(h.home.read("qv.sys"), "startup-qwk=open\nsomething-newer=7\nquorvale-sounds=off\n")
        << "kept beside the other settings";
    EXPECT_TRUE(pathsAfterSetupPaths().empty()) << "off at once";
    h.home.write("crekydor.wav", "RIFF");
    EXPECT_EQ(pathsAfterSetupPaths(), std::vector<std::string>{h.home / "crekydor.wav"})
        << "the home directory's own files still play";
    // Taken away again, because the home's own file would play after the restart whatever the
    // setting says.
    std::filesystem::remove(h.home / "crekydor.wav");

    h.restart();
    // The window after a restart does not know the directory yet. Without this call it would be
    // silent for want of files, and the check would prove nothing about the saved setting.
    h.window().setOwnSounds(own.path());
    EXPECT_TRUE(pathsAfterSetupPaths().empty()) << "still off after a restart";
    h.ui.onDialog("SOUNDS", [](Dialog& d) {
        EXPECT_EQ(d.control(r::kSoundsOwn).checked(), 0);
        d.clicked(r::kSoundsOwn);
        d.clicked(Dialog::kOk);
    });
    h.host->command(r::cmd::kSetupSounds);
    EXPECT_EQ(h.home.read("qv.sys"), "startup-qwk=open\nsomething-newer=7\nquorvale-sounds=on\n");
    EXPECT_EQ(pathsAfterSetupPaths(), std::vector<std::string>{own / "crekydor.wav"});
}

TEST_F(OwnSounds, WhatQvSysSaysIsReadAsOnUnlessItSaysOff) {
    // Only the exact lower-case "off" turns the sounds off; a missing line, an empty value or
    // "OFF" leaves them on. Where the line occurs twice, the last one counts.
    const std::pair<const char*, bool> cases[] = {
        {"", true},
        {"quorvale-sounds=off\n", false},
        {"quorvale-sounds=on\n", true},
        {"quorvale-sounds=OFF\n", true},
        {"quorvale-sounds=\n", true},
        {"quorvale-sounds=on\nquorvale-sounds=off\n", false},
    };
    for (const auto& [file, on] : cases) {
        h.home.write("qv.sys", file);
        std::string why;
        EXPECT_EQ(settings::loadSoundSettings(h.files, h.home.path(), why).ownSounds, on) << file;
        // None of these files is an error, not even the empty one or the odd values, so no reason
        // is given.
        EXPECT_EQ(why, "");
    }
}

TEST_F(OwnSounds, ASettingThatCannotBeSavedIsSaidAndTheDialogStaysOpen) {
    ASSERT_TRUE(h.start());
    // Set after the start, so that the start's own writes succeed and the failure falls on saving
    // the setting.
    h.files.failWritesAfter(0);
    h.ui.onDialog("SOUNDS", [this](Dialog& d) {
        d.clicked(r::kSoundsOwn);
        // The answer is for the box that OK is about to bring up, so it has to be ready before the
        // click.
        h.ui.answer(platform::answer::kOk);
        d.clicked(Dialog::kOk);
        EXPECT_FALSE(d.ended()) << "OK cannot close it";
        d.clicked(Dialog::kCancel);
    });
    h.host->command(r::cmd::kSetupSounds);
    // A negative number lifts the limit again.
    h.files.failWritesAfter(-1);
    ASSERT_FALSE(h.ui.boxTexts().empty());
    EXPECT_NE(h.ui.boxTexts().back().find("The settings are not saved."), std::string::npos)
        << h.ui.boxTexts().back();
    EXPECT_FALSE(h.home.exists("qv.sys"));
    EXPECT_EQ(pathsAfterSetupPaths().size(), 1u) << "the sounds stay on";
}

namespace {
// A listener whose storage outlives it, so that a call after its end shows: either as the
// flag below or as a call of the pure base left behind, which aborts.
bool g_gone = false;
bool g_calledWhenGone = false;
struct Gone final : platform::SoundListener {
    ~Gone() override { g_gone = true; }
    // Stays true once it is set, and a call that comes while the object is alive does not count.
    void soundEnded(int) override { g_calledWhenGone = g_calledWhenGone || g_gone; }
};
// The counterpart that lives on and keeps the numbers of the devices whose end it was told of.
struct Staying final : platform::SoundListener {
    void soundEnded(int device) override { heard.push_back(device); }
    std::vector<int> heard;
};
}  // namespace

// A dialog that closes while its cue plays is never told of the end; one that stays is.
TEST(Sounds, AListenerThatIsGoneHearsNothing) {
    platform::test::RecordingSound sound;
    platform::DiskFiles files;
    testing_support::TempHome home;
    home.write("kaboom.wav", "RIFF");
    home.write("himan.wav", "RIFF");
    // Two players, since one player has one cue at a time: a second cue on the same player would
    // close the first, and the case under test would not arise.
    platform::CuePlayer first(sound, files);
    platform::CuePlayer second(sound, files);
    first.setHome(home.path());
    second.setHome(home.path());
    // With raw storage the test can end the object by calling its destructor while the memory
    // stays valid. Nothing else may destroy it, so there is no delete.
    alignas(Gone) unsigned char storage[sizeof(Gone)];
    auto* dialog = new (storage) Gone;
    // Taken while the listener is alive. It does not keep the listener there but tells afterwards
    // that it has gone, which is what expired() is checked for below.
    const auto presence = dialog->presence();
    first.play("kaboom.wav", dialog);
    Staying window;
    second.play("himan.wav", &window);
    // The first cue must still be open when its listener goes, or the silence checked below would
    // come about for the wrong reason.
    ASSERT_NE(first.openDevice(), 0);
    dialog->~Gone();
    EXPECT_TRUE(presence.expired());
    sound.finishAll();
    EXPECT_FALSE(g_calledWhenGone);
    // The second player still has its device open after the notification, since this listener only
    // notes the number and does not pass it on to the player.
    EXPECT_EQ(window.heard, std::vector<int>{second.openDevice()}) << "the one still there is told";
}
