// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CommandTable.h"

#include <gtest/gtest.h>

#include <stdexcept>

// Binds one id both as a command and as a list notification, runs each, and checks that binding
// either again throws.
TEST(CommandTable, RunsTheHandlerOfAnIdAndRefusesASecondBinding) {
    platform::CommandTable table;
    int ran = 0;
    table.on(501, [&ran] { ++ran; });
    // Adds 10 where the command adds 1, so a total of 11 proves each ran exactly once.
    table.onList(501, [&ran] { ran += 10; });
    table.run(501);
    table.runList(501);
    table.run(502);  // nothing bound: nothing happens
    EXPECT_EQ(ran, 11) << "commands and list notifications are apart";
    EXPECT_TRUE(table.handles(501));
    EXPECT_FALSE(table.handles(502));
    EXPECT_THROW(table.on(501, [] {}), std::logic_error) << "two subsystems may not take one id";
    EXPECT_THROW(table.onList(501, [] {}), std::logic_error);
}
