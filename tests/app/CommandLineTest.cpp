// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: the home directory it names, and what the program says when it cannot
// use it. The last tests run the real program, which answers these before any window.
#include "app/CommandLine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "resources/Version.h"
#include "tests/support/TempHome.h"

using app::StartOptions;
using testing_support::TempHome;
namespace fs = std::filesystem;

// Checks how the command line is read, how the home directory is prepared, and what the built
// program prints and returns. The tests of reading pass tables of arguments to parseStartOptions
// and give it the environment's values as parameters, so the real environment plays no part. The
// tests of prepareHome work on real directories under a TempHome. The last ones start the program
// through runQuorvale and compare its exit status and its whole output.
TEST(CommandLine, ReadsTheHomeHelpAndVersion) {
    struct Case {
        std::vector<std::string> args;
        // nullptr stands for a variable that is not set and "" for one set to nothing; both, like
        // a relative path, make the home fall back to the user's own directory.
        const char* xdg;
        const char* home;
        StartOptions::Action action;
        std::string dir;
        bool desktop;
    };
    const auto Run = StartOptions::Action::Run;
    const auto Fail = StartOptions::Action::Fail;
    // Without a home option the home stays empty even when the user's directory is known.
    // --home-xdg fails when it has no directory to start from, and so does giving both options.
    const Case cases[] = {
        {{}, nullptr, "/home/ann", Run, "", false},
        {{"--home", "/srv/mail"}, nullptr, nullptr, Run, "/srv/mail", false},
        {{"--home=rel/dir"}, nullptr, nullptr, Run, "rel/dir", false},
        {{"--home-xdg"}, "/data", "/home/ann", Run, "/data/quorvale", true},
        {{"--home-xdg"}, nullptr, "/home/ann", Run, "/home/ann/.local/share/quorvale", true},
        {{"--home-xdg"}, "", "/home/ann", Run, "/home/ann/.local/share/quorvale", true},
        {{"--home-xdg"}, "relative", "/home/ann", Run, "/home/ann/.local/share/quorvale", true},
        {{"-platform", "offscreen", "--home", "/x"}, nullptr, nullptr, Run, "/x", false},
        {{"--home", "/x", "--help"}, nullptr, nullptr, StartOptions::Action::Help, "", false},
        {{"-h"}, nullptr, nullptr, StartOptions::Action::Help, "", false},
        {{"--version"}, nullptr, nullptr, StartOptions::Action::Version, "", false},
        {{"--home"}, nullptr, nullptr, Fail, "", false},
        {{"--home="}, nullptr, nullptr, Fail, "", false},
        {{"--home-xdg"}, nullptr, nullptr, Fail, "", false},
        {{"--home", "/a", "--home-xdg"}, nullptr, "/home/ann", Fail, "", false},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        // The arguments name the failing row, as all rows share the same checks.
        SCOPED_TRACE(line);
        const StartOptions o = app::parseStartOptions(c.args, c.xdg, c.home);
        EXPECT_EQ(o.action, c.action);
        // Home and desktop flag count only for a run, so the row with "--home /x --help" says
        // nothing about the home it leaves behind.
        if (c.action == Run) {
            EXPECT_EQ(o.home, c.dir);
            EXPECT_EQ(o.fromDesktop, c.desktop);
        }
        if (c.action == Fail) {
            EXPECT_FALSE(o.error.empty());
        }
    }
    EXPECT_EQ(app::versionText(), "Quorvale " + std::string(resources::kVersion) + "\n");
    EXPECT_NE(app::usageText().find("--home DIR"), std::string::npos);
}

