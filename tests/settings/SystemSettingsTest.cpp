// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SystemSettings.h"

#include <gtest/gtest.h>

#include "platform/DiskFiles.h"
#include "platform/test/FaultyFiles.h"
#include "settings/SettingsFile.h"
#include "tests/support/TempHome.h"

using settings::Choice;
using settings::Layout;
using settings::SettingsFile;
using settings::SystemSettings;
using testing_support::TempHome;

namespace {
using namespace std::string_literals;

// Checks the name=value text file that keeps the system settings, from the parsing of single lines
// up to loading and saving whole sets of settings. Home gives a test a fresh directory and real
// disk access, and its save() also checks that a reason is given exactly when saving fails. A save
// works on the lines already in qv.sys, so settings it does not know, and the window size, outlast
// it. The failure tests leave Home aside, to use faulty file access or to read the reason for a
// failed load.
struct Home {
    TempHome home;
    platform::DiskFiles files;
    SystemSettings load() { return settings::loadSystemSettings(files, home.path()); }
    bool save(const SystemSettings& s) {
        std::string why;
        const bool ok = settings::saveSystemSettings(files, home.path(), s, why);
        EXPECT_EQ(ok, why.empty()) << why;
        return ok;
    }
};
}  // namespace

TEST(SettingsFile, ReadsNameValueLinesAndSkipsWhatIsNotOne) {
    const auto f = SettingsFile::parse(
        "a=1\r\n"           // CR LF
        "b=two words\n"     // LF only
        "no equals sign\n"  // ignored
        "=no name\n"        // ignored
        "bad name=x\n"      // a blank in the name: ignored
        "z\0ero=1\n"s       // a zero byte: the whole line ignored
        "c=with=equals\n"
        "\n"
        "d=last without end");
    ASSERT_EQ(f.entries().size(), 4u);
    EXPECT_EQ(f.value("a"), "1");
    EXPECT_EQ(f.value("b"), "two words");
    EXPECT_EQ(f.value("c"), "with=equals");
    EXPECT_EQ(f.value("d"), "last without end");
    EXPECT_FALSE(f.value("zero"));
    // A line cut at its zero byte might have left an entry named z; the line is dropped whole.
    EXPECT_FALSE(f.value("z"));
    // Written back, each line ends in a bare LF, including the first, which came with CR LF, and
    // the last, which had no end.
    EXPECT_EQ(f.bytes(), "a=1\nb=two words\nc=with=equals\nd=last without end\n");
}

TEST(SettingsFile, SetReplacesTheFirstLineOfItsNameAndKeepsTheOthersInOrder) {
    auto f = SettingsFile::parse("x=1\ny=2\nx=3\nz=4\n");
    EXPECT_EQ(f.value("x"), "3") << "the last line of a name counts";
    f.set("x", "5");
    // The later x=3 must go as well. Reading takes the last line of a name, so leaving it would
    // bring back 3 in place of the new 5.
    EXPECT_EQ(f.bytes(), "x=5\ny=2\nz=4\n");
    f.set("new", "6");
    f.erase("y");
    EXPECT_EQ(f.bytes(), "x=5\nz=4\nnew=6\n");
}

TEST(SettingsFile, AValueNeverBreaksItsLine) {
    SettingsFile f;
    // The value ends at the first CR, LF or zero byte. Written whole, the rest would become a line
    // of its own and could be read as another setting.
    f.set("a", "one\r\ntwo");
    f.set("b", "x\0y"s);
    f.set("bad name", "ignored");
    EXPECT_EQ(f.bytes(), "a=one\nb=x\n");
}

TEST(SystemSettings, AMissingFileGivesTheTemplatesState) {
    Home h;
    const SystemSettings s = h.load();
    EXPECT_EQ(s, SystemSettings{});
    EXPECT_EQ(s.taglineSeparator, 254);
    EXPECT_EQ(s.quoteCharacters, "16");
    EXPECT_EQ(s.openPackets, Choice::None);
    EXPECT_FALSE(s.opensNewPackets());
    EXPECT_FALSE(h.home.exists("qv.sys")) << "reading writes nothing";
}

