// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's host, scripted and real, keeps the same contract.
#include <gtest/gtest.h>

#include <QApplication>
#include <thread>

#include "platform/qt/Cp437.h"
#include "platform/qt/QtMainWindow.h"
#include "platform/qt/QtWidgets.h"
#include "platform/test/ScriptedHost.h"
#include "platform/test/ScriptedUi.h"
#include "resources/Ids.h"
#include "tests/support/QtApp.h"

namespace {

// Keeps what the host reports, for the tests to compare; sizes holds outer sizes, frame included.
// Mouse presses are dropped.
struct Events final : platform::WindowEvents {
    void command(int id) override { commands.push_back(id); }
    void listSelectionChanged(int id) override { lists.push_back(id); }
    void mousePressed(platform::MouseButton, platform::Point) override {}
    void paint() override { ++paints; }
    void closeRequested() override { ++closes; }
    void resized(platform::Size outer) override { sizes.push_back(outer); }
    std::vector<platform::Size> sizes;
    std::vector<int> commands, lists;
    int paints = 0;
    int closes = 0;
};

// Both makers offer the same host, settle(), takePosted() and drag(), so one test body runs on
// either. The clipboard stands before the host because the host is given its address when built.
struct ScriptedMaker {
    platform::test::MemoryClipboard clipboard;
    platform::test::ScriptedHost host{&clipboard};
    void settle() {}
    // What was posted runs when the test takes it, as a message loop would.
    void takePosted() { host.runPosted(); }
    // The user drags the frame to this outer size.
    void drag(platform::Size outer) { host.resize(outer); }
};
// The order of the members matters: a QApplication must exist before any widget is made, and the
// clipboard before the host that refers to it.
struct QtMaker {
    QApplication& app = testing_support::qtApp();
    platform::test::MemoryClipboard clipboard;
    platform::qt::QtMainWindow host{clipboard};
    void settle() { QApplication::processEvents(); }
    void takePosted() { QApplication::processEvents(); }
    void drag(platform::Size outer) {
        // Qt's resize() takes the size without the frame, so the frame's share is taken off first:
        // were it 10 x 30, a drag to 800 x 600 would ask for 790 x 570.
        const QSize frame = host.frameGeometry().size() - host.size();
        host.resize(QSize(outer.width, outer.height) - frame);
    }
};

// Each test gets a fresh fixture, and runs once for each type in Makers. The base class depends on
// that type, so the tests reach these members through this->.
template <typename M>
class WindowHostContract : public ::testing::Test {
  protected:
    M maker;
    Events events;
    platform::Control list{resources::ctl::kSourceList, platform::Control::Kind::DropList, "",
                           resources::style::kSorted, 0};
    platform::Control button{resources::ctl::kNext, platform::Control::Kind::BitmapButton, "Next", 0, 0};
};
using Makers = ::testing::Types<ScriptedMaker, QtMaker>;
TYPED_TEST_SUITE(WindowHostContract, Makers);

}  // namespace

TYPED_TEST(WindowHostContract, BuildsShowsPaintsAndEnds) {
    auto& host = this->maker.host;
    host.create(this->events, {&this->button, &this->list}, {64, 128, 64});
    host.setTitle("Quorvale v0.25");
    host.setGeometry(0, 0, 640, 480);
    host.show();
    host.editArea().insert("line\r\n");
    // The text ends with a line end, so the empty line after it counts as the second.
    EXPECT_EQ(host.editArea().lineCount(), 2);
    // Showing the window may have painted it already, so only a rise from here on proves anything.
    const int before = this->events.paints;
    host.invalidate();
    this->maker.settle();
    EXPECT_GT(this->events.paints, before) << "an invalidated window is painted";
    host.destroy();
    // Gives a close event that destroy() might have queued the time to arrive before the count is
    // read.
    this->maker.settle();
    EXPECT_EQ(this->events.closes, 0) << "destroying is not a close request";
}

TYPED_TEST(WindowHostContract, WhatAnotherThreadPostsRunsOnTheWindowsThreadInOrder) {
    auto& host = this->maker.host;
    host.create(this->events, {&this->button, &this->list}, {64, 128, 64});
    // The host is created on this thread, which makes it the window's.
    const std::thread::id windowThread = std::this_thread::get_id();
    std::vector<int> ran;
    std::vector<std::thread::id> on;
    std::thread other([&] {
        for (int i = 0; i < 3; ++i) {
            // i is copied because the loop has moved on, and ended, by the time this runs; the
            // rest is taken by reference and outlives both rounds of takePosted() below.
            host.post([&, i] {
                ran.push_back(i);
                on.push_back(std::this_thread::get_id());
                // What runs may post in turn; it runs after.
                if (i == 0) host.post([&] { ran.push_back(10); });
            });
        }
    });
    // After the join all three posts are made, and ran can be read here without a race.
    other.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs before the window takes its events";
    // Twice, because something posted while the first round runs may be left for the next. 10
    // comes last either way, since 1 and 2 were already queued when 0 posted it.
    this->maker.takePosted();
    this->maker.takePosted();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 10}));
    for (const std::thread::id& t : on) EXPECT_EQ(t, windowThread);
    host.destroy();
}

