// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "platform/DataDirectory.h"
#include "platform/DiskFiles.h"
#include "platform/Files.h"
#include "platform/WaitingLauncher.h"
#include "platform/test/FaultyFiles.h"
#include "tests/support/TempHome.h"

using testing_support::TempHome;

// Checks the file layer against real directories, together with the wildcard matcher, the program
// launcher and the lookup of the data and helper directories. The file tests lay out a TempHome,
// act on it through DiskFiles or FaultyFiles and mostly read the result back through the TempHome,
// not through the class being tested. Calls that change files return a false value on failure and
// put the reason in why. A write that fails or is never committed has to leave the old file as it
// was.
TEST(Wildcard, MatchesLikeTheOldFileSystemIgnoringCase) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    // The whole name has to match, so "*.msg" refuses MSGX. A question mark stands for exactly one
    // character: "*.?W?" takes QWK and refuses rep, whose middle letter is e, and "a?c" refuses
    // ac. "*.*" also takes a name with no dot in it.
    const Case cases[] = {
        {"*.?W?", "TUTORIAL.QWK", true},
        {"*.?W?", "board.qwk", true},
        {"*.?W?", "reply.rep", false},
        {"*.qwk", "MYBOARD.QWK", true},
        {"*.msg", "MYBOARD.MSG", true},
        {"*.msg", "MYBOARD.MSGX", false},
        {"welcome.*", "WELCOME.ANS", true},
        {"*.*", "README", true},
        {"*.db", "Work.db", true},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"*x*y", "axxbxy", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::matchesWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
    }
}

TEST(DiskFiles, LooksUpNamesIgnoringCaseAndFindsInNameOrder) {
    TempHome home;
    home.write("WORK/CONTROL.DAT", "c");
    home.write("QWK/b.qwk", "b");
    home.write("QWK/A.QWK", "a");
    home.write("QWK/c.rep", "c");
    home.makeDir("QWK/dir.qwk");
    platform::DiskFiles files;
    EXPECT_EQ(files.lookup(home / "WORK", "control.dat"), home / "WORK/CONTROL.DAT");
    EXPECT_FALSE(files.lookup(home / "WORK", "messages.dat"));
    // A.QWK comes first though it was written second; c.rep fails the pattern and dir.qwk is a
    // directory. Names come back without their path.
    EXPECT_EQ(files.find(home / "QWK", "*.qwk"), (std::vector<std::string>{"A.QWK", "b.qwk"}))
        << "directories are not files";
    EXPECT_EQ(files.subdirectories(home / "QWK"), std::vector<std::string>{"dir.qwk"});
    std::string why;
    EXPECT_FALSE(files.makeDirectory(home / "missing/parent/dir", why));
    EXPECT_FALSE(why.empty());
}

TEST(DiskFiles, CreateReplacesOnlyOnCommit) {
    TempHome home;
    home.write("qv.pth", "old");
    platform::DiskFiles files;
    std::string why;
    {
        // The writer's lifetime is the test here: it goes out of scope uncommitted, and its text
        // must never reach qv.pth.
        auto out = files.create(home / "qv.pth", why);
        ASSERT_TRUE(out);
        out->write("new contents");
        // dropped without commit
    }
    EXPECT_EQ(home.read("qv.pth"), "old");
    EXPECT_TRUE(platform::writeWhole(files, home / "qv.pth", "new contents", why));
    EXPECT_EQ(home.read("qv.pth"), "new contents");
}