TEST(SystemSettings, SavedSettingsReadBackAndTheFileReadsAsText) {
    Home h;
    // Each field set here differs from its default, so a setting lost on the way through the file
    // shows up in the comparison.
    SystemSettings s;
    s.openPackets = Choice::Act;
    s.keepReplies = Choice::Ask;
    s.packOutbox = Choice::Act;
    s.keepInbox = Choice::Act;
    s.buttonBar = Layout::Hide;
    s.comboLists = Layout::Second;
    s.taglineSeparator = 7;
    s.quoteCharacters = ">";
    s.printRaw = true;
    s.resizableWindow = true;
    ASSERT_TRUE(h.save(s));
    EXPECT_EQ(h.load(), s);
    EXPECT_TRUE(h.load().opensNewPackets());
    // Ask is a choice, but not the same as Act: the question functions answer true for Act alone.
    EXPECT_FALSE(h.load().keepsReplyPackets());
    EXPECT_TRUE(h.load().packsOutbox());
    EXPECT_EQ(h.home.read("qv.sys"),
              "startup-qwk=open\nstartup-rep=ask\nexit-outbox=arc\nexit-inbox=keep\nbutton-bar=hide\n"
              "combo-lists=bottom\ntagline-separator=7\nquote-characters=>\nprint-raw=on\n"
              "resizable-window=on\n");

    // Back to nothing chosen: those lines go.
    ASSERT_TRUE(h.save(SystemSettings{}));
    // Choices at None, default layouts and switches that are off have no line, while the separator
    // and the quote characters are written even at their defaults.
    EXPECT_EQ(h.home.read("qv.sys"), "tagline-separator=254\nquote-characters=16\n");
    h.home.write("qv.sys", "print-raw=yes\n");
    EXPECT_FALSE(h.load().printRaw) << "only \"on\" is on";
}

TEST(SystemSettings, UnknownAndBrokenLinesNeitherHurtNorSpreadAndUnknownSettingsSurviveASave) {
    Home h;
    h.home.write("qv.sys",
                 "sounds=on\r\n"
                 "startup-qwk=open\r\n"
                 "garbage without a sign\r\n"
                 "exit-outbox=sometimes\n"  // not a value it has: nothing chosen
                 "tagline-separator=9\0\n"s
                 "button-bar=right\n");
    const SystemSettings s = h.load();
    EXPECT_EQ(s.openPackets, Choice::Act);
    EXPECT_EQ(s.packOutbox, Choice::None);
    EXPECT_EQ(s.taglineSeparator, 254) << "the line with a zero byte is not read";
    EXPECT_EQ(s.buttonBar, Layout::Second);

    SystemSettings changed = s;
    changed.taglineSeparator = 43;
    ASSERT_TRUE(h.save(changed));
    // The saved text is looked at directly, because loading would hide lines that are skipped on
    // reading.
    const std::string file = h.home.read("qv.sys");
    EXPECT_EQ(file.find('\0'), std::string::npos);
    EXPECT_EQ(file.find("garbage"), std::string::npos);
    // Searching backwards from position 0 can match at the start only. The unknown setting thus
    // keeps its place as the first line, now with a bare LF.
    EXPECT_EQ(file.rfind("sounds=on\nstartup-qwk=open\n", 0), 0u) << file;
    EXPECT_NE(file.find("tagline-separator=43\n"), std::string::npos);
    EXPECT_EQ(settings::loadSystemSettings(h.files, h.home.path()).taglineSeparator, 43);
}

