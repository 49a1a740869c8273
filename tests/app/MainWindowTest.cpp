// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "resources/Ids.h"
#include "resources/MainLayout.h"
#include "resources/Menu.h"
#include "tests/support/AppHarness.h"

using testing_support::AppHarness;
namespace r = resources;

// Each origin is (screen - window) / 2 for a window of 640 x 480. On 1024 x 768 that is 384/2 =
// 192 and 288/2 = 144, and the far edges are 192 + 640 = 832 and 144 + 480 = 624. The screen of
// 1025 x 769 gives the same, as the odd pixel is dropped. On 601 x 301 rounding down would give
// -20 and -90 instead of -19 and -89.
TEST(MainWindow, IsCentredWithCoordinatesTruncatedTowardZero) {
    struct Case {
        platform::Size screen;
        platform::Rect expected;
    };
    const Case cases[] = {
        {{1024, 768}, {192, 144, 832, 624}},
        {{640, 480}, {0, 0, 640, 480}},
        {{601, 301}, {-19, -89, 621, 391}},  // -39/2 and -179/2 truncate toward zero
        {{1025, 769}, {192, 144, 832, 624}},
    };
    for (const Case& c : cases) {
        AppHarness h(true, c.screen);
        // Called for its effect: the window is made and placed here, and start is not needed for
        // that.
        h.window();
        EXPECT_EQ(h.host->geometry(), c.expected) << c.screen.width << "x" << c.screen.height;
    }
}

// Making the window and setting it up are two steps. After the first it is hidden and has the
// short title; start gives it the title with the version, shows it and fills the state checked
// below.
TEST(MainWindow, SetUpShowsTheWindowWithItsRunningTitle) {
    AppHarness h;
    h.window();
    EXPECT_EQ(h.host->title(), "Quorvale");
    EXPECT_FALSE(h.host->shown());
    ASSERT_TRUE(h.start());
    EXPECT_EQ(h.host->title(), "Quorvale v0.25");
    EXPECT_TRUE(h.host->shown());
    EXPECT_EQ(h.host->background(), (platform::Rgb{64, 128, 64}));
    auto& w = h.window();
    EXPECT_EQ(w.run().place.position(), 1);
    EXPECT_FALSE(w.run().place.personalView()) << "no packet at start turns the personal view off";
    EXPECT_TRUE(w.run().reader.colourView);
    EXPECT_EQ(w.run().place.currentFile, packet::kInboxFile);
    EXPECT_TRUE(w.run().current.body.empty());
    EXPECT_EQ(w.run().colours.background, 0);
    EXPECT_EQ(w.run().colours.message, 7);
    EXPECT_EQ(w.run().colours.quote, 14);
    EXPECT_EQ(w.run().colours.tags, 9);
    EXPECT_FALSE(w.run().taglines.current.empty());
    EXPECT_EQ(w.run().paths.home(), h.home.path());
}

TEST(MainWindow, ASecondCopySaysSoAndEndsWithNothingElseDone) {
    // With false the harness plays the case where another copy is already running.
    AppHarness h(false);
    EXPECT_FALSE(h.start());
    ASSERT_EQ(h.ui.boxes().size(), 1u);
    EXPECT_EQ(h.ui.boxes()[0].text, "Quorvale is already running!");
    EXPECT_EQ(h.ui.boxes()[0].caption, "Quorvale");
    // The short title and the hidden window show that start returned before the set-up.
    EXPECT_EQ(h.host->title(), "Quorvale");
    EXPECT_FALSE(h.host->shown());
}

TEST(MainWindow, CreatesTheChildrenOfTheLayoutInOrder) {
    AppHarness h;
    h.window();
    const auto& children = h.host->controls();
    ASSERT_EQ(children.size(), r::kMainLayout.size() - 1) << "the message area belongs to the host";
    // Counts the children made and not the rows of the layout. It stays put when the message area
    // is skipped, so the two sequences remain in step.
    std::size_t i = 0;
    for (const r::MainControl& c : r::kMainLayout) {
        if (c.id == r::ctl::kMessageArea) continue;
        EXPECT_EQ(children[i]->id(), c.id);
        EXPECT_EQ(children[i]->visible(), c.visible) << c.id;
        if (c.kind == r::ControlKind::DropList) {
            // Checked first because the next line goes through the pointer.
            ASSERT_NE(children[i]->list(), nullptr);
            EXPECT_TRUE(children[i]->list()->sorted()) << "every list has the sorted style";
        }
        ++i;
    }
}

TEST(MainWindow, EveryMenuItemButtonAndListHasAHandlerOfItsOwn) {
    // The tables decide what must be handled, so that an item added to the menu or a button
    // added to the layout without its subsystem's binding fails here.
    AppHarness h;
    ASSERT_TRUE(h.start());
    auto& w = h.window();
    int menuItems = 0;
    for (const r::MenuPopup& popup : r::kMainMenu) {
        for (const r::MenuItem& item : popup.items) {
            // An entry with id 0 carries no command, so there is nothing to bind.
            if (item.id == 0) continue;
            ++menuItems;
            EXPECT_TRUE(w.handles(item.id)) << "menu item " << item.text << " (" << item.id << ")";
        }
    }
    // Without the count an empty table would pass, since the loop would then check nothing. An
    // item added to the menu needs this number raised along with its handler; the same holds for
    // the buttons below.
    EXPECT_EQ(menuItems, 40);
    int buttons = 0;
    for (const r::MainControl& c : r::kMainLayout) {
        if (c.kind == r::ControlKind::BitmapButton) {
            ++buttons;
            EXPECT_TRUE(w.handles(c.id)) << "button " << c.label << " (" << c.id << ")";
        }
    }
    EXPECT_EQ(buttons, 16);
    // Lists are bound apart from commands, so they are asked for through handlesList and not
    // handles.
    for (int id : {r::ctl::kSourceList, r::ctl::kConferenceList, r::ctl::kMessageList})
        EXPECT_TRUE(w.handlesList(id)) << id;
}