// The file manager starts "quorvale --home-xdg FILE"; a terminal user may name it relatively.
TEST(CommandLine, APacketToOpenIsTakenAsAnAbsolutePath) {
    TempHome t;
    // Declared after the temporary directory, this is destroyed before it.
    testing_support::ScopedCurrentDir cwd(t.path());
    struct Case {
        std::vector<std::string> args;
        StartOptions::Action action;
        std::string packet;
        std::string home;
    };
    const auto Run = StartOptions::Action::Run;
    const auto Fail = StartOptions::Action::Fail;
    // Relative names are joined to the current directory, and "." and ".." are resolved in the
    // text: "/d/../e/./X.QWK" gives "/e/X.QWK". After "--" even "--home" is a file name. Two
    // packets, or an empty name, are errors.
    const Case cases[] = {
        {{"/d/MYBOARD.QWK"}, Run, "/d/MYBOARD.QWK", ""},
        {{"--home-xdg", "/d/MYBOARD.QWK"}, Run, "/d/MYBOARD.QWK", "/home/ann/.local/share/quorvale"},
        {{"/d/MYBOARD.QWK", "--home", "/h"}, Run, "/d/MYBOARD.QWK", "/h"},
        {{"rel/MYBOARD.QWK"}, Run, t / "rel/MYBOARD.QWK", ""},
        {{"/d/../e/./X.QWK"}, Run, "/e/X.QWK", ""},
        // The value of one of Qt's options is no packet.
        {{"-platform", "offscreen", "/d/a.qwk"}, Run, "/d/a.qwk", ""},
        {{"--style", "fusion"}, Run, "", ""},
        {{"-style=fusion", "/d/a.qwk"}, Run, "/d/a.qwk", ""},
        {{"-reverse", "a.qwk"}, Run, t / "a.qwk", ""},
        {{"--", "--home"}, Run, t / "--home", ""},
        {{"-"}, Run, t / "-", ""},
        {{"/a.qwk", "/b.qwk"}, Fail, "", ""},
        {{""}, Fail, "", ""},
    };
    for (const Case& c : cases) {
        std::string line;
        // The brackets make an empty argument visible in the trace.
        for (const auto& a : c.args) line += "[" + a + "] ";
        SCOPED_TRACE(line);
        const StartOptions o = app::parseStartOptions(c.args, nullptr, "/home/ann");
        EXPECT_EQ(o.action, c.action) << o.error;
        // The packet is compared for failed rows too, where it must be empty.
        EXPECT_EQ(o.packet, c.packet);
        if (c.action == Run) {
            EXPECT_EQ(o.home, c.home);
        }
    }
    EXPECT_NE(app::usageText().find("[PACKET]"), std::string::npos);
}

TEST(CommandLine, AMissingHomeIsMadeWithTheTutorialPacket) {
    TempHome t;
    t.write("TUTORIAL.QWK", "packet");
    std::string error;
    // Neither "new" nor "new/home" exists yet, so the parent has to be made as well.
    const auto home = app::prepareHome(t / "new/home/", t / "TUTORIAL.QWK", error);
    // The checks below read through the optional, so the test must stop here if it is empty.
    ASSERT_TRUE(home) << error;
    EXPECT_EQ(*home, t / "new/home") << "absolute, without the trailing slash";
    EXPECT_EQ(t.read("new/home/QWK/TUTORIAL.QWK"), "packet");
    // The mask leaves out the set-id and sticky bits; what remains must be exactly 0700.
    EXPECT_EQ(fs::status(*home).permissions() & fs::perms::all, fs::perms::owner_all) << "mail is private";

    t.makeDir("old");
    ASSERT_TRUE(app::prepareHome(t / "old", t / "TUTORIAL.QWK", error));
    EXPECT_FALSE(t.exists("old/QWK")) << "an existing home is left as it is";
    EXPECT_TRUE(app::prepareHome(t / "no-tutorial", t / "none.qwk", error)) << "made all the same";
    // Without a packet to copy, the QWK directory is not made either.
    EXPECT_FALSE(t.exists("no-tutorial/QWK"));

    // However long its path: the defaults below it are kept whole for the run.
    std::string deep = "long";
    while ((t / deep).size() < 70) deep += "/deeper";
    // The loop stops at the first length of 70 or more, so the exact length depends on where the
    // temporary directory lies.
    const auto made = app::prepareHome(t / deep, t / "TUTORIAL.QWK", error);
    ASSERT_TRUE(made) << error;
    EXPECT_EQ(*made, t / deep);
    EXPECT_EQ(t.read(deep + "/QWK/TUTORIAL.QWK"), "packet");
}

