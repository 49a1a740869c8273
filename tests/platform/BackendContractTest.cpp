// SPDX-License-Identifier: GPL-3.0-or-later
// Contracts that the scripted and the Qt backends both keep: clipboard, launcher, canvas.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <filesystem>

#include "platform/Fatal.h"
#include "platform/TextEditBuffer.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtEditArea.h"
#include "platform/qt/QtServices.h"
#include "platform/qt/QtUi.h"
#include "platform/test/RecordingCanvas.h"
#include "platform/test/RecordingServices.h"
#include "platform/test/ScriptedUi.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempHome.h"

namespace {

// Runs each test once per listed clipboard type. The clipboard member is built before the
// constructor body calls qtApp(), so the application is there for the test bodies, not for the
// clipboard's own construction.
template <typename C>
class ClipboardContract : public ::testing::Test {
  protected:
    ClipboardContract() { testing_support::qtApp(); }
    C clipboard;
};
using Clipboards = ::testing::Types<platform::test::MemoryClipboard, platform::qt::QtClipboard>;
TYPED_TEST_SUITE(ClipboardContract, Clipboards);

}  // namespace

// The text is no valid UTF-8 (\xC9 is followed by \xCD, which cannot continue it) and holds CR LF
// and a control byte. A backend that passes it through Unicode must therefore map each of these
// bytes there and back without loss, and must not turn CR LF into LF.
TYPED_TEST(ClipboardContract, KeepsBytesAndLineBreaks) {
    const std::string text = "\xC9\xCD\xBB box\r\n\x01 smile \xE3";
    this->clipboard.setText(text);
    EXPECT_EQ(this->clipboard.text(), text);
}

namespace {

// The message area's Cut, Copy and Paste with each backend's own clipboard.
struct BufferWithMemory {
    // Declared before the area, which keeps a pointer to it: members are built in this order and
    // destroyed in reverse.
    platform::test::MemoryClipboard clipboard;
    platform::TextEditBuffer area{&clipboard};
};
struct QtAreaWithQtClipboard {
    // Must stay the first member: Qt needs the application object before any widget is
    // constructed, and the initializers below run in declaration order.
    QApplication& app = testing_support::qtApp();
    platform::qt::QtClipboard clipboard;
    platform::qt::QtEditArea area{nullptr, clipboard};
};

// Both pair types name their members area and clipboard, so one test body can bind them to the
// EditArea and Clipboard interfaces.
template <typename P>
class EditClipboardContract : public ::testing::Test {
  protected:
    P pair;
};
using EditClipboardPairs = ::testing::Types<BufferWithMemory, QtAreaWithQtClipboard>;
TYPED_TEST_SUITE(EditClipboardContract, EditClipboardPairs);

}  // namespace

// Each pass ends with the text it began with, so the hidden pass repeats the same steps on the
// same offsets. It shows that editing does not depend on the area being visible.
TYPED_TEST(EditClipboardContract, CutCopyAndPasteWorkShownAndHidden) {
    platform::EditArea& a = this->pair.area;
    platform::Clipboard& clip = this->pair.clipboard;
    a.insert("\xC9\xCD\xBB one\r\ntwo\r\n");
    for (const bool shown : {true, false}) {
        a.setVisible(shown);
        // Offsets count bytes, and a line break counts as two: three box bytes, a space, "one" and
        // CR LF make 9, so the selection ends where "two" starts.
        a.setSelection(0, 9);
        a.copy();
        EXPECT_EQ(clip.text(), "\xC9\xCD\xBB one\r\n") << shown;
        // From the "n" at 5 up to but not including the "o" at 11, across the line break. The cut
        // joins what is left of both lines to "oo".
        a.setSelection(5, 11);
        a.cut();
        EXPECT_EQ(clip.text(), "ne\r\ntw") << shown;
        EXPECT_EQ(a.text(), "\xC9\xCD\xBB oo\r\n") << shown;
        a.setSelection(5, 5);
        a.paste();
        EXPECT_EQ(a.text(), "\xC9\xCD\xBB one\r\ntwo\r\n") << shown;
        // Six bytes were pasted at 5, and 5 + 6 = 11.
        EXPECT_EQ(a.selection().start, 11) << "the caret after the pasted text";
    }
    // Text put on the clipboard from outside is pasted as it is.
    clip.setText("from elsewhere\r\n");
    // With the whole text selected, the paste replaces it instead of adding to it.
    a.setSelection(0, a.length());
    a.paste();
    EXPECT_EQ(a.text(), "from elsewhere\r\n");
    // Nothing selected: Cut and Copy leave the clipboard alone.
    a.setSelection(3, 3);
    a.copy();
    a.cut();
    EXPECT_EQ(clip.text(), "from elsewhere\r\n");
    EXPECT_EQ(a.text(), "from elsewhere\r\n");
}

