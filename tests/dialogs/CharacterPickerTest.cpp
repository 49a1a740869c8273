// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/CharacterPicker.h"

#include <gtest/gtest.h>

#include "platform/test/RecordingCanvas.h"
#include "resources/Ids.h"
#include "resources/templates/Dialogs.h"
#include "tests/support/PacketHome.h"

using dialogs::CharacterPicker;
using platform::Dialog;
using platform::MouseButton;
using platform::Point;
using platform::test::RecordingCanvas;
using platform::test::ScriptedUi;
using namespace testing_support;
namespace r = resources;

namespace {

struct Picker : ::testing::Test {
    Picker() {
        readyForPackets(h, {"homes.wav"});
        openInbox(h, {Msg{}}, "JOHN DOE", {{"0", "Main"}});
    }
    // Clicks 5 pixels inside the corner that cell() gives, so that drawing and clicking must agree
    // on the grid. Code 22 starts the second row at (16, 36) and is clicked at (21, 41).
    static void clickCode(Dialog& d, int code) {
        const Point c = CharacterPicker::cell(code);
        d.mousePressed(MouseButton::Left, {c.x + 5, c.y + 5});
    }
    // The cast is unchecked, so this is for scripts of the ASCII dialog alone.
    static const std::string& sampleOf(Dialog& d) { return static_cast<CharacterPicker&>(d).sample(); }
    platform::TextEditBuffer& area() { return h.host->edit(); }
    AppHarness h;
};

}  // namespace

