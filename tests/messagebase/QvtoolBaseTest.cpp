// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/messagebase/BasePackets.h"
#include "tools/Archive.h"

using namespace testing_support;

namespace {

// A status of -1 means that no exit code was obtained: the pipe did not open, or the child did not
// exit normally.
struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

// Single quotes keep the shell from splitting a path at spaces or expanding it. Nothing inside is
// escaped, so the text must hold no single quote of its own.
std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

// qvtool with these arguments, its output and its error output apart.
Ran qvtool(const TempHome& home, const std::string& args) {
    Ran r;
    // The shell takes args as they stand, so callers quote whatever needs it. popen pipes standard
    // output alone, which is why error output goes to a file in home that every run overwrites.
    const std::string command =
        quoted(std::string(QV_BIN_DIR) + "/qvtool") + " " + args + " 2>" + quoted(home / "err");
    FILE* p = ::popen(command.c_str(), "r");
    char buffer[4096];
    for (std::size_t n; p && (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) r.out.append(buffer, n);
    // pclose waits for the child and gives a wait status, not an exit code, so it has to be
    // unpacked. The error file is read only after this, when the child has finished writing it.
    const int status = p ? ::pclose(p) : -1;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = home.read("err");
    return r;
}

// Two packets for every test: MYBOARD.QWK as a zip and "other" as a directory. The message from
// BOB BYTE lies in both, which shows that the same message on two boards counts twice.
struct QvtoolBase : ::testing::Test {
    QvtoolBase() {
        Msg hello = msg("1", "SYSOP", "ALL", "Hello", {"An offline mail reader for you."});
        hello.date = "06-01-26";
        Msg again = msg("2", "BOB BYTE", "JOHN DOE", "Re: Hello", {"The offline reader works."}, 1);
        again.date = "06-02-26";
        std::string error;
        tools::writeZip(home / "MYBOARD.QWK",
                        {{"CONTROL.DAT", controlFile("JOHN DOE", {{"0", "Main"}, {"1", "Chat"}})},
                         {"MESSAGES.DAT", messageFile({hello, again})}},
                        error);
        Msg other = msg("7", "ANNE", "ALL", "Elsewhere", {"Offline, as ever."});
        other.date = "06-03-26";
        writePacketDir(home, "other", controlFile("JOHN DOE", {{"0", "General"}}, "Other", "1,OTHER"),
                       {other, again});
        // Already quoted, so tests join it straight into a command line. The first import creates
        // the base.
        base = quoted(home / "qv.base");
    }
    TempHome home;
    std::string base;
};

}  // namespace

TEST_F(QvtoolBase, ImportSaysHowManyMessagesWereNew) {
    const Ran first = qvtool(
        home, "base " + base + " import " + quoted(home / "MYBOARD.QWK") + " " + quoted(home / "other"));
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, (home / "MYBOARD.QWK") + ": 2 new of 2 messages\n" + (home / "other") +
                             ": 2 new of 2 messages\n4 new messages\n");
    EXPECT_EQ(first.err, "");
    // Same base, same packet: both messages are known by now, so the count is 0 new of 2.
    const Ran again = qvtool(home, "base " + base + " import " + quoted(home / "MYBOARD.QWK"));
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, (home / "MYBOARD.QWK") + ": 0 new of 2 messages\n0 new messages\n");
    // A packet that can't be read exits with 1, a command line that can't be understood with 2.
    const Ran missing = qvtool(home, "base " + base + " import " + quoted(home / "NONE.QWK"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("NONE.QWK"), std::string::npos) << missing.err;
    EXPECT_EQ(qvtool(home, "base " + base + " frobnicate x").status, 2) << "usage";
}

TEST_F(QvtoolBase, FindPrintsALineAMatchNewestFirst) {
    ASSERT_EQ(qvtool(home, "base " + base + " import " + quoted(home / "MYBOARD.QWK") + " " +
                               quoted(home / "other"))
                  .status,
              0);
    // Output columns are board, conference, number, then sender, recipient and subject. For
    // "offline" the dates run 3 June, 2 June twice, 1 June; of the two equal ones, the board
    // imported later comes first. In '"offline mail"' the outer quotes are for the shell and the
    // inner ones make the phrase. An empty query leaves the filters to choose alone, --until
    // includes its own day, and no match is still success.
    const struct {
        std::string args;
        std::string out;
    } cases[] = {
        {"offline",
         "OTHER\t0\t7\tANNE > ALL : Elsewhere\nOTHER\t1\t2\tBOB BYTE > JOHN DOE : Re: Hello\n"
         "MYBOARD\t1\t2\tBOB BYTE > JOHN DOE : Re: Hello\nMYBOARD\t0\t1\tSYSOP > ALL : Hello\n"},
        {"'\"offline mail\"'", "MYBOARD\t0\t1\tSYSOP > ALL : Hello\n"},
        {"offline --board MYBOARD --from bob", "MYBOARD\t1\t2\tBOB BYTE > JOHN DOE : Re: Hello\n"},
        {"'' --to 'john doe'",
         "OTHER\t1\t2\tBOB BYTE > JOHN DOE : Re: Hello\nMYBOARD\t1\t2\tBOB BYTE > JOHN DOE : Re: Hello\n"},
        {"hello --subject re --conference 1 --since 2026-06-01 --until 2026-06-02",
         "OTHER\t1\t2\tBOB BYTE > JOHN DOE : Re: Hello\nMYBOARD\t1\t2\tBOB BYTE > JOHN DOE : Re: Hello\n"},
        {"zebra", ""},
    };
    for (const auto& c : cases) {
        const Ran r = qvtool(home, "base " + base + " find " + c.args);
        EXPECT_EQ(r.status, 0) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.args;
        EXPECT_EQ(r.err, "") << c.args;
    }
    // The inner quote reaches the query unclosed, and a malformed query exits with 2 like wrong
    // usage.
    const Ran bad = qvtool(home, "base " + base + " find '\"offline'");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("unterminated"), std::string::npos) << bad.err;
    const Ran none = qvtool(home, "base " + quoted(home / "no.base") + " find offline");
    EXPECT_EQ(none.status, 1);
    EXPECT_FALSE(home.exists("no.base")) << "find makes no base";
}
