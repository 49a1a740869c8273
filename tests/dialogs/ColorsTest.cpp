// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/ColorsDialog.h"

#include <gtest/gtest.h>

#include "platform/DiscardQuestion.h"
#include "platform/Palette.h"
#include "platform/test/RecordingCanvas.h"
#include "resources/Ids.h"
#include "resources/templates/Dialogs.h"
#include "tests/support/PacketHome.h"

using dialogs::ColorsDialog;
using platform::Dialog;
using platform::Palette;
using platform::Point;
using platform::Rect;
using platform::test::RecordingCanvas;
using platform::test::ScriptedUi;
using namespace testing_support;
namespace r = resources;

namespace {

struct Colors : ::testing::Test {
    Colors() {
        readyForPackets(h, {"longorgn.wav"});
        // One plain line and one quoted line, so that the view has both kinds to colour.
        Msg m;
        m.lines = {"Hello there.", "JD> a quote"};
        openInbox(h, {m}, "JOHN DOE", {{"0", "Main"}});
    }
    // Gives a reference to the settings of the current run, so a test can read them while the
    // dialog is open and can also set them beforehand.
    platform::ColourSettings& colours() { return h.window().run().colours; }
    // The square the last cross drawn on the canvas stands over, or -1.
    static int crossedSquare(const RecordingCanvas& c) {
        // A cross is two lines drawn one after the other: top left to bottom right, then top right
        // to bottom left. The rectangle of a line holds its start and end, so in the second one
        // left is greater than right. The search runs on after a match, because the record still
        // contains the crosses drawn earlier and the last one counts.
        int found = -1;
        const auto& e = c.entries();
        for (std::size_t i = 0; i + 1 < e.size(); ++i) {
            if (e[i].op != RecordingCanvas::Op::Line || e[i + 1].op != RecordingCanvas::Op::Line) continue;
            for (int s = 0; s < Palette::kSize; ++s) {
                const Rect q = ColorsDialog::square(s);
                if (e[i].rect == Rect{q.left, q.top, q.right, q.bottom} &&
                    e[i + 1].rect == Rect{q.right, q.top, q.left, q.bottom}) {
                    found = s;
                }
            }
        }
        return found;
    }
    AppHarness h;
};

}  // namespace

TEST(ColorsClick, EachSquareAnswersToABand25By50FromItsCornerAndNothingElseDoes) {
    // The bands start at (158, 50), eight to a row. Point (355, 121) is in column 197 / 25 = 7 and
    // row 71 / 50 = 1, so it is colour 8 + 7 = 15. The squares are 22 wide, and the gap after each
    // still belongs to it: x = 182 gives 0, x = 183 gives 1. Points just left of and above the
    // grid check that the edge is tested, since -1 / 25 is 0.
    const struct {
        Point at;
        int colour;
    } cases[] = {
        {{170, 60}, 0},   {{158, 50}, 0},   {{181, 60}, 0},  {{182, 99}, 0},  // the gap right and below
        {{183, 60}, 1},   {{170, 140}, 8},  {{170, 100}, 8}, {{170, 149}, 8}, {{357, 60}, 7},
        {{355, 121}, 15}, {{333, 110}, 15}, {{208, 75}, 2},  {{358, 60}, -1}, {{170, 150}, -1},
        {{157, 60}, -1},  {{170, 49}, -1},  {{0, 0}, -1},    {{-5, 60}, -1},  {{400, 300}, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColorsDialog::colourAt(c.at), c.colour) << c.at.x << "," << c.at.y;
    }
}