TEST(MainWindow, EditMenuUndoAndSelectAllActOnTheMessageArea) {
    AppHarness h;
    ASSERT_TRUE(h.start());
    h.host->edit().clear();
    h.host->edit().insert("some text");
    h.host->command(r::cmd::kSelectAll);
    // The text has nine characters, so a selection ending at 9 reaches its end.
    EXPECT_EQ(h.host->edit().selection().end, 9);
    // Typing over the selection replaces all of it. Undo must bring back the nine characters in
    // one step, not just take the x away.
    h.host->edit().type("x");
    h.host->command(r::cmd::kUndo);
    EXPECT_EQ(h.host->edit().text(), "some text");
}

TEST(MainWindow, FileExitAndClosingRunTheExitSequenceOnceWithoutAQuestion) {
    AppHarness h;
    ASSERT_TRUE(h.start());
    h.ui.forget();
    h.host->command(r::cmd::kExit);
    EXPECT_TRUE(h.host->destroyed());
    EXPECT_TRUE(h.window().destroyed());
    EXPECT_TRUE(h.ui.boxes().empty());
    // A close that arrives after the exit must not run the sequence a second time.
    h.host->close();
    EXPECT_TRUE(h.ui.boxes().empty());

    // A second harness, because the first window is gone and closing has to be tried as the first
    // way out.
    AppHarness closing;
    ASSERT_TRUE(closing.start());
    closing.host->close();
    EXPECT_TRUE(closing.host->destroyed());
}

// Fixed as it is made: no sizing border, and a drag changes nothing.
TEST(MainWindow, TheWindowIsFixedAt640By480UnlessSetUpSaysOtherwise) {
    AppHarness h;
    ASSERT_TRUE(h.start());
    EXPECT_FALSE(h.host->resizable());
    // The window is not resizable, so the request is ignored and the geometry stays that of 640 x
    // 480 centred on 1024 x 768.
    h.host->resize({900, 700});
    EXPECT_EQ(h.host->geometry(), (platform::Rect{192, 144, 832, 624}));
    h.host->command(r::cmd::kExit);
    EXPECT_EQ(h.home.read("qv.sys").find("window-size"), std::string::npos) << "no size kept";
}

// Resizable: it opens at the size it was closed at (within the screen, never below 640 x 480),
// centred, and keeps the size it has at exit.
TEST(MainWindow, AResizableWindowOpensAtTheSizeItWasClosedAt) {
    struct Case {
        const char* saved;
        platform::Rect expected;
    };
    // On the 1024 x 768 screen 900x700 opens at (1024 - 900) / 2 = 62 and (768 - 700) / 2 = 34.
    // 2000x1500 is cut to the screen, 300x200 is raised to the minimum, and a value that cannot be
    // read counts as no size kept.
    for (const Case& c : {Case{"900x700", {62, 34, 962, 734}}, Case{"2000x1500", {0, 0, 1024, 768}},
                          Case{"300x200", {192, 144, 832, 624}}, Case{"garbage", {192, 144, 832, 624}}}) {
        AppHarness h;
        h.home.write("qv.sys", std::string("resizable-window=on\nwindow-size=") + c.saved + "\n");
        ASSERT_TRUE(h.start());
        EXPECT_TRUE(h.host->resizable());
        EXPECT_EQ(h.host->geometry(), c.expected) << c.saved;
        // The colour area takes up all the growth while its top left corner stays. For 900x700 the
        // window grows by 260 and 220, so the right edge moves from 573 to 833 and the bottom from
        // 412 to 632.
        const int grownW = c.expected.width() - 640, grownH = c.expected.height() - 480;
        EXPECT_EQ(h.window().run().reader.colourArea, (platform::Rect{0, 67, 573 + grownW, 412 + grownH}))
            << c.saved;
    }
    AppHarness h;
    h.home.write("qv.sys", "resizable-window=on\n");
    ASSERT_TRUE(h.start());
    EXPECT_EQ(h.host->geometry(), (platform::Rect{192, 144, 832, 624})) << "nothing kept yet: 640 x 480";
    h.host->resize({1000, 740});
    h.host->resize({500, 400});
    EXPECT_EQ(h.host->outerSize(), (platform::Size{640, 480})) << "never below 640 x 480";
    h.host->resize({1000, 740});
    h.host->command(r::cmd::kExit);
    // The whole file is compared: the setting that was there is kept and the size is added on a
    // line of its own. It is the last size, 1000x740, and not one passed through on the way.
    EXPECT_EQ(h.home.read("qv.sys"), "resizable-window=on\nwindow-size=1000x740\n");
    h.restart();
    EXPECT_EQ(h.host->outerSize(), (platform::Size{1000, 740}));
}
