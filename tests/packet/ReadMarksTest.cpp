// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/ReadMarks.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/test/FaultyFiles.h"
#include "tests/support/TempHome.h"

using packet::MessageRecord;
using packet::ReadMarks;
using testing_support::TempHome;
using namespace std::string_literals;

namespace {

// Fills the three fields that tell messages apart; the rest of the record keeps its defaults. A
// block is 128 bytes counted from the start of the file, so block 3 is offset 384.
MessageRecord record(int conference, std::uint32_t number, std::uint32_t block) {
    MessageRecord r;
    r.conference = static_cast<std::uint16_t>(conference);
    r.number = number;
    r.block = block;
    return r;
}

struct Store : ::testing::Test {
    // The marks of a packet, as a run opens them.
    ReadMarks open(const std::string& board = "MYBOARD", const std::string& created = "12-22-2026,09:00:00") {
        ReadMarks m;
        std::string why;
        EXPECT_TRUE(m.open(files, home.path(), board, created, why)) << why;
        return m;
    }
    std::string file() { return home.read("qv.mrk"); }
    TempHome home;
    platform::test::FaultyFiles files;
};

}  // namespace

TEST_F(Store, MarksComeBackForTheSamePacketOnlyAndOthersAreKept) {
    ReadMarks a = open();
    EXPECT_TRUE(a.mark(record(1, 7, 3)));
    EXPECT_FALSE(a.mark(record(1, 7, 3))) << "once is enough";
    EXPECT_TRUE(a.mark(record(0, 7, 1)));
    std::string why;
    ASSERT_TRUE(a.save(files, why)) << why;
    // Blocks 1 and 3 are written as byte offsets, 1 * 128 and 3 * 128. Conference 0 stands before
    // 1 although it was marked second, so the order of the calls does not show in the file.
    EXPECT_EQ(file(), "Quorvale read marks 1\nP\tMYBOARD\t12-22-2026,09:00:00\n0 7 128\n1 7 384\n");

    ReadMarks later = open("MYBOARD", "12-29-2026,09:00:00");  // the board's next packet
    EXPECT_TRUE(later.marks().empty());
    EXPECT_FALSE(later.has(record(1, 7, 3)));
    // This save must carry the first packet's marks along, though this object does not show them;
    // the open after it proves that they survived.
    later.mark(record(2, 1, 1));
    ASSERT_TRUE(later.save(files, why));

    ReadMarks again = open();
    EXPECT_TRUE(again.has(record(1, 7, 3)));
    EXPECT_TRUE(again.has(record(0, 7, 1)));
    EXPECT_FALSE(again.has(record(1, 7, 1))) << "conference, number and offset name a message";
    EXPECT_FALSE(again.has(record(1, 8, 3)));
    EXPECT_TRUE(again.unmark(record(0, 7, 1)));
    ASSERT_TRUE(again.save(files, why));
    // The packet of 12-22 is at the front because it was saved last, though the section of 12-29
    // was written in between.
    EXPECT_EQ(file(),
              "Quorvale read marks 1\nP\tMYBOARD\t12-22-2026,09:00:00\n1 7 384\n"
              "P\tMYBOARD\t12-29-2026,09:00:00\n2 1 128\n")
        << "the packet in use first, the other's marks as they were";
}

TEST_F(Store, AtMostSixteenPacketsAreKeptTheNewestFirst) {
    std::string why;
    for (int i = 0; i < 20; ++i) {
        ReadMarks m = open("BOARD" + std::to_string(i));
        m.mark(record(0, 1, 1));
        ASSERT_TRUE(m.save(files, why));
    }
    const std::string kept = file();
    // Twenty saves with room for sixteen leave boards 4 to 19, so BOARD4 is the oldest one kept
    // and BOARD3 the newest one dropped. The tab ends the name, so that it cannot match the start
    // of a longer one.
    EXPECT_NE(kept.find("P\tBOARD19\t"), std::string::npos);
    EXPECT_NE(kept.find("P\tBOARD4\t"), std::string::npos);
    EXPECT_EQ(kept.find("P\tBOARD3\t"), std::string::npos);
    EXPECT_LT(kept.find("BOARD19"), kept.find("BOARD18"));
}