// The window's size beside the settings: kept by its own save, and by the settings' save.
TEST(SystemSettings, TheWindowSizeIsKeptBesideTheSettings) {
    Home h;
    EXPECT_EQ(settings::loadWindowSize(h.files, h.home.path()), std::nullopt);
    std::string why;
    ASSERT_TRUE(settings::saveWindowSize(h.files, h.home.path(), {900, 700}, why)) << why;
    // Saving the size alone adds no lines for the settings, not even the two that a settings save
    // writes out at their defaults.
    EXPECT_EQ(h.home.read("qv.sys"), "window-size=900x700\n");
    SystemSettings s;
    s.resizableWindow = true;
    ASSERT_TRUE(h.save(s));
    EXPECT_EQ(settings::loadWindowSize(h.files, h.home.path()), (settings::WindowSize{900, 700}));
    EXPECT_TRUE(h.load().resizableWindow);
    s.resizableWindow = false;
    ASSERT_TRUE(h.save(s));
    EXPECT_EQ(h.home.read("qv.sys").find("resizable-window"), std::string::npos) << "off is no line";
    // Both numbers must be there, above zero and within a limit, with nothing after them. One bad
    // part rejects the whole size, so 900x-1 does not give a width of 900.
    for (const char* bad : {"900", "900x", "x700", "0x700", "900x-1", "900x700x2", "wide", "99999x700"}) {
        h.home.write("qv.sys", std::string("window-size=") + bad + "\n");
        EXPECT_EQ(settings::loadWindowSize(h.files, h.home.path()), std::nullopt) << bad;
    }
}

TEST(SystemSettings, TheSeparatorIsACodeFrom1To255) {
    const struct {
        const char* text;
        bool reads;
        int code;
    } cases[] = {
        {"254", true, 254}, {"1", true, 1},       {"255", true, 255}, {"007", true, 7},  {"0", false, 0},
        {"256", false, 0},  {"999999", false, 0}, {"-1", false, 0},   {"", false, 0},    {" 25", false, 0},
        {"25 ", false, 0},  {"x", false, 0},      {"+5", false, 0},   {"1e2", false, 0},
    };
    for (const auto& c : cases) {
        // A mark that none of the accepted codes equals. It must still be there after a refused
        // text, which shows that a failed parse leaves the caller's value alone.
        unsigned char got = 99;
        EXPECT_EQ(settings::parseSeparator(c.text, got), c.reads) << '"' << c.text << '"';
        EXPECT_EQ(got, c.reads ? c.code : 99) << '"' << c.text << '"';
    }
    Home h;
    h.home.write("qv.sys", "tagline-separator=0\n");
    EXPECT_EQ(h.load().taglineSeparator, 254) << "a code that cannot serve gives the default";
}

TEST(SystemSettings, AFileInAnotherCaseIsReadAndReplacedNotDoubled) {
    Home h;
    h.home.write("QV.SYS", "tagline-separator=33\n");
    EXPECT_EQ(h.load().taglineSeparator, 33);
    SystemSettings s;
    s.taglineSeparator = 34;
    ASSERT_TRUE(h.save(s));
    // Looked up without regard to case but kept under the name it has. A second file beside it
    // would leave two sets of settings.
    EXPECT_FALSE(h.home.exists("qv.sys"));
    EXPECT_NE(h.home.read("QV.SYS").find("tagline-separator=34"), std::string::npos);
}

TEST(SystemSettings, AFailedSaveLeavesTheOldFileWholeAndSaysWhy) {
    TempHome home;
    platform::test::FaultyFiles files;
    home.write("qv.sys", "sounds=on\ntagline-separator=33\n");
    // The failure is set up after the old file is written, so it strikes the save alone.
    files.failWritesAfter(5);
    SystemSettings s;
    s.taglineSeparator = 34;
    std::string why;
    EXPECT_FALSE(settings::saveSystemSettings(files, home.path(), s, why));
    EXPECT_NE(why.find("qv.sys"), std::string::npos) << why;
    // The old bytes are still complete, so the new text must not be written straight over them.
    EXPECT_EQ(home.read("qv.sys"), "sounds=on\ntagline-separator=33\n");
}

TEST(SystemSettings, AnUnreadableFileGivesTheDefaultsAndSaysWhy) {
    TempHome home;
    platform::DiskFiles files;
    home.makeDir("qv.sys");  // a directory where the file should be: it cannot be read
    std::string why;
    // The three-argument load reports why. An unreadable file still gives usable settings, and the
    // reason is what tells it apart from a file holding the defaults.
    EXPECT_EQ(settings::loadSystemSettings(files, home.path(), why), SystemSettings{});
    EXPECT_NE(why.find("qv.sys"), std::string::npos) << why;
}
