#include <gtest/gtest.h>
#include <unistd.h>

#include "app/Settings.h"
#include "packet/PacketFiles.h"
#include "resources/Ids.h"
#include "resources/templates/App.h"
#include "tests/support/AppHarness.h"
#include "tests/support/PacketHome.h"

using platform::Dialog;
using platform::test::ScriptedUi;
using testing_support::AppHarness;
using testing_support::FatalExit;
namespace r = resources;

namespace {
std::string entryBytes(const std::string& text) {
    std::string e = text;
    e.resize(68, '\0');
    return e;
}
}  // namespace

TEST(Settings, FirstStartMakesThePacketReplyAndWorkDirectoriesOnly) {
    AppHarness h;
    ASSERT_TRUE(h.start());
    EXPECT_TRUE(h.home.exists("QWK"));
    EXPECT_TRUE(h.home.exists("REP"));
    EXPECT_TRUE(h.home.exists("WORK"));
    EXPECT_FALSE(h.home.exists("BACKUPS"));
    EXPECT_FALSE(h.home.exists("DATABASE"));
    EXPECT_FALSE(h.home.exists("qv.pth"));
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
    h.home.write("crekydor.wav", "RIFF");
    ASSERT_TRUE(h.start());
    const std::string work = h.home / "MAIL/WORK";
    const std::string longest(67, 'p');
    h.ui.onDialog("SETUP", [&](Dialog& d) {
        EXPECT_EQ(h.sound.played(), std::vector<std::string>{"crekydor.wav"})
            << "the cue plays before the dialog";
        EXPECT_EQ(d.caption(), "Setup Quorvale");
        EXPECT_EQ(d.control(603).text(), h.home / "WORK");
        EXPECT_EQ(d.control(601).limit(), 67);
        d.edited(603, work);
        d.edited(604, h.home / "OLD");
        d.edited(607, longest + "toolong");
        d.clicked(1);
    });
    h.host->command(r::cmd::kSetupPaths);
    EXPECT_EQ(h.window().run().paths.text(2), work) << "new paths take effect at once";
    EXPECT_EQ(h.window().run().paths.text(3), h.home / "OLD");
    EXPECT_EQ(h.window().run().paths.text(6), longest) << "a field takes 67 characters";
    const std::string file = h.home.read("qv.pth");
    ASSERT_EQ(file.size(), 680u);
    EXPECT_EQ(file.substr(2 * 68, 68), entryBytes(work));
    EXPECT_EQ(file.substr(6 * 68, 68), longest + std::string(1, '\0'));

    EXPECT_FALSE(h.home.exists("MAIL/WORK")) << "new directories are made at the next start";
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
    h.home.write("qv.pth", entryBytes(h.home / "a") + entryBytes(h.home / "b") + entryBytes(h.home / "c") +
                               std::string(7 * 68, '\0'));
    ASSERT_TRUE(h.start());
    h.ui.forget();
    EXPECT_EQ(h.window().run().paths.text(0), h.home / "a");
    EXPECT_TRUE(h.home.exists("c")) << "the saved work directory is made at start";
    h.ui.onDialog("SETUP", [&](Dialog& d) {
        d.clicked(r::kPathHelp);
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
    for (int i = 0; i < 10; ++i) {
        std::string e = h.home / ("kept" + std::to_string(i));
        e.push_back('\0');
        e.resize(68, static_cast<char>('a' + i));  // what an old writer left behind the text
        entries += e;
    }
    h.home.write("qv.pth", entries + "trailing bytes are ignored");
    ASSERT_TRUE(h.start());
    EXPECT_EQ(h.window().run().paths.text(4), h.home / "kept4");
    h.ui.onDialog("SETUP", ScriptedUi::press(1));
    h.host->command(r::cmd::kSetupPaths);
    EXPECT_EQ(h.home.read("qv.pth"), entries);
}

TEST(Settings, AShortSettingsFileIsAFatalError) {
    AppHarness h;
    h.home.write("qv.pth", std::string(679, '\0'));
    EXPECT_THROW(h.start(), FatalExit);
    ASSERT_FALSE(h.ui.boxes().empty());
    EXPECT_EQ(h.ui.boxes().back().caption, "Quorvale");
    EXPECT_NE(h.ui.boxes().back().text.find("679 bytes"), std::string::npos);
}

TEST(Settings, ADirectoryThatCannotBeMadeIsAFatalErrorThatNamesIt) {
    AppHarness h;
    h.files.failMakeDirectory(true);
    EXPECT_THROW(h.start(), FatalExit);
    EXPECT_EQ(h.ui.boxes().back().text,
              "Cannot create the directory " + (h.home / "QWK") + ": Permission denied");
    EXPECT_FALSE(h.home.exists("REP")) << "nothing goes on after the error";
}

TEST(Settings, AHomeTooLongForItsDefaultsIsRefusedClearly) {
    AppHarness h;
    std::string deep = h.home.path();
    while (deep.size() <= 58) deep += "/deeper";
    h.home.makeDir(deep.substr(h.home.path().size() + 1));
    testing_support::ScopedCurrentDir cwd(deep);
    EXPECT_FALSE(h.start());
    ASSERT_EQ(h.ui.boxes().size(), 1u);
    EXPECT_NE(h.ui.boxes()[0].text.find("at most 67 characters"), std::string::npos);
    EXPECT_FALSE(platform::DiskFiles().exists(deep + "/QWK"));
}

TEST(Settings, ArchiverSettingsAreAProgramAndItsArgumentsNeverAShell) {
    using V = std::vector<std::string>;
    struct Case {
        const char* setting;
        V argv;
    };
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
    EXPECT_EQ(packet::archiverCommand("unzip %1 -d %2", "x%2y", "/w"), (V{"unzip", "x%2y", "-d", "/w"}))
        << "an argument is never read for %1 or %2 itself";
}

TEST(Settings, TheArchiverSettingsRunAsProgramWithArguments) {
    AppHarness h;
    testing_support::readyForPackets(h);
    h.home.write("QWK/MYBOARD.QWK", "a packet");
    packet::Paths paths;
    paths.setHome(h.home.path());
    app::setDefaultPaths(paths);
    paths.set(packet::Paths::kUnarchiver, "unzip -o -qq %1 -d %2");
    paths.set(packet::Paths::kArchiver, "zip -j");
    app::savePathSettings(h.files, paths);
    ASSERT_TRUE(h.start());
    ASSERT_FALSE(h.launcher.calls().empty());
    EXPECT_EQ(h.launcher.calls()[0].argv,
              (std::vector<std::string>{"unzip", "-o", "-qq", h.home / "QWK/MYBOARD.QWK", "-d",
                                        h.home / (".WORK." + std::to_string(::getpid()) + ".tmp")}))
        << "into the private directory beside the work directory";
    h.home.write("WORK/X.MSG", "x");
    h.window().run().info.outboxName = "X.MSG";
    h.window().run().info.replyName = "X.REP";
    h.ui.answer(platform::answer::kYes);
    h.host->command(r::cmd::kExit);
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
    EXPECT_EQ(h.sound.played(), (std::vector<std::string>{"command.wav", "crekydor.wav"}));
}

TEST(Sounds, TheEndNotificationClosesTheDeviceAndANewCueClosesTheOldOne) {
    AppHarness h;
    h.home.write("command.wav", "RIFF");
    h.home.write("CREKYDOR.WAV", "RIFF");  // names are looked up ignoring case
    ASSERT_TRUE(h.start());
    h.ui.byDefault("SOUNDS", ScriptedUi::press(2));
    h.ui.byDefault("SETUP", ScriptedUi::press(2));
    h.host->command(r::cmd::kSetupSounds);
    const int first = h.window().cues().openDevice();
    EXPECT_NE(first, 0);
    h.host->command(r::cmd::kSetupPaths);
    const int second = h.window().cues().openDevice();
    EXPECT_NE(second, first);
    EXPECT_EQ(h.sound.openDevices(), std::vector<int>{second}) << "one cue at a time";
    h.sound.finishAll();
    EXPECT_EQ(h.window().cues().openDevice(), 0);
    EXPECT_TRUE(h.sound.openDevices().empty());

    // A cue whose play fails stays open until the next cue or notification.
    h.sound.failPlay = true;
    h.host->command(r::cmd::kSetupSounds);
    EXPECT_NE(h.window().cues().openDevice(), 0);
    h.sound.failPlay = false;
    h.window().soundEnded(h.window().cues().openDevice());
    EXPECT_EQ(h.window().cues().openDevice(), 0);
}