TEST_F(Colors, TheCommandPlaysItsCueAndOpensOnMessageWithTheGridAndItsCross) {
    h.ui.onDialog("COLORS", [&](Dialog& d) {
        EXPECT_EQ(h.sound.played().back(), "longorgn.wav") << "the cue plays before the dialog";
        EXPECT_EQ(d.caption(), "Setup Colors");
        auto& dialog = static_cast<ColorsDialog&>(d);
        EXPECT_EQ(dialog.part(), ColorsDialog::kMessage);
        EXPECT_EQ(d.control(r::kColorsMessage).checked(), 1);
        EXPECT_EQ(d.control(r::kColorsBackground).checked(), 0);
        const RecordingCanvas& c = ScriptedUi::canvasOf(d);
        int squares = 0;
        for (const auto& e : c.entries()) {
            if (e.op != RecordingCanvas::Op::Rectangle) continue;
            // Keeps the index within the palette if more rectangles are drawn than there are
            // colours.
            ASSERT_LT(squares, Palette::kSize);
            EXPECT_EQ(e.rect, ColorsDialog::square(squares));
            EXPECT_EQ(e.rect.width(), 22);
            EXPECT_EQ(e.colour, Palette::colour(squares)) << "square " << squares;
            EXPECT_EQ(e.pen, (platform::Rgb{0, 0, 0}));
            EXPECT_EQ(e.penWidth, 1);
            ++squares;
        }
        EXPECT_EQ(squares, 16);
        // Square 9 is column 1 of row 1: 158 + 25 = 183 and 50 + 50 = 100.
        EXPECT_EQ(ColorsDialog::square(9), (Rect{183, 100, 205, 122}));
        EXPECT_EQ(crossedSquare(c), 7) << "white, the message colour";
        d.clicked(r::kIdOk);
    });
    h.host->command(r::cmd::kSetupColors);
    EXPECT_TRUE(h.ui.allAnswersUsed());
}

TEST_F(Colors, APartAndAClickChangeTheSettingAtOnceAndMoveTheCross) {
    h.ui.onDialog("COLORS", [&](Dialog& d) {
        RecordingCanvas& c = ScriptedUi::canvasOf(d);
        d.clicked(r::kColorsBackground);
        EXPECT_EQ(static_cast<ColorsDialog&>(d).part(), ColorsDialog::kBackground);
        EXPECT_EQ(crossedSquare(c), 0) << "black on black";
        EXPECT_EQ(c.entries().back().pen, (platform::Rgb{0, 0, 0}));
        // This point is on the left edge of column 1 in the second row, so it picks 8 + 1 = 9.
        d.mousePressed(platform::MouseButton::Left, {183, 110});
        EXPECT_EQ(colours().background, 9) << "at once, with the dialog still open";
        EXPECT_EQ(crossedSquare(c), 9);
        // Empties the record, so that anything drawn by the next two clicks would show.
        c.clear();
        d.mousePressed(platform::MouseButton::Left, {400, 60});
        d.mousePressed(platform::MouseButton::Right, {170, 60});
        EXPECT_EQ(colours().background, 9) << "outside the grid, and the right button, change nothing";
        EXPECT_TRUE(c.entries().empty()) << "and draw nothing";
        // The part chosen last decides which setting a click changes: the next one sets the tags
        // to 8 and leaves the background at 9.
        d.clicked(r::kColorsTags);
        d.mousePressed(platform::MouseButton::Left, {170, 140});
        d.clicked(r::kIdOk);
    });
    h.host->command(r::cmd::kSetupColors);
    EXPECT_EQ(colours().background, 9);
    EXPECT_EQ(colours().tags, 8);
    // Message and quote were not chosen as a part in this run, so they keep their defaults.
    EXPECT_EQ(colours().message, 7);
    EXPECT_EQ(colours().quote, 14);
}

TEST_F(Colors, DefaultRestoresTheFourAndKeepsThePartHelpSaysHowItWorks) {
    // Four values that differ from the defaults, so that each one has to be restored.
    colours() = {3, 4, 5, 6};
    h.ui.onDialog("COLORS", [&](Dialog& d) {
        d.clicked(r::kColorsQuote);
        EXPECT_EQ(crossedSquare(ScriptedUi::canvasOf(d)), 5);
        // The quote goes from 5 back to 14 and the cross follows it, while the chosen part stays
        // Quote.
        d.clicked(r::kColorsDefault);
        EXPECT_EQ(d.control(r::kColorsQuote).checked(), 1);
        EXPECT_EQ(static_cast<ColorsDialog&>(d).part(), ColorsDialog::kQuote);
        EXPECT_EQ(crossedSquare(ScriptedUi::canvasOf(d)), 14);
        d.clicked(r::kColorsHelp);
        d.clicked(r::kIdOk);
    });
    h.host->command(r::cmd::kSetupColors);
    EXPECT_EQ(colours().background, 0);
    EXPECT_EQ(colours().message, 7);
    EXPECT_EQ(colours().quote, 14);
    EXPECT_EQ(colours().tags, 9);
    ASSERT_EQ(h.ui.boxes().size(), 2u);
    EXPECT_EQ(h.ui.boxes()[0].text, "Default colors restored!");
    EXPECT_EQ(h.ui.boxes()[0].buttons, platform::Buttons::Ok);
    EXPECT_EQ(h.ui.boxes()[1].text,
              "In color mode you can pick which of 16 colors\r\nto use in the color window for the\r\n"
              "message, quote, tagline, and background.\r\nSimply click on type and color to change.");
}

