#include <gtest/gtest.h>

#include "platform/DiskFiles.h"
#include "platform/Files.h"
#include "platform/test/FaultyFiles.h"
#include "tests/support/TempHome.h"

using testing_support::TempHome;

TEST(Wildcard, MatchesLikeTheOldFileSystemIgnoringCase) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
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
        auto out = files.create(home / "qv.pth", why);
        ASSERT_TRUE(out);
        out->write("new contents");
        // dropped without commit
    }
    EXPECT_EQ(home.read("qv.pth"), "old");
    EXPECT_TRUE(platform::writeWhole(files, home / "qv.pth", "new contents", why));
    EXPECT_EQ(home.read("qv.pth"), "new contents");
}

TEST(FaultyFiles, FailedWritesLeaveTheOldFileWhole) {
    TempHome home;
    home.write("out.msg", std::string(128, 'A'));
    platform::test::FaultyFiles files;
    std::string why;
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
    const auto lines = platform::readLines(files, home / "t.txt", 6, why);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (std::vector<std::string>{"one", "two", "three", "last"}));
}