TEST_F(Store, ADamagedFileLosesWhatItCannotSayAndNothingMore) {
    const struct {
        const char* why;
        // Holds its own length, unlike a C string: the case with a zero byte uses the s suffix,
        // since without it the text would end at that byte.
        std::string bytes;
        // The number of marks that must be left. Among the lines of no known form just "0 7 128"
        // and "0 3 384" count: 70000 does not fit a 16-bit conference, 3 is no multiple of 128,
        // and "0 2 256 9" has a field too many.
        std::size_t marks;
    } cases[] = {
        {"not our file", "P\tMYBOARD\t12-22-2026,09:00:00\n0 7 128\n", 0},
        {"a newer form", "Quorvale read marks 2\nP\tMYBOARD\t12-22-2026,09:00:00\n0 7 128\n", 0},
        {"empty", "", 0},
        {"lines of no known form are passed over",
         "Quorvale read marks 1\nP\tMYBOARD\t12-22-2026,09:00:00\n0 7 128\nseven\n1 2\n1 2 3\n70000 1 128\n"
         "0 1 0\n0 1 -128\n0 x 256\n0 2 256 9\n0 3 384\n",
         2},
        {"CR LF ends and a zero byte",
         "Quorvale read marks 1\r\nP\tMYBOARD\t12-22-2026,09:00:00\r\n0 7 128\r\n0 8\0 256\n0 9 384\n"s, 2},
        {"no end on the last line", "Quorvale read marks 1\nP\tMYBOARD\t12-22-2026,09:00:00\n0 7 128", 1},
        {"marks before any packet belong to none", "Quorvale read marks 1\n0 7 128\n", 0},
    };
    for (const auto& c : cases) {
        home.write("qv.mrk", c.bytes);
        // The fixture's open() itself expects success, so a file in a wrong form is not an error:
        // it opens with fewer marks or with none.
        EXPECT_EQ(open().marks().size(), c.marks) << c.why;
    }
    // A damaged file is written anew at the next save, in its right form.
    home.write("qv.mrk", "garbage\n");
    ReadMarks m = open();
    m.mark(record(0, 1, 1));
    std::string why;
    ASSERT_TRUE(m.save(files, why));
    EXPECT_EQ(file(), "Quorvale read marks 1\nP\tMYBOARD\t12-22-2026,09:00:00\n0 1 128\n");
}

TEST_F(Store, AFileThatCannotBeReadIsNeverOverwrittenAndAFailedWriteLeavesTheOldOne) {
    std::filesystem::create_directory(home / "qv.mrk");  // there, but no file to read
    ReadMarks unreadable;
    std::string why;
    EXPECT_FALSE(unreadable.open(files, home.path(), "MYBOARD", "x", why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(unreadable.isOpen()) << "this run keeps its marks in memory";
    unreadable.mark(record(0, 1, 1));
    EXPECT_TRUE(unreadable.has(record(0, 1, 1)));
    // The save reports success without writing: what lies there could not be read, so replacing it
    // might lose marks. The directory still standing is the proof.
    EXPECT_TRUE(unreadable.save(files, why));
    EXPECT_TRUE(std::filesystem::is_directory(home / "qv.mrk"));
    // With nothing there at all, the next open() must succeed: a missing file is a fresh start,
    // unlike one that cannot be read.
    std::filesystem::remove(home / "qv.mrk");

    ReadMarks m = open();
    m.mark(record(0, 1, 1));
    ASSERT_TRUE(m.save(files, why));
    const std::string before = file();
    m.mark(record(0, 2, 2));
    files.failWritesAfter(10);
    EXPECT_FALSE(m.save(files, why));
    EXPECT_EQ(file(), before) << "written whole or not at all";
}

TEST_F(Store, IndexFlagsFollowTheMarksAndTheMarksTheFlags) {
    packet::MessageIndex index;
    for (std::uint32_t i = 1; i <= 4; ++i) index.add(record(0, i, i));
    ReadMarks m = open();
    m.mark(record(0, 2, 2));
    m.mark(record(0, 9, 9));  // a message this index does not hold
    m.applyTo(index);
    EXPECT_FALSE(index[0].has(packet::flag::kRead));
    EXPECT_TRUE(index[1].has(packet::flag::kRead));
    index.setFlags(3, packet::flag::kRead, true);
    // Replaces the marks rather than adding to them: message 2 got its flag through applyTo,
    // message 4 through setFlags, and the mark of message 9 goes because the index has no record
    // for it.
    m.takeFrom(index);
    EXPECT_EQ(m.marks().size(), 2u) << "the index's flags, nothing else";
    EXPECT_TRUE(m.has(index[3]));
    EXPECT_FALSE(m.has(record(0, 9, 9)));
    ReadMarks closed;
    EXPECT_FALSE(closed.mark(index[0])) << "no packet, no marks";
}
