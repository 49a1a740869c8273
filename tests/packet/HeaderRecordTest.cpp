// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/HeaderRecord.h"

#include <gtest/gtest.h>

#include "platform/Text.h"

namespace h = packet::header;

// Checks the fixed fields of the 128-byte message header: the number of blocks as digits at 116,
// the conference as a word at 123, and texts padded with blanks. Each test builds a record in
// memory, writes bytes or fields into it and reads them back.
TEST(HeaderRecord, BlockCountRuleWithItsShorterRetries) {
    struct Case {
        std::string field;
        int blocks;
    };
    const Case cases[] = {
        {"3     ", 3},      {"12    ", 12}, {"  12  ", 12}, {"7x    ", 7},   {std::string("2\0    ", 6), 2},
        {"      ", 0},      {"abcdef", 0},  {"0     ", 0},  {"999   ", 999}, {"151   ", 151},
        {"123456", 123456}, {"-3    ", 0},  {"", 0},        {" 1 2  ", 1},   {std::string("  \0 12", 6), 0},
        {"12\t   ", 12},
    };
    for (const Case& c : cases) {
        h::Bytes rec{};
        // A field shorter than six characters, such as the empty one, is thereby followed by
        // blanks and not by zeros.
        rec.fill(' ');
        std::copy(c.field.begin(), c.field.end(), rec.begin() + 116);
        EXPECT_EQ(h::blockCount(rec.data()), c.blocks) << "field \"" << c.field << "\"";
    }
}

TEST(HeaderRecord, ConferenceIsAnUnsignedWordLowByteFirst) {
    h::Bytes rec{};
    // 0x2C is 44 and the high byte adds 256, which gives 300.
    rec[123] = 0x2C;
    rec[124] = 0x01;
    EXPECT_EQ(h::conference(rec.data()), 300);
    rec[123] = 0;
    rec[124] = 0;
    EXPECT_EQ(h::conference(rec.data()), 0);
    rec[123] = 0xFF;
    rec[124] = 0xFF;
    EXPECT_EQ(h::conference(rec.data()), 65535);
    // Both bytes were 0xFF before, so the check shows that each of them is written.
    h::putWord(rec.data(), h::kConference, 300);
    EXPECT_EQ(rec[123], 0x2C);
    EXPECT_EQ(rec[124], 0x01);
}

TEST(HeaderRecord, FieldsAreCopiedUpToTheirWidthOrAZeroByte) {
    h::Bytes rec{};
    rec.fill(' ');
    h::putText(rec.data(), h::kTo, "JOHN DOE");
    EXPECT_EQ(h::fieldText(rec.data(), h::kTo), "JOHN DOE" + std::string(17, ' '));
    // The field starts at 21, so the zero takes the place of its fifth character.
    rec[21 + 4] = 0;
    EXPECT_EQ(h::fieldText(rec.data(), h::kTo), "JOHN");
    // The field covers the bytes 71 to 95, so 25 of the 40 characters are written.
    h::putText(rec.data(), h::kSubject, std::string(40, 'x'));
    EXPECT_EQ(h::fieldText(rec.data(), h::kSubject), std::string(25, 'x')) << "never more than the width";
    EXPECT_EQ(rec[96], ' ') << "the next field is untouched";
}

TEST(TitleBlock, NamePaddedToABlockAndBack) {
    EXPECT_EQ(packet::titleBlock("MYBOARD"), "MYBOARD" + std::string(121, ' '));
    EXPECT_EQ(packet::titleBlock(std::string(130, 'n')), std::string(128, 'n'));
    EXPECT_EQ(packet::blockTitle("Work" + std::string(124, ' ')), "Work");
    // The length is given because the text would otherwise end at its zero byte.
    EXPECT_EQ(packet::blockTitle(std::string("Old\0junk", 8)), "Old");
    EXPECT_EQ(platform::text::trimTrailingBlanks("  General   "), "  General");
    EXPECT_EQ(platform::text::trimTrailingBlanks("    "), "");
    EXPECT_EQ(platform::text::trimTrailingBlanks(""), "");
}
