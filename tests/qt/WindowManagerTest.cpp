// SPDX-License-Identifier: GPL-3.0-or-later
// Under a window manager (a private Xvfb with openbox, started and stopped here) the main
// window has the 640 x 480 of its frame from the start, and keeps it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <string>

#include "resources/Ids.h"
#include "tests/support/Packets.h"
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

namespace {
// A line of 79 columns ending in eight full blocks, and how many of them the view shows at a row
// and column: cells white all through their middle.
const std::string kBlocks79 = std::string(70, '-') + " " + std::string(8, '\xDB');
int blocksShown(const QImage& shot, int row, int column) {
    int n = 0;
    for (int i = 0; i < 8; ++i) {
        bool whole = true;
        for (int y = 71 + 12 * row + 2; y < 71 + 12 * row + 10; ++y) {
            for (int x = 6 + 8 * (column + i) + 1; x < 6 + 8 * (column + i) + 7; ++x)
                whole = whole && QColor(shot.pixel(x, y)) == QColor(255, 255, 255);
        }
        n += whole;
    }
    return n;
}
}  // namespace

// Resizable, the framed window opens at the size it was closed at, can be maximised, and its
// colour view then shows a 79-column line on one row, every block of it.
TEST(WindowManager, AResizableWindowOpensAtItsSizeAndMaximised) {
    if (!g_started) GTEST_SKIP() << "no Xvfb with openbox could be started here";
    testing_support::RealWindow w;
    w.home.write("qv.sys", "resizable-window=on\nwindow-size=700x520\n");
    testing_support::Msg m;
    m.lines = {kBlocks79};
    ASSERT_TRUE(w.open(testing_support::messageFile({m}), testing_support::controlFile("NOBODY")));
    settle([&] { return w.host.frameGeometry().size() != w.host.size(); }, 5000);
    settle([&] { return w.host.frameGeometry().size() == QSize(700, 520); }, 3000);
    EXPECT_EQ(w.host.frameGeometry().size(), QSize(700, 520)) << "framed at the size it had";
    EXPECT_EQ(blocksShown(w.paintedNow(), 1, 0), 8) << "77 columns: the blocks on the second row";
    w.host.showMaximized();
    settle([&] { return w.host.frameGeometry().width() > 1000; }, 5000);
    ASSERT_GT(w.host.frameGeometry().width(), 1000) << "maximised on the screen of 1024";
    EXPECT_GT(w.window->run().reader.colourArea.width(), 900);
    EXPECT_EQ(blocksShown(w.paintedNow(), 0, 71), 8) << "one row: all eight blocks";
    const QSize maximised = w.host.frameGeometry().size();
    w.window->command(r::cmd::kExit);
    EXPECT_NE(w.home.read("qv.sys").find("window-size=" + std::to_string(maximised.width()) + "x" +
                                         std::to_string(maximised.height())),
              std::string::npos)
        << w.home.read("qv.sys");
}

// Setup, System's check box takes effect at once: the framed window gets its maximise box and
// can grow, and turned off it is the fixed 640 x 480 again.
TEST(WindowManager, ResizableWindowTakesEffectAtOnce) {
    if (!g_started) GTEST_SKIP() << "no Xvfb with openbox could be started here";
    testing_support::RealWindow w;
    testing_support::Msg m;
    m.lines = {kBlocks79};
    ASSERT_TRUE(w.open(testing_support::messageFile({m}), testing_support::controlFile("NOBODY")));
    settle([&] { return w.host.frameGeometry().size() != w.host.size(); }, 5000);
    const auto toggle = [&] {
        testing_support::whenModal([](QWidget* dialog) {
            for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
                if (box->text() == "Resizable window") box->click();
            }
            for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
                if (b->text() == "OK") b->click();
            }
        });
        w.window->command(r::cmd::kSetupSystem);
    };
    toggle();
    // Shown again with its new frame, framed by the window manager.
    settle([&] { return w.host.isVisible() && w.host.frameGeometry().size() == QSize(640, 480); }, 5000);
    EXPECT_TRUE(w.host.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w.host.frameGeometry().size(), QSize(640, 480)) << "turned on, it keeps its size";
    w.host.showMaximized();
    settle([&] { return w.host.frameGeometry().width() > 1000; }, 5000);
    EXPECT_EQ(blocksShown(w.paintedNow(), 0, 71), 8) << "maximised: one row";
    toggle();
    settle([&] { return w.host.frameGeometry().size() == QSize(640, 480); }, 5000);
    EXPECT_FALSE(w.host.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w.host.frameGeometry().size(), QSize(640, 480)) << "turned off, 640 x 480 again";
    EXPECT_EQ(w.host.minimumSize(), w.host.maximumSize());
    EXPECT_EQ(blocksShown(w.paintedNow(), 1, 0), 8);
}

// Fixed, as it is made: the blocks of a 79-column line all show, on the second row.
TEST(WindowManager, AtItsOwnSizeA79ColumnLineShowsAllItsBlocks) {
    if (!g_started) GTEST_SKIP() << "no Xvfb with openbox could be started here";
    testing_support::RealWindow w;
    testing_support::Msg m;
    m.lines = {kBlocks79};
    ASSERT_TRUE(w.open(testing_support::messageFile({m}), testing_support::controlFile("NOBODY")));
    settle([&] { return w.host.frameGeometry().size() != w.host.size(); }, 5000);
    EXPECT_EQ(w.host.frameGeometry().size(), QSize(640, 480));
    EXPECT_FALSE(w.host.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(blocksShown(w.paintedNow(), 1, 0), 8);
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