// Fixed, the frame keeps its size; resizable, the user's new size is told, and the frame never
// shrinks below 640 x 480.
TYPED_TEST(WindowHostContract, AResizableWindowTellsEachNewSize) {
    auto& host = this->maker.host;
    host.create(this->events, {&this->button, &this->list}, {64, 128, 64});
    host.setGeometry(0, 0, 640, 480);
    host.show();
    this->maker.settle();
    EXPECT_EQ(host.outerSize(), (platform::Size{640, 480}));
    // Creating and showing the window may have told sizes of their own; they must not pass for the
    // drag's.
    this->events.sizes.clear();
    this->maker.drag({800, 600});
    this->maker.settle();
    EXPECT_EQ(host.outerSize(), (platform::Size{640, 480})) << "a fixed window keeps its size";
    host.setResizable(true);
    this->maker.settle();
    EXPECT_EQ(host.outerSize(), (platform::Size{640, 480})) << "turned resizable, it keeps its size";
    this->maker.drag({800, 600});
    this->maker.settle();
    EXPECT_EQ(host.outerSize(), (platform::Size{800, 600}));
    // back() on an empty vector is undefined, so the test stops here if nothing was told.
    ASSERT_FALSE(this->events.sizes.empty());
    // Only the last size counts, which leaves a host free to report others on the way.
    EXPECT_EQ(this->events.sizes.back(), (platform::Size{800, 600}));
    this->maker.drag({500, 400});
    this->maker.settle();
    EXPECT_EQ(host.outerSize(), (platform::Size{640, 480})) << "never below 640 x 480";
    // What is told is the size the window really got, not the 500 x 400 that was asked for.
    EXPECT_EQ(this->events.sizes.back(), (platform::Size{640, 480}));
    // A size set by the program is reported just as one dragged by the user.
    host.setGeometry(10, 10, 700, 500);
    this->maker.settle();
    EXPECT_EQ(this->events.sizes.back(), (platform::Size{700, 500})) << "as set, too";
    host.destroy();
}

namespace {

// What each backend shows of a list entry: the text, and the marks in the margin beside it.
std::string shownText(platform::test::ScriptedHost& host, int id, int i) {
    // The overloads for the two hosts share a name, so a typed test calls shownText() or
    // shownMark() and the host's type picks the backend.
    return host.shownText(id, i);
}
platform::ListMark shownMark(platform::test::ScriptedHost& host, int id, int i) {
    return host.shownMark(id, i);
}
// The model the popup itself draws from, so the tests see what the user would and not the
// control's own lines. Null if the host has no such child or it is no DropList.
QAbstractItemModel* shownModel(platform::qt::QtMainWindow& host, int id) {
    auto* list = dynamic_cast<platform::qt::DropList*>(host.child(id));
    return list ? list->popupView()->model() : nullptr;
}
std::string shownText(platform::qt::QtMainWindow& host, int id, int i) {
    QAbstractItemModel* m = shownModel(host, id);
    return m ? platform::qt::qstringToBytes(m->data(m->index(i, 0), Qt::DisplayRole).toString()) : "";
}
platform::ListMark shownMark(platform::qt::QtMainWindow& host, int id, int i) {
    QAbstractItemModel* m = shownModel(host, id);
    if (!m) return platform::mark::kNone;
    // A mark counts only if an icon is there to be drawn: bits in the model without one are
    // reported as no mark.
    const bool drawn = !m->data(m->index(i, 0), Qt::DecorationRole).value<QIcon>().isNull();
    const int bits = m->data(m->index(i, 0), platform::qt::ListAdapter::kMarkRole).toInt();
    return drawn ? static_cast<platform::ListMark>(bits) : platform::mark::kNone;
}

// Marks the entries 0, 2, 4 and so on, so that neighbours differ and a mark put on the wrong line
// shows.
struct EveryOther final : platform::ListMarks {
    platform::ListMark markAt(platform::ListIndex i) const override {
        return i % 2 == 0 ? platform::mark::kUnread : platform::mark::kNone;
    }
};

}  // namespace

TYPED_TEST(WindowHostContract, AListDrawsMarksBesideItsLinesNeverInTheirText) {
    auto& host = this->maker.host;
    platform::ListModel& lines = *this->list.list();
    // The control is a sorted one, and these are added in sorted order, so index 0 is ANNE and 1
    // is BOB with or without sorting.
    lines.add("ANNE > ALL : one");
    lines.add("BOB > ALL : two");
    host.create(this->events, {&this->list}, {64, 128, 64});
    EXPECT_EQ(shownMark(host, this->list.id(), 0), platform::mark::kNone)
        << "no marks until a source is added";
    EveryOther unread;
    // Added after create(), so a list already on the window has to take up the change.
    lines.addMarks(&unread);
    this->maker.settle();
    EXPECT_EQ(shownText(host, this->list.id(), 0), "ANNE > ALL : one");
    EXPECT_EQ(shownMark(host, this->list.id(), 0), platform::mark::kUnread);
    EXPECT_EQ(shownText(host, this->list.id(), 1), "BOB > ALL : two");
    EXPECT_EQ(shownMark(host, this->list.id(), 1), platform::mark::kNone);
    // The marks are a local of this test while the list belongs to the fixture and outlives it, so
    // the list must let go of them before the body ends.
    lines.removeMarks(&unread);
}
