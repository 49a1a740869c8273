// SPDX-License-Identifier: GPL-3.0-or-later
// On a dense screen (here 2.25 screen pixels to each of ours) the window is drawn at a whole
// factor, its painting at the screen's own pixels, every pixel a block of them: crisp.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QtTest/QTest>

#include "platform/qt/QtCanvas.h"
#include "resources/Ids.h"
#include "tests/support/Packets.h"
#include "tests/support/RealWindow.h"

namespace r = resources;

TEST(HighDpi, TheWindowScalesByAWholeFactorAndStaysCrisp) {
    testing_support::RealWindow w;
    ASSERT_TRUE(w.open(testing_support::messageFile({testing_support::Msg{}}),
                       testing_support::controlFile("NOBODY")));
    w.host.invalidate();
    QApplication::processEvents();
    const qreal ratio = w.host.devicePixelRatioF();
    EXPECT_EQ(ratio, 2.0) << "a whole factor, not 2.25";
    EXPECT_EQ(w.host.frameGeometry().size(), QSize(640, 480)) << "the window's own size, in its pixels";

    const QImage& drawn = static_cast<platform::qt::QtCanvas&>(w.host.canvas()).image();
    EXPECT_EQ(drawn.devicePixelRatio(), ratio) << "drawn at the screen's own pixels, not enlarged";
    const QImage shot = w.host.clientImage();
    ASSERT_EQ(shot.devicePixelRatio(), ratio);
    ASSERT_EQ(shot.width(), static_cast<int>(w.host.client()->width() * ratio));
    // The label "Date" of the header panel, white on navy: each of its pixels is one of the two
    // colours, and a whole block of 2 x 2 screen pixels.
    const QRect label(10 * 2, 7 * 2, 4 * 8 * 2, 12 * 2);
    int white = 0;
    for (int y = label.top(); y <= label.bottom(); ++y) {
        for (int x = label.left(); x <= label.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            ASSERT_TRUE(c == QColor(0, 0, 128) || c == QColor(255, 255, 255))
                << x << "," << y << ": no blend";
            ASSERT_EQ(c, shot.pixelColor(x & ~1, y & ~1)) << x << "," << y << ": a whole block";
            white += c == QColor(255, 255, 255);
        }
    }
    EXPECT_GT(white, 4 * 40) << "the letters are there";
    // The message area's font is the OEM font at the same factor: its cells stay 8 pixels of ours.
    const QFontMetrics metrics(w.host.child(r::ctl::kMessageArea)->font());
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("MMMM")), 4 * 8);
}

// Grown, the window keeps the whole factor: its drawing at the screen's pixels, the font's
// cells 8 of ours, the view's blocks whole blocks of 2 x 2.
TEST(HighDpi, AGrownWindowKeepsTheWholeFactor) {
    testing_support::RealWindow w;
    w.home.write("qv.sys", "resizable-window=on\nwindow-size=1000x700\n");
    testing_support::Msg m;
    m.lines = {std::string(79, '\xDB')};
    ASSERT_TRUE(w.open(testing_support::messageFile({m}), testing_support::controlFile("NOBODY")));
    QApplication::processEvents();
    EXPECT_EQ(w.host.frameGeometry().size(), QSize(1000, 700));
    const QImage& drawn = static_cast<platform::qt::QtCanvas&>(w.host.canvas()).image();
    EXPECT_EQ(drawn.devicePixelRatio(), 2.0);
    EXPECT_EQ(drawn.size(), w.host.client()->size() * 2) << "the whole client area at the screen's pixels";
    const QImage shot = w.paintedNow();
    // The 79th block, on the line's one row (the view is 115 columns wide now).
    const QRect block((6 + 78 * 8) * 2, 71 * 2, 8 * 2, 12 * 2);
    int lit = 0;
    for (int y = block.top(); y <= block.bottom(); ++y) {
        for (int x = block.left(); x <= block.right(); ++x) {
            ASSERT_EQ(shot.pixelColor(x, y), shot.pixelColor(x & ~1, y & ~1)) << x << "," << y;
            lit += shot.pixelColor(x, y) == QColor(255, 255, 255);
        }
    }
    EXPECT_GT(lit, block.width() * block.height() / 2) << "the block is drawn";
    const QFontMetrics metrics(w.host.child(r::ctl::kMessageArea)->font());
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("MMMM")), 4 * 8);
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A screen of 216 dots per inch against the 96 of one factor.
    testing_support::TempHome config;
    config.write("dense.json",
                 R"({"screens": [{"name": "dense", "x": 0, "y": 0, "width": 2880, "height": 1800,)"
                 R"( "logicalDpi": 216, "logicalBaseDpi": 96}]})");
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + (config / "dense.json")).c_str(), 1);
    testing_support::qtApp();
    return RUN_ALL_TESTS();
}
