// SPDX-License-Identifier: GPL-3.0-or-later
// On a bare X server (a private Xvfb with no window manager) nobody hands the keyboard back
// when a box closes: the program does it, or the menu keys reach nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>

#include "platform/Ui.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/RealWindow.h"

using testing_support::settle;

namespace {

bool g_started = false;

bool hasKeyboard(QWidget& w) {
    return QGuiApplication::focusWindow() == w.windowHandle();
}

}  // namespace

TEST(NoWindowManager, TheKeyboardComesBackToTheWindowWhenABoxCloses) {
    if (!g_started) GTEST_SKIP() << "no Xvfb could be started here";
    testing_support::RealWindow w;
    // Start-up in an empty home closes two modals: the "No QWK packets found" box and the file dialog.
    ASSERT_TRUE(w.window->setUp());
    settle([&] { return hasKeyboard(w.host); }, 3000);
    EXPECT_TRUE(hasKeyboard(w.host)) << "after the start-up boxes";

    w.ui.messageBox("A box", "Quorvale", platform::Buttons::Ok);
    settle([&] { return hasKeyboard(w.host); }, 3000);
    EXPECT_TRUE(hasKeyboard(w.host)) << "after a box of a command";
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    g_started = testing_support::startPrivateDisplay(false);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (g_started) testing_support::qtApp();
    const int result = RUN_ALL_TESTS();
    testing_support::stopPrivateDisplay();
    return result;
}
