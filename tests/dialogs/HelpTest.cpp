#include <gtest/gtest.h>

#include "resources/Ids.h"
#include "tests/support/AppHarness.h"

using testing_support::AppHarness;
namespace r = resources;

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