namespace {

template <typename L>
class LauncherContract : public ::testing::Test {
  protected:
    LauncherContract() { testing_support::qtApp(); }
    L launcher;
};
using Launchers = ::testing::Types<platform::test::RecordingLauncher, platform::qt::QtLauncher>;
TYPED_TEST_SUITE(LauncherContract, Launchers);

}  // namespace

// A start code of 32 or more means success; lower ones are failures, as the result of 2 set in a
// later test shows. Waiting on a handle uses it up, yet asking about it afterwards must still
// answer that it has ended.
TYPED_TEST(LauncherContract, AStartedProgramReportsThirtyTwoOrMore) {
    const auto started = this->launcher.start({"true"}, false);
    EXPECT_GE(started.code, 32);
    EXPECT_TRUE(started.ok());
    EXPECT_TRUE(this->launcher.waitForEnd(started.handle).ok());
    EXPECT_TRUE(this->launcher.hasEnded(started.handle)) << "a forgotten handle has ended";
    EXPECT_TRUE(this->launcher.start({"true"}, true).ok());
}

TEST(RecordingLauncher, AStandInRunsOnAsLongAsToldAndEndsAsToldOrStopped) {
    platform::test::RecordingLauncher l;
    // Counts the polls that still find the program running: two calls of hasEnded() give false and
    // the third gives true. No real time passes.
    l.runsFor = 2;
    l.ending = {platform::Launcher::Ended::How::Exited, 1, "pkunzip: refused\n"};
    const auto a = l.start({"pkunzip"}, false);
    EXPECT_FALSE(l.hasEnded(a.handle));
    EXPECT_FALSE(l.hasEnded(a.handle));
    EXPECT_TRUE(l.hasEnded(a.handle));
    const auto ended = l.waitForEnd(a.handle);
    EXPECT_EQ(ended.status, 1);
    // The program's name with its colon and the closing line feed are dropped from "pkunzip:
    // refused\n".
    EXPECT_EQ(platform::endReason(ended, "pkunzip"), "refused");
    // A negative count never runs out, so only stop() ends this one, and an ending by stop() is
    // not ok().
    l.runsFor = -1;
    const auto b = l.start({"pkunzip"}, false);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(l.hasEnded(b.handle));
    l.stop(b.handle);
    EXPECT_TRUE(l.hasEnded(b.handle));
    EXPECT_FALSE(l.waitForEnd(b.handle).ok());
}

// The reason is empty for status 0, whatever was printed. Otherwise it is the last line that is
// not blank, or a made-up sentence when there was no output. A stopped program gets a fixed text
// even if it had printed something.
TEST(EndReason, TheLastLineWithoutTheProgramsNameAndNoControlBytes) {
    using How = platform::Launcher::Ended::How;
    const struct {
        platform::Launcher::Ended ended;
        const char* says;
    } cases[] = {
        {{How::Exited, 0, "warnings only\n"}, ""},
        {{How::Exited, 1, "pkunzip: first\npkunzip: the archive is damaged\n\n"}, "the archive is damaged"},
        {{How::Exited, 2, ""}, "pkunzip ended with status 2"},
        {{How::Crashed, 0, ""}, "pkunzip crashed"},
        {{How::Stopped, 0, "anything"}, "it was stopped"},
        {{How::Exited, 1, "unzip: bad \x1b[31mname\r\n"}, "unzip: bad ?[31mname"},
    };
    // The program is given with its folder, but the messages and the prefix to drop use "pkunzip"
    // alone. "unzip:" in the last case is not that name and stays, while the escape byte becomes a
    // question mark.
    for (const auto& c : cases) EXPECT_EQ(platform::endReason(c.ended, "/usr/bin/pkunzip"), c.says);
}

