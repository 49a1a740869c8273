// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/TwitList.h"

#include <gtest/gtest.h>

#include "platform/DiskFiles.h"
#include "platform/test/FaultyFiles.h"
#include "tests/support/TempHome.h"

using settings::Twit;
using settings::TwitKind;
using settings::TwitList;
using testing_support::TempHome;
using namespace std::string_literals;

// The eleven input lines yield four twits. A line counts only if it starts with a capital F, T or
// S, then a blank, then some text. "f bob byte" falls to its lower-case kind, while "F bob byte"
// falls as a duplicate of the first line.
TEST(TwitList, ReadsKindBlankTextLinesAndNothingElse) {
    // The s suffix makes the joined literal a std::string with its full length, so the zero byte
    // and the lines after it reach the parser.
    const TwitList l = TwitList::parse(
        "F BOB BYTE\r\n"       // CR LF
        "T  JOHN  \n"          // blanks round the text go
        "S Buy now\n"          // LF only
        "f lower case kind\n"  // not a kind
        "X what\n"
        "Fno blank\n"
        "F \n"         // no text
        "F NUL\0L\n"s  // a zero byte: the line is left out
        "f bob byte\n"
        "F bob byte\n"  // the same twit again, case aside
        "S last line without end");
    EXPECT_EQ(l.entries(), (std::vector<Twit>{{TwitKind::From, "BOB BYTE"},
                                              {TwitKind::To, "JOHN"},
                                              {TwitKind::Subject, "Buy now"},
                                              {TwitKind::Subject, "last line without end"}}));
    // Writing brings every line to one form: LF alone, no spare blanks, and an end on the last
    // line even though the input had none there.
    EXPECT_EQ(l.bytes(), "F BOB BYTE\nT JOHN\nS Buy now\nS last line without end\n");
}

TEST(TwitList, AMessageIsScreenedWhenItsFieldBeginsWithATwitOfThatKind) {
    TwitList l;
    ASSERT_TRUE(l.add({TwitKind::From, "bob"}));
    ASSERT_TRUE(l.add({TwitKind::To, "SYSOP"}));
    ASSERT_TRUE(l.add({TwitKind::Subject, "for sale"}));
    EXPECT_FALSE(l.add({TwitKind::From, "BOB"})) << "already there";
    EXPECT_FALSE(l.add({TwitKind::From, "   "})) << "nothing";
    EXPECT_TRUE(l.add({TwitKind::To, "bob"})) << "another kind";
    // Index 3 is the To twit "bob", the fourth one accepted; the two refused adds took no place.
    // It must go, or the row below with "bob" as To would be screened.
    l.erase(3);
    const struct {
        const char* to;
        const char* from;
        const char* subject;
        bool screened;
    } cases[] = {
        {"ALL", "BOB BYTE                 ", "Hello", true},  // blank-padded, case aside
        {"ALL", "Bobby", "Hello", true},                      // begins with it
        {"ALL", "JIM BOB", "Hello", false},                   // only where it begins
        {"bob", "JIM", "Hello", false},                       // To is not From
        {"SYSOP", "JIM", "Hello", true},
        {"ALL", "JIM", "FOR SALE: a modem", true},
        {"ALL", "JIM", "Re: for sale", false},
        {"ALL", "", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(l.screens(c.to, c.from, c.subject), c.screened) << c.from << "/" << c.subject;
    EXPECT_FALSE(TwitList{}.screens("ALL", "BOB", "x"));
}

TEST(TwitList, KeptInQvTwtAndAFailedSaveLeavesTheFileAsItWas) {
    TempHome home;
    platform::test::FaultyFiles files;
    std::string why;
    // A missing file gives an empty list, not a failure, so the result can be dereferenced here.
    ASSERT_TRUE(settings::loadTwits(files, home.path(), why)->empty()) << "no file: no twits";
    TwitList l;
    l.add({TwitKind::From, "BOB"});
    ASSERT_TRUE(settings::saveTwits(files, home.path(), l, why)) << why;
    EXPECT_EQ(home.read("qv.twt"), "F BOB\n");
    EXPECT_EQ(settings::loadTwits(files, home.path(), why)->entries(), l.entries());
    l.add({TwitKind::To, "JIM"});
    files.failWritesAfter(2);
    EXPECT_FALSE(settings::saveTwits(files, home.path(), l, why));
    EXPECT_NE(why.find("qv.twt"), std::string::npos);
    // The list in memory holds JIM by now, yet the file still has what the first save wrote.
    EXPECT_EQ(home.read("qv.twt"), "F BOB\n");
    files.failWritesAfter(-1);
    home.makeDir("other");
    std::string other = home / "other";
    // A directory lies where the file should be. That is a failed load, unlike the missing file at
    // the start.
    home.makeDir("other/qv.twt");
    EXPECT_FALSE(settings::loadTwits(files, other, why)) << "a file that cannot be read";
}

// The text is 254 letters, a blank and more, so a cut at 255 characters would end on the blank.
// That blank goes too, because parsing strips blanks round the text and the entry would otherwise
// read back shorter than it was kept.
TEST(TwitList, ATextCutToItsLengthEndsWithoutABlankAndReadsBackTheSame) {
    const std::string text = std::string(254, 'x') + " and more";
    TwitList l;
    ASSERT_TRUE(l.add({TwitKind::From, text}));
    EXPECT_EQ(l.entries()[0].text, std::string(254, 'x'));
    EXPECT_EQ(TwitList::parse(l.bytes()).entries(), l.entries());
}