TEST(CommandLine, ARelativeHomeIsTakenFromTheCurrentDirectory) {
    TempHome t;
    testing_support::ScopedCurrentDir cwd(t.path());
    std::string error;
    // The ".." is dropped together with the "mail" before it, though this test makes no such
    // directory. An empty optional compares unequal to any path, so a failure shows here without a
    // separate check.
    EXPECT_EQ(app::prepareHome("mail/../home", "", error), t / "home");
    EXPECT_TRUE(t.exists("home"));
}

namespace {

struct Outcome {
    // The program's exit code, or -1 when it could not be started or did not end by exiting.
    int status;
    std::string output;
};

// Inside single quotes the shell takes everything literally except the quote itself, which is
// written by closing, adding an escaped quote and opening again: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the program without any display: these answers must not need one.
Outcome runQuorvale(const std::string& args, const std::string& prefix = {}) {
    // env drops the display variables and then runs the prefix, if there is one, which in turn
    // starts the program. The arguments reach the shell as they are, so callers must quote paths
    // themselves. Standard error is joined to the output.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + prefix + " " +
                                quoted(std::string(QV_BIN_DIR) + "/quorvale") + " " + args + " 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    Outcome o{-1, {}};
    if (!p) return o;
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) o.output.append(buffer, n);
    // pclose closes the pipe before it waits, so the output has to be read to its end first.
    const int raw = ::pclose(p);
    // pclose gives a wait status, not an exit code; a program ended by a signal becomes -1 and
    // matches no expected status.
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return o;
}

}  // namespace

TEST(CommandLine, TheProgramAnswersHelpAndVersionOnTheTerminal) {
    const Outcome help = runQuorvale("--help");
    EXPECT_EQ(help.status, 0);
    // An exact match on both streams together also shows that no stray warning is printed.
    EXPECT_EQ(help.output, app::usageText());
    const Outcome version = runQuorvale("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, app::versionText());
    const Outcome wrong = runQuorvale("--home");
    // A wrong command line ends with 2, while a home that cannot be used ends with 1 in the tests
    // below.
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.output, "quorvale: --home needs a directory\nTry 'quorvale --help'.\n");
}

TEST(CommandLine, AHomeThatCannotServeIsRefusedBeforeAnyWindow) {
    TempHome t;
    t.write("a-file", "x");
    struct Case {
        std::string dir;
        std::string message;
    };
    // The first path is itself a file and gets the program's own wording; the second leads through
    // that file, and its message ends with the system's error text.
    const Case cases[] = {
        {t / "a-file", "quorvale: " + (t / "a-file") + " is not a directory\n"},
        {t / "a-file/sub", "quorvale: " + (t / "a-file/sub") + ": Not a directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        const Outcome o = runQuorvale("--home " + quoted(c.dir));
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.output, c.message);
    }
}

TEST(CommandLine, AHomeWithoutWritePermissionIsRefused) {
    TempHome t;
    t.makeDir("locked");
    std::string prefix;
    if (::geteuid() == 0) {
        // Root may write anywhere: ask as a user who may not.
        ASSERT_EQ(::chmod(t.path().c_str(), 0755), 0);
        // Root owns this directory, so 0755 lets the other user enter and read it but not write;
        // the directory above must be open too, or that user could not reach it.
        ASSERT_EQ(::chmod((t / "locked").c_str(), 0755), 0);
        // The groups are cleared as well, so that none of root's groups can grant access.
        prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    } else {
        // The ordinary user owns the directory, so the owner's write bit has to go too.
        ASSERT_EQ(::chmod((t / "locked").c_str(), 0555), 0);
    }
    const Outcome o = runQuorvale("--home " + quoted(t / "locked"), prefix);
    EXPECT_EQ(o.status, 1);
    // The message names the directory and gives the system's reason, so a refusal on other grounds
    // would not pass.
    EXPECT_EQ(o.output, "quorvale: cannot write in " + (t / "locked") + ": Permission denied\n");
    ::chmod((t / "locked").c_str(), 0755);
}