TEST(RecordingLauncher, FailsOnRequestAndRunsAStandIn) {
    platform::test::RecordingLauncher l;
    std::vector<std::string> seen;
    // Called by start() itself with the full argument list, so seen is filled as soon as start()
    // returns.
    l.program = [&](const std::vector<std::string>& argv) { seen = argv; };
    EXPECT_TRUE(l.start({"pkunzip", "a.qwk", "/work"}, false).ok());
    EXPECT_EQ(seen, (std::vector<std::string>{"pkunzip", "a.qwk", "/work"}));
    // Below 32, so the start fails. The failed call is still recorded, with its detached flag.
    l.result = 2;
    EXPECT_FALSE(l.start({"pkzip"}, true).ok());
    ASSERT_EQ(l.calls().size(), 2u);
    EXPECT_TRUE(l.calls()[1].detached);
}

TEST(QtCanvas, DrawsTheCellsAndRectanglesItIsAskedFor) {
    testing_support::qtApp();
    platform::qt::QtCanvas canvas(nullptr, QSize(100, 60), QColor(64, 128, 64));
    canvas.fillRect({10, 10, 20, 15}, {255, 0, 0});
    // Taken once and read after each later drawing call, so it has to refer to the live image and
    // not to a copy.
    const QImage& img = canvas.image();
    EXPECT_EQ(QColor(img.pixel(10, 10)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(img.pixel(19, 14)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(img.pixel(20, 14)), QColor(64, 128, 64)) << "right and bottom are outside";
    EXPECT_EQ(QColor(img.pixel(19, 15)), QColor(64, 128, 64));

    // The first colour fills the inside and the second draws the frame: the corner pixel is white,
    // the middle navy.
    canvas.rectangle({30, 5, 60, 25}, {0, 0, 128}, {255, 255, 255}, 1);
    EXPECT_EQ(QColor(img.pixel(30, 5)), QColor(255, 255, 255));
    EXPECT_EQ(QColor(img.pixel(45, 15)), QColor(0, 0, 128));

    // "A" in white on navy: its cell is opaque navy, and white pixels stay inside the 8 x 12 cell.
    canvas.text({40, 40}, "AA", {255, 255, 255}, platform::Rgb{0, 0, 128});
    int white = 0;
    for (int y = 40; y < 52; ++y) {
        for (int x = 40; x < 48; ++x) white += QColor(img.pixel(x, y)) == QColor(255, 255, 255);
    }
    // A cell has 8 x 12 = 96 pixels. Asking for more than 6 white ones proves that a glyph was
    // drawn without fixing its exact shape.
    EXPECT_GT(white, 6);
    EXPECT_EQ(QColor(img.pixel(40, 40)), QColor(0, 0, 128));
    // Two cells of 8 from x 40 cover 40 to 55, so 56 keeps the canvas background.
    EXPECT_EQ(QColor(img.pixel(56, 45)), QColor(64, 128, 64)) << "two cells end at x 56";
    canvas.text({0, 0}, "B", {255, 255, 0}, std::nullopt);
    EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(64, 128, 64)) << "transparent text leaves the background";
}

TEST(RecordingCanvas, KeepsEveryCallWithItsParameters) {
    platform::test::RecordingCanvas c;
    c.rectangle({0, 0, 572, 66}, {0, 0, 128}, {0, 0, 128}, 3);
    c.text({10, 7}, "Date", {255, 255, 255}, platform::Rgb{0, 0, 128});
    ASSERT_EQ(c.entries().size(), 2u);
    EXPECT_EQ(c.entries()[0].penWidth, 3);
    ASSERT_NE(c.textAt({10, 7}), nullptr);
    EXPECT_EQ(c.textAt({10, 7})->text, "Date");
    // The position must match exactly; one pixel to the right finds nothing and gives null.
    EXPECT_EQ(c.textAt({11, 7}), nullptr);
}

TEST(FatalFileError, ShowsTheErrorAndEndsTheProcess) {
    // The statement runs in a child process, so neither the handler nor the exit touches the other
    // tests. The expected text is matched against the child's stderr, which is why the handler
    // prints there.
    EXPECT_EXIT(
        {
            platform::setFatalHandler([](const std::string& m) {
                std::fprintf(stderr, "shown: %s\n", m.c_str());
                // Status 3 tells the handler's own exit from the status 1 of a fatal error without
                // a handler.
                std::exit(3);
            });
            platform::fatalFileError("Cannot read WORK/messages.dat");
        },
        ::testing::ExitedWithCode(3), "shown: Cannot read WORK/messages.dat");
    EXPECT_EXIT(
        {
            platform::setFatalHandler(nullptr);
            platform::fatalFileError("no handler");
        },
        ::testing::ExitedWithCode(1), "no handler");
}
