// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "resources/Ids.h"
#include "resources/templates/Dialogs.h"
#include "tests/support/AppHarness.h"

using testing_support::AppHarness;
namespace r = resources;

// Runs the two Help commands in a started program, whose recorded sounds, help requests, boxes and
// dialogs are then compared with what each command should cause.
TEST(Help, IndexPlaysItsCueAndAsksTheViewerForTheHelpFileByItsNameAlone) {
    AppHarness h;
    h.home.write("kaboom.wav", "RIFF");
    ASSERT_TRUE(h.start());
    h.ui.forget();
    h.host->command(r::cmd::kHelpIndex);
    EXPECT_EQ(h.help.shown, std::vector<std::string>{"QVHLP.HLP"});
    ASSERT_FALSE(h.sound.played().empty());
    EXPECT_EQ(h.sound.played().back(), "kaboom.wav");
    EXPECT_TRUE(h.ui.boxes().empty()) << "a missing help file is the viewer's to report";
}

TEST(About, PlaysItsCueAndShowsTheNameAndVersionCentredUntilOk) {
    AppHarness h;
    h.home.write("himan.wav", "RIFF");
    ASSERT_TRUE(h.start());
    // Drops what the start itself showed, so that the dialog count below is the command's own.
    h.ui.forget();
    // The script is queued before the command, since the dialog runs to its end inside it; the
    // checks in the script see the dialog while it is open.
    h.ui.onDialog("ABOUT", [&](platform::Dialog& d) {
        EXPECT_EQ(h.sound.played().back(), "himan.wav");
        EXPECT_EQ(d.caption(), "About...");
        EXPECT_EQ(d.control(r::kAboutText).text(), "Quor Vale v0.25");
        EXPECT_TRUE(d.control(r::kAboutText).hasStyle(r::style::kCentred));
        d.clicked(r::kIdOk);
    });
    h.host->command(r::cmd::kHelpAbout);
    ASSERT_EQ(h.ui.dialogs().size(), 1u);
    EXPECT_EQ(h.ui.dialogs()[0].result, platform::Dialog::kOk);
}