TEST_F(Colors, TheMessageIsLoadedAgainHoweverTheDialogEndsAndPaintedInTheNewColours) {
    for (const bool escape : {false, true}) {
        auto& area = h.host->edit();
        area.setSelection(0, 0);
        // This text marks the old contents: if it is gone afterwards, the message was loaded
        // again. It is inserted and not typed, so it does not count as the user's writing and
        // raises no question.
        area.insert("left over ");  // not the user's: no question
        h.host->recorded().clear();
        h.ui.onDialog("COLORS", [&](Dialog& d) {
            d.clicked(r::kColorsBackground);
            // Column 2 of the first row, 50 / 25 = 2, which is the colour looked for in the record
            // below.
            d.mousePressed(platform::MouseButton::Left, {208, 60});
            escape ? d.escapePressed() : d.clicked(r::kIdOk);
        });
        h.host->command(r::cmd::kSetupColors);
        EXPECT_EQ(area.line(0), "Hello there.") << "read again, escape " << escape;
        bool paintedGreen = false;
        for (const auto& e : h.host->recorded().entries()) {
            // Text entries are left out, because text in this colour would not prove that the
            // background was painted.
            paintedGreen |= e.op != RecordingCanvas::Op::Text && e.colour == Palette::colour(2);
        }
        EXPECT_TRUE(paintedGreen) << "the colour view's background, escape " << escape;
        // Restores the defaults, so that the second round has to make the change itself.
        colours().reset();
    }
    EXPECT_TRUE(h.ui.boxes().empty());
}

TEST_F(Colors, WhatTheUserIsWritingIsKeptWhenHeSaysSoAndOnlyRepainted) {
    auto& area = h.host->edit();
    area.setSelection(area.length(), area.length());
    // Typed text counts as the user's own, unlike inserted text, so loading the message again has
    // to ask first.
    area.type("my answer");
    h.ui.onDialog("COLORS", [&](Dialog& d) {
        d.mousePressed(platform::MouseButton::Left, {170, 60});
        d.clicked(r::kIdOk);
    });
    // Cancel refuses the reload, not the colour: the click had already changed the setting while
    // the dialog was open.
    h.ui.answer(platform::answer::kCancel);
    // Taken before the command, since the view may have been painted several times by now.
    const int paints = h.host->paints();
    h.host->command(r::cmd::kSetupColors);
    EXPECT_EQ(h.ui.boxTexts(), std::vector<std::string>{platform::kDiscardQuestion});
    EXPECT_NE(area.text().find("my answer"), std::string::npos);
    EXPECT_EQ(colours().message, 0) << "the colour stays chosen";
    EXPECT_GT(h.host->paints(), paints) << "and the view is painted in it";

    h.ui.forget();
    h.ui.onDialog("COLORS", ScriptedUi::press(r::kIdOk));
    // The same question is now answered with OK, so the typed text gives way to the message even
    // though no colour was changed.
    h.ui.answer(platform::answer::kOk);
    h.host->command(r::cmd::kSetupColors);
    EXPECT_EQ(area.text().find("my answer"), std::string::npos) << "discarded, the message is read again";
}

TEST_F(Colors, EveryRunStartsWithTheDefaults) {
    h.ui.onDialog("COLORS", [&](Dialog& d) {
        d.mousePressed(platform::MouseButton::Left, {170, 60});
        d.clicked(r::kIdOk);
    });
    h.host->command(r::cmd::kSetupColors);
    // Makes sure that the setting did change, as the check after the restart would otherwise prove
    // nothing.
    ASSERT_EQ(colours().message, 0);
    h.restart();
    // The settings are asked for anew after the restart, and the message is back at 7: the 0
    // chosen before did not outlive the run.
    EXPECT_EQ(colours().message, 7);
    EXPECT_FALSE(h.home.exists("qv.sys")) << "nothing of the colours is written";
}