TEST(DiskFiles, ALinkKeepsTheBytesAFileHadWhenAnotherIsMovedOverIt) {
    TempHome home;
    home.write("WORK/MESSAGES.DAT", "the packet opened");
    home.write("WORK/new", "the next packet");
    platform::DiskFiles files;
    std::string why;
    // The link can keep the old bytes only if move replaces the directory entry. Were MESSAGES.DAT
    // overwritten in place, a hard link to it would show the next packet.
    ASSERT_TRUE(files.link(home / "WORK/MESSAGES.DAT", home / "copy", why)) << why;
    ASSERT_TRUE(files.move(home / "WORK/new", home / "WORK/MESSAGES.DAT", why)) << why;
    EXPECT_EQ(home.read("copy"), "the packet opened");
    EXPECT_FALSE(files.link(home / "WORK/none", home / "copy2", why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(files.link(home / "WORK/MESSAGES.DAT", home / "copy", why)) << "never over a file";
}

TEST(WaitingLauncher, WaitsOnTheCallersThreadAndTellsHowTheProgramEnded) {
    platform::WaitingLauncher launcher;
    const auto failing = launcher.start({"sh", "-c", "echo 'sh: it went wrong' >&2; exit 3"}, false);
    ASSERT_TRUE(failing.ok());
    const platform::Launcher::Ended ended = launcher.waitForEnd(failing.handle);
    EXPECT_EQ(ended.how, platform::Launcher::Ended::How::Exited);
    EXPECT_EQ(ended.status, 3);
    // The program's own name is cut off the front of its error output: "sh: it went wrong" becomes
    // "it went wrong".
    EXPECT_EQ(platform::endReason(ended, "sh"), "it went wrong");
    // The shell has a child in the background and waits for it, so stop has to end both. The
    // handle stays usable after stop: waitForEnd still takes it and reports an end that is not ok.
    const auto endless = launcher.start({"sh", "-c", "sleep 30 & wait"}, false);
    ASSERT_TRUE(endless.ok());
    EXPECT_FALSE(launcher.hasEnded(endless.handle));
    launcher.stop(endless.handle);
    EXPECT_FALSE(launcher.waitForEnd(endless.handle).ok()) << "stopped, with what it started";
    EXPECT_FALSE(launcher.start({"no-such-program-of-quorvale"}, false).ok());
    EXPECT_FALSE(launcher.start({"sh", "-c", "true"}, true).ok()) << "nothing would collect a detached one";
}

TEST(FaultyFiles, FailedWritesLeaveTheOldFileWhole) {
    TempHome home;
    home.write("out.msg", std::string(128, 'A'));
    platform::test::FaultyFiles files;
    std::string why;
    // The append asks for 256 bytes with room for 100. Whatever part got written has to go again,
    // so the file is 128 bytes long as before, not 228.
    files.failWritesAfter(100);
    EXPECT_FALSE(files.append(home / "out.msg", std::string(256, 'B'), why));
    EXPECT_EQ(home.read("out.msg"), std::string(128, 'A')) << "a failed append is cut back";
    EXPECT_EQ(why, "No space left on device");
    files.failWritesAfter(10);
    EXPECT_FALSE(platform::writeWhole(files, home / "out.msg", std::string(64, 'C'), why));
    EXPECT_EQ(home.read("out.msg"), std::string(128, 'A')) << "a failed rewrite keeps the old file";
    files.failWritesAfter(-1);
    EXPECT_TRUE(files.append(home / "out.msg", "tail", why));
    EXPECT_EQ(home.read("out.msg"), std::string(128, 'A') + "tail");
}

TEST(AppendLine, TheLineComesAfterTheLastOneAndEndsWithCrLf) {
    // nullopt leaves the file out, while an empty string creates it with no bytes. A line end goes
    // in front of the new line only when the last line has none, and a bare LF counts as one:
    // "old" with LF isn't changed to CR LF.
    const struct {
        const char* what;
        std::optional<std::string> before;
        std::string after;
    } cases[] = {
        {"no file", std::nullopt, "new\r\n"},
        {"an empty file", "", "new\r\n"},
        {"a last line ended by CR LF", "old\r\n", "old\r\nnew\r\n"},
        {"a last line ended by LF", "old\n", "old\nnew\r\n"},
        {"a last line without its end", "old", "old\r\nnew\r\n"},
    };
    for (const auto& c : cases) {
        TempHome home;
        if (c.before) home.write("qv.tag", *c.before);
        platform::DiskFiles files;
        std::string why;
        EXPECT_TRUE(platform::appendLine(files, home / "qv.tag", "new", why)) << c.what;
        EXPECT_EQ(home.read("qv.tag"), c.after) << c.what;
    }
    TempHome home;
    home.write("qv.tag", "old");
    platform::test::FaultyFiles files;
    std::string why;
    // The full addition is CR LF, new, CR LF, seven bytes, so a limit of 3 would stop it just past
    // the added break.
    files.failWritesAfter(3);
    EXPECT_FALSE(platform::appendLine(files, home / "qv.tag", "new", why));
    EXPECT_EQ(home.read("qv.tag"), "old") << "all or nothing, the added line break too";
}

TEST(DiskFiles, MoveReplacesTheTargetAndReadLinesTakesBothLineEnds) {
    TempHome home;
    home.write("WORK/messages.dat", "m");
    home.write("BACKUPS/messages.dat", "older");
    platform::DiskFiles files;
    std::string why;
    EXPECT_TRUE(files.move(home / "WORK/messages.dat", home / "BACKUPS/messages.dat", why));
    EXPECT_FALSE(home.exists("WORK/messages.dat"));
    EXPECT_EQ(home.read("BACKUPS/messages.dat"), "m");
    EXPECT_FALSE(files.move(home / "WORK/none", home / "BACKUPS/none", why));

    home.write("t.txt", std::string("one\r\ntwo\nthree-long\r\nlast"));
    // A limit of 6 keeps five characters: "three-long" comes back as "three" and its remainder is
    // dropped, not made into a further line. The last line needs no line end.
    const auto lines = platform::readLines(files, home / "t.txt", 6, why);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (std::vector<std::string>{"one", "two", "three", "last"}));
}

// A home directory given on the command line is never made the process's current directory,
// so a relative path of the user's (Setup, Paths takes any) must still be taken from it.
TEST(DiskFiles, RelativePathsAreTakenFromTheCurrentDirectoryGiven) {
    TempHome home;
    TempHome elsewhere;
    // The process stands in one directory and DiskFiles is given another, so a path resolved
    // against the wrong one is found out by the checks on elsewhere at the end.
    testing_support::ScopedCurrentDir cwd(elsewhere.path());
    home.write("WORK/CONTROL.DAT", "c");
    platform::DiskFiles files(home.path());
    std::string why;
    EXPECT_EQ(files.currentDirectory(), home.path());
    // The result stays relative, as the directory was given, so it can be passed to the other
    // calls as it is.
    EXPECT_EQ(files.lookup("WORK", "control.dat"), "WORK/CONTROL.DAT");
    EXPECT_TRUE(files.isDirectory("WORK"));
    const auto stamp = files.stamp("WORK/CONTROL.DAT");
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->size, 1);
    struct stat st {};
    ASSERT_EQ(::stat((home / "WORK/CONTROL.DAT").c_str(), &st), 0);
    EXPECT_EQ(stamp->modified, static_cast<std::int64_t>(st.st_mtime));
    EXPECT_FALSE(files.stamp("WORK/none"));
    EXPECT_EQ(files.find("WORK", "*.dat"), std::vector<std::string>{"CONTROL.DAT"});
    ASSERT_TRUE(files.makeDirectory("QWK", why)) << why;
    ASSERT_TRUE(platform::writeWhole(files, "QWK/a.qwk", "a", why)) << why;
    ASSERT_TRUE(files.append("WORK/BOARD.MSG", "m", why)) << why;
    ASSERT_TRUE(files.move("QWK/a.qwk", "QWK/b.qwk", why)) << why;
    EXPECT_EQ(platform::readWhole(files, "QWK/b.qwk", why), "a");
    EXPECT_EQ(home.read("WORK/BOARD.MSG"), "m");
    EXPECT_TRUE(files.remove("QWK/b.qwk", why)) << why;
    EXPECT_FALSE(home.exists("QWK/b.qwk"));
    EXPECT_EQ(files.lookup(home / "WORK", "control.dat"), home / "WORK/CONTROL.DAT")
        << "absolute paths as they are";
    EXPECT_TRUE(platform::DiskFiles().find(elsewhere.path(), "*").empty())
        << "nothing landed in the process's";
    // find lists files only, so a stray QWK directory needs this check of its own.
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "QWK"));
}