TEST(CharacterPickerClick, TwentyPixelCellsFrom16And16ToCode255AndNoFurther) {
    // A row holds 22 codes, and a code is row * 22 + column. At (276, 240) the column is 260 / 20
    // = 13 and the row 224 / 20 = 11, giving 255; one column further would be 256 and is refused.
    // Points such as (15, 20) check the near edge: -1 / 20 is 0 in C++, so division alone would
    // place them in the first column.
    const struct {
        Point at;
        int code;
    } cases[] = {
        {{16, 16}, 0},     {{36, 16}, 1},    {{16, 36}, 22},    {{35, 35}, 0},
        {{455, 16}, 21},   {{16, 255}, 242}, {{276, 240}, 255}, {{275, 240}, 254},
        {{455, 235}, 241}, {{300, 236}, -1},  // row 11, right of the last character
        {{296, 240}, -1},  {{456, 16}, -1},  {{16, 256}, -1},   {{15, 20}, -1},
        {{20, 15}, -1},    {{0, 0}, -1},     {{-4, 20}, -1},    {{470, 360}, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(CharacterPicker::codeAt(c.at), c.code) << c.at.x << "," << c.at.y;
}

TEST_F(Picker, TheGridShowsEveryByteInItsCellAndClicksBuildTheSample) {
    h.ui.onDialog("ASCII", [&](Dialog& d) {
        EXPECT_EQ(h.sound.played().back(), "homes.wav");
        EXPECT_EQ(d.caption(), "Character Picker");
        RecordingCanvas& c = ScriptedUi::canvasOf(d);
        const auto texts = c.texts();
        ASSERT_EQ(texts.size(), 256u) << "the grid, and nothing else, at opening";
        for (int i = 0; i < 256; ++i) {
            // The string is built from a length and a character, so that code 0 gives a text of
            // one byte and not an empty one.
            EXPECT_EQ(texts[static_cast<std::size_t>(i)]->text, std::string(1, static_cast<char>(i)));
            EXPECT_EQ(texts[static_cast<std::size_t>(i)]->at, CharacterPicker::cell(i));
            EXPECT_TRUE(texts[static_cast<std::size_t>(i)]->background) << "drawn over what was there";
        }
        EXPECT_EQ(CharacterPicker::cell(255), (Point{276, 236}));
        // Forgets the grid, so that the counts below cover what the clicks draw.
        c.clear();
        clickCode(d, 0);
        EXPECT_EQ(sampleOf(d), "") << "code 0 adds nothing";
        EXPECT_TRUE(c.entries().empty());
        clickCode(d, 1);
        clickCode(d, 22);
        clickCode(d, 0xDB);
        EXPECT_EQ(sampleOf(d), "\x01\x16\xDB");
        // Each time, 19 blanks wipe the old sample, and the sample is written over them.
        ASSERT_EQ(c.texts().size(), 6u);
        // Three clicks draw two texts each, so places 4 and 5 belong to the third. The blanks
        // match the longest sample, 19 characters, and so cover any earlier one.
        EXPECT_EQ(c.texts()[4]->text, std::string(19, ' '));
        EXPECT_EQ(c.texts()[4]->at, (Point{80, 290}));
        EXPECT_EQ(c.texts()[5]->text, "\x01\x16\xDB");
        EXPECT_EQ(c.texts()[5]->at, (Point{80, 290}));
        d.clicked(r::kAsciiBackup);
        EXPECT_EQ(sampleOf(d), "\x01\x16");
        EXPECT_EQ(c.texts().back()->text, "\x01\x16");
        // The point lies inside the grid, so it is the button that makes the click count for
        // nothing.
        d.mousePressed(MouseButton::Right, {40, 40});
        EXPECT_EQ(sampleOf(d), "\x01\x16") << "the right button picks nothing";
        d.clicked(r::kIdOk);
    });
    // An empty selection at the start makes the sample go in before the message, without replacing
    // any of it.
    area().setSelection(0, 0);
    h.host->command(r::cmd::kCharacterPicker);
    EXPECT_EQ(area().text().substr(0, 2), "\x01\x16") << "at the caret, byte for byte";
    EXPECT_TRUE(area().modified()) << "the user's own change";
    EXPECT_TRUE(h.ui.boxes().empty());
}

TEST_F(Picker, NineteenIsTheLimitWhereverTheNextClickFallsAndBackupSaysWhenThereIsNothing) {
    h.ui.onDialog("ASCII", [&](Dialog& d) {
        for (int i = 0; i < 19; ++i) clickCode(d, 'a' + i);
        EXPECT_EQ(sampleOf(d), "abcdefghijklmnopqrs");
        clickCode(d, 'z');
        // With a full sample even a click outside the grid brings the limit box, so the length is
        // tested before the position. That is why the limit appears twice in the box texts.
        d.mousePressed(MouseButton::Left, {470, 360});  // outside the grid
        EXPECT_EQ(sampleOf(d).size(), 19u);
        d.clicked(r::kAsciiClear);
        EXPECT_EQ(sampleOf(d), "");
        EXPECT_EQ(ScriptedUi::canvasOf(d).texts().back()->text, "");
        // The sample was just cleared, so Backup has nothing to remove and says so.
        d.clicked(r::kAsciiBackup);
        d.clicked(r::kIdOk);
    });
    h.host->command(r::cmd::kCharacterPicker);
    EXPECT_EQ(h.ui.boxTexts(), (std::vector<std::string>{"Limit is 19 characters.", "Limit is 19 characters.",
                                                         "Nothing to delete!"}));
    for (const auto& b : h.ui.boxes()) EXPECT_EQ(b.buttons, platform::Buttons::Ok);
    EXPECT_FALSE(area().modified()) << "an empty sample and no selection: nothing changes";
}

TEST_F(Picker, EscapeStillPutsTheSampleInPlaceOfTheSelection) {
    area().setSelection(0, 5);
    const std::string rest = area().text().substr(5);
    h.ui.onDialog("ASCII", [&](Dialog& d) {
        clickCode(d, 0xC9);
        clickCode(d, 0xCD);
        // Escape does not discard the sample: the two characters take the place of the five
        // selected ones, as with OK.
        d.escapePressed();
    });
    h.host->command(r::cmd::kCharacterPicker);
    EXPECT_EQ(area().text(), "\xC9\xCD" + rest);

    // An empty sample still replaces a selection, with nothing.
    area().setSelection(0, 2);
    // The two characters inserted above are selected and the sample is empty, so they are removed
    // and the rest of the text is left.
    h.ui.onDialog("ASCII", ScriptedUi::press(r::kIdOk));
    h.host->command(r::cmd::kCharacterPicker);
    EXPECT_EQ(area().text(), rest);
}

TEST_F(Picker, EachOpeningStartsEmptyAndTheEightHiddenButtonsAreNeverShown) {
    // The scripts are queued in order, one for each command below.
    h.ui.onDialog("ASCII", [&](Dialog& d) {
        clickCode(d, 'x');
        d.clicked(r::kIdOk);
    });
    h.ui.onDialog("ASCII", [&](Dialog& d) {
        EXPECT_EQ(sampleOf(d), "");
        for (int id = r::kAscii254; id <= r::kAsciiCheck; ++id) EXPECT_FALSE(d.control(id).visible()) << id;
        EXPECT_EQ(d.control(r::kAsciiThreeBars).text(), "3 Bars");
        d.clicked(r::kIdOk);
    });
    area().setSelection(0, 0);
    h.host->command(r::cmd::kCharacterPicker);
    h.host->command(r::cmd::kCharacterPicker);
    EXPECT_EQ(area().text().substr(0, 2), "xH") << "one x, then the message";
}

TEST_F(Picker, TheThreeHiddenButtonsWithAnActionPutTheirCharacterStraightIn) {
    area().setSelection(0, 0);
    h.ui.onDialog("ASCII", [&](Dialog& d) {
        clickCode(d, 'q');
        // Clicks each id from the first to the last although the buttons are hidden; three of them
        // act. They insert at the caret at once, while the sample waits for the dialog to end, so
        // q comes last although it was picked first.
        for (int id = r::kAscii254; id <= r::kAsciiCheck; ++id) d.clicked(id);
        EXPECT_EQ(sampleOf(d), "q") << "past the sample";
        d.clicked(r::kIdOk);
    });
    h.host->command(r::cmd::kCharacterPicker);
    EXPECT_EQ(area().text().substr(0, 4), "\xFE\xF0\xE1q");
}

TEST_F(Picker, PickedTextIsAskedAboutBeforeAMoveReplacesIt) {
    h.ui.onDialog("ASCII", [&](Dialog& d) {
        clickCode(d, 0xB0);
        d.clicked(r::kIdOk);
    });
    h.host->command(r::cmd::kCharacterPicker);
    // The answer has to be queued before the command that raises the question. Cancel keeps the
    // message, and the picked character with it: text from the picker counts as the user's own
    // writing.
    h.ui.answer(platform::answer::kCancel);
    h.host->command(r::cmd::kOther);
    EXPECT_EQ(h.ui.boxTexts().back(), "Discard the message you are writing?");
    EXPECT_NE(area().text().find('\xB0'), std::string::npos);
}
