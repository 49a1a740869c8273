// SPDX-License-Identifier: GPL-3.0-or-later
// Under a window manager (a private Xvfb with openbox, started and stopped here) the main
// window has the 640 x 480 of its frame from the start, and keeps it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <string>

#include "resources/Ids.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/RealWindow.h"

namespace r = resources;
using testing_support::settle;

namespace {

bool g_started = false;

}  // namespace

TEST(WindowManager, TheWindowKeepsItsSizeFromTheStart) {
    if (!g_started) GTEST_SKIP() << "no Xvfb with openbox could be started here";
    testing_support::RealWindow w;
    ASSERT_TRUE(w.window->setUp());
    // Framed: the frame is larger than the window inside it.
    settle([&] { return w.host.frameGeometry().size() != w.host.size(); }, 5000);
    ASSERT_NE(w.host.frameGeometry().size(), w.host.size()) << "the window manager framed the window";
    EXPECT_EQ(w.host.frameGeometry().size(), QSize(640, 480));
    const QSize inside = w.host.size();
    w.window->command(r::cmd::kEditBox);
    settle([] { return false; }, 300);
    EXPECT_EQ(w.host.frameGeometry().size(), QSize(640, 480)) << "after the first switch to the edit box";
    EXPECT_EQ(w.host.size(), inside);
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    g_started = testing_support::startPrivateDisplay(true);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (g_started) testing_support::qtApp();
    const int result = RUN_ALL_TESTS();
    testing_support::stopPrivateDisplay();
    return result;
}
