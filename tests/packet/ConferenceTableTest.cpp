// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/ConferenceTable.h"

#include <gtest/gtest.h>

using packet::ConferenceTable;

namespace {
// Fills a ConferenceTable with pairs of number text and name and checks how its entries are found
// again, by number or by description, and how messages are counted. find() and findNamed() give
// the entry's place in the order of adding, or -1, while description() takes the conference
// number.
ConferenceTable table(std::initializer_list<std::pair<const char*, const char*>> entries) {
    ConferenceTable t;
    for (const auto& [number, name] : entries) t.add(number, name);
    return t;
}
}  // namespace

TEST(ConferenceTable, ANumberIsFoundOnlyUnderItsOwnDecimalText) {
    const ConferenceTable t =
        table({{"10", "Ten"}, {"01", "Padded"}, {"1", "One"}, {"x", "Odd"}, {"1", "Again"}});
    EXPECT_EQ(t.find(1), 2) << "not under 10, nor under 01; the first of two";
    EXPECT_EQ(t.find(10), 0);
    EXPECT_EQ(t.find(7), -1);
    // The padded entry has the number 1 as well, yet find(1) passes it by because its text is not
    // "1".
    EXPECT_EQ(t[1].number, 1) << "the number that the padded text holds";
    EXPECT_EQ(t[3].number, -1);
    EXPECT_EQ(t.description(1), "One - 1");
    EXPECT_EQ(t.description(7), "");
}

TEST(ConferenceTable, ADescriptionIsFoundWholeFirstThenByItsBeginningIgnoringCase) {
    const ConferenceTable t = table({{"10", "Chat"}, {"1", "Chat"}, {"2", "General"}});
    EXPECT_EQ(t.findNamed("chat - 1"), 1) << "the whole text before a longer neighbour";
    EXPECT_EQ(t.findNamed("chat - "), 0) << "else the first it begins";
    EXPECT_EQ(t.findNamed("GENERAL - 2"), 2);
    EXPECT_EQ(t.findNamed("Nothing"), -1);
}

TEST(ConferenceTable, DescriptionsAreCutToTheHeadersWidthAndCountsStartAfresh) {
    ConferenceTable t = table({{"3", "A conference with a long name"}});
    EXPECT_EQ(t[0].description, "A conference with a long name - 3");
    // The entry keeps the whole text; the look-up by number cuts it to 25 characters.
    EXPECT_EQ(t.description(3), "A conference with a long ");
    // The 0 is the entry's place, not its conference number 3.
    t.count(0, true);
    t.count(0, false);
    EXPECT_EQ(t[0].messages, 2);
    EXPECT_EQ(t[0].personal, 1);
    t.clearCounts();
    EXPECT_EQ(t[0].messages + t[0].personal, 0);
}