// The same lookup serves the build tree and an installation: share/quorvale beside bin/.
TEST(DataDirectory, IsTheShareDirectoryBesideTheProgram) {
    const std::string data = platform::dataDirectory();
    // Stops the test here because equivalent, called without an error_code, throws on a path that
    // doesn't exist.
    ASSERT_FALSE(data.empty());
    EXPECT_TRUE(std::filesystem::equivalent(data, QV_BUILD_DATA_DIR));
    EXPECT_TRUE(std::filesystem::is_regular_file(data + "/TUTORIAL.QWK"));
    EXPECT_TRUE(std::filesystem::is_regular_file(data + "/sounds/hum.wav"));
}

// Quorvale's own programs lie out of PATH, in lib/quorvale beside bin/, found the same way.
TEST(DataDirectory, TheHelperProgramsLieInLibQuorvaleBesideThePrograms) {
    const std::string helpers = platform::helperDirectory();
    ASSERT_FALSE(helpers.empty());
    EXPECT_TRUE(std::filesystem::equivalent(helpers, QV_BUILD_HELPER_DIR));
    // equivalent compares what the paths lead to, not their spelling, and would accept a link
    // under another name; the names are checked apart.
    EXPECT_EQ(std::filesystem::path(helpers).filename(), "quorvale");
    EXPECT_EQ(std::filesystem::path(helpers).parent_path().filename(), "lib");
    for (const char* name : {"pkunzip", "pkzip"})
        EXPECT_EQ(::access((helpers + "/" + name).c_str(), X_OK), 0) << name;
}
