// SPDX-License-Identifier: GPL-3.0-or-later
// The tagline manager, stealing and Auto-Grab, through the main window on the scripted backend.
#include <gtest/gtest.h>

#include <filesystem>

#include "resources/Ids.h"
#include "resources/templates/Platform.h"
#include "resources/templates/Reply.h"
#include "resources/templates/Taglines.h"
#include "tests/support/PacketHome.h"

using platform::Dialog;
using platform::test::ScriptedUi;
using namespace testing_support;
namespace r = resources;
using Mode = taglines::TaglineMode;

namespace {

// Plays a user in the tagline manager, the steal dialog and Auto-Grab, and checks what reaches the
// run's tagline state and the bytes of the tagline file. A test queues a script under a dialog's
// name and then sends the command that opens it, so the script must be there first. Scripts store
// what they see in local variables, which are checked once the command has returned. The fixture
// starts with three lines out of order, so that sorted and file order can be told apart; tests
// that need other lines write over them.
struct Manager : ::testing::Test {
    Manager() {
        readyForPackets(h, {"whizz.wav", "kaboom.wav"});
        h.home.write("qv.tag", "Zebras\r\napples\r\nMangoes\r\n");
    }
    void open(const std::vector<Msg>& msgs = {Msg{}}) { openInbox(h, msgs, "JOHN DOE", {{"0", "Main"}}); }
    // Opens Setup, Taglines and runs `script` in it; the manager stays open unless it ends it.
    void manage(std::function<void(Dialog&)> script) {
        h.ui.onDialog("TAGLINES", std::move(script));
        h.host->command(r::cmd::kSetupTaglines);
    }
    taglines::TaglineState& taglines() { return h.window().run().taglines; }
    platform::TextEditBuffer& area() { return h.host->edit(); }
    // The list and its edit field share one control id: list() reaches the entries, and text() the
    // field.
    static std::vector<std::string> entries(Dialog& d) { return d.list(r::kTagList).items(); }
    static std::string edit(Dialog& d) { return d.control(r::kTagList).text(); }
    static void type(Dialog& d, const std::string& text) { d.edited(r::kTagList, text); }

    AppHarness h;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(Manager, OpensWithTheFileSortedAndTheCurrentTaglineSelected) {
    open();
    // Not a whole entry: "MANGO" has to find "Mangoes" as a beginning in another case.
    taglines().current = "MANGO";
    taglines().options.mode = Mode::InSequence;
    taglines().options.autoGrab = false;
    Lines seen;
    std::string shown;
    std::vector<int> checks;
    manage([&](Dialog& d) {
        seen = entries(d);
        shown = edit(d);
        // The four mode radios come first, then the three check boxes. In sequence gives 0, 1, 0,
        // 0; Auto-Grab was switched off, asking is on by default and the conference option is off,
        // which gives 0, 1, 0.
        for (int id : {r::kTagDontChange, r::kTagInSequence, r::kTagAtRandom, r::kTagBestMatch,
                       r::kTagAutoGrab, r::kTagAskWhenGrabbing, r::kTagConferenceSpecific})
            checks.push_back(d.control(id).checked());
    });
    ASSERT_EQ(h.ui.dialogs().size(), 1u);
    EXPECT_EQ(h.ui.dialogs()[0].caption, "Setup Taglines");
    EXPECT_EQ(h.sound.played().back(), "whizz.wav");
    EXPECT_EQ(seen, (Lines{"apples", "Mangoes", "Zebras"}));
    EXPECT_EQ(shown, "Mangoes") << "the first entry that begins with the tagline, case ignored";
    EXPECT_EQ(checks, (std::vector<int>{0, 1, 0, 0, 0, 1, 0}));
    // No entry begins with it: the edit field stays empty, and OK empties the tagline.
    taglines().current = "Quinces";
    // The script now ends with button 1, OK, which takes over the empty field. The run above never
    // pressed it and so left the tagline as it was.
    manage([&](Dialog& d) {
        shown = edit(d);
        d.clicked(1);
    });
    EXPECT_EQ(shown, "");
    EXPECT_EQ(taglines().current, "");
}

TEST_F(Manager, OkTakesTheTaglineModeAndOptionsAndTheCloseBoxTakesNothing) {
    open();
    taglines().current = "Before";
    // The same edits are made twice. The close box drops the first set, so the second run starts
    // from the defaults again, and its one click on Auto-Grab turns that option off once more.
    manage([&](Dialog& d) {
        type(d, std::string(90, 'k'));
        d.clicked(r::kTagBestMatch);
        d.clicked(r::kTagAutoGrab);
        d.clicked(r::kTagConferenceSpecific);
        d.closeBoxPressed();
    });
    EXPECT_EQ(taglines().current, "Before");
    EXPECT_EQ(taglines().options.mode, Mode::AtRandom);
    EXPECT_TRUE(taglines().options.autoGrab);
    manage([&](Dialog& d) {
        type(d, std::string(90, 'k'));
        d.clicked(r::kTagBestMatch);
        d.clicked(r::kTagAutoGrab);
        d.clicked(r::kTagConferenceSpecific);
        EXPECT_EQ(d.control(r::kTagAtRandom).checked(), 0) << "one radio of the four";
        d.clicked(1);
    });
    // 90 characters were typed; the current tagline keeps 77 of them, far fewer than the 254 that
    // Add puts in the list.
    EXPECT_EQ(taglines().current, std::string(77, 'k')) << "at most 77 characters";
    EXPECT_EQ(taglines().options.mode, Mode::GuessBestMatch);
    EXPECT_FALSE(taglines().options.autoGrab);
    EXPECT_TRUE(taglines().options.askWhenGrabbing);
    EXPECT_TRUE(taglines().options.conferenceSpecific);
    EXPECT_EQ(h.home.read("qv.tag"), "Zebras\r\napples\r\nMangoes\r\n") << "OK writes no file";
}

TEST_F(Manager, AddRefusesNothingBlanksAndWhatIsThereAndSavesTheRest) {
    open();
    Lines after;
    manage([&](Dialog& d) {
        for (const char* t : {"", "    "}) {
            type(d, t);
            d.clicked(r::kTagAdd);
        }
        // An entry that merely begins with the typed text counts as there already, so "MAN" is
        // refused because of "Mangoes". The refusal replaces the field's text with the whole
        // entry.
        type(d, "MAN");
        d.clicked(r::kTagAdd);
        EXPECT_EQ(edit(d), "Mangoes") << "the entry it begins is selected and shown";
        type(d, "Bananas are yellow");
        d.clicked(r::kTagAdd);
        EXPECT_EQ(d.list(r::kTagList).selectedText(), "Bananas are yellow");
        type(d, std::string(300, 'y'));
        d.clicked(r::kTagAdd);
        after = entries(d);
    });
    EXPECT_EQ(h.ui.boxTexts(), (Lines{"Nothing to add!", "Nothing to add!", "That tagline already exists!"}));
    for (const auto& b : h.ui.boxes()) EXPECT_EQ(b.caption, "Quorvale");
    // Sorted with case ignored: the line of y's stands before "Zebras", which a comparison of
    // plain bytes would put first.
    EXPECT_EQ(after, (Lines{"apples", "Bananas are yellow", "Mangoes", std::string(254, 'y'), "Zebras"}));
    EXPECT_EQ(h.home.read("qv.tag"),
              "apples\r\nBananas are yellow\r\nMangoes\r\n" + std::string(254, 'y') + "\r\nZebras\r\n")
        << "the list is written whole, in list order; Add takes at most 254 characters";
}

// A line longer than a tagline, or with a zero byte in it, is listed as the tagline it gives;
// Add, Erase and Import write every line they did not touch back as it was, byte for byte.
TEST_F(Manager, LinesTheManagerDidNotTouchStayWhole) {
    // `mib` and `twin` share their first 255 characters, so they look the same in the list and
    // differ only in the file. Each must come back with its own ending.
    const std::string mib(1 << 20, 'm');
    // The length is given because a zero byte would end a plain literal after "nul"; the text has
    // 9 bytes.
    const std::string zero = std::string("nul\0after", 9);
    const std::string twin = std::string(255, 'm') + "other end";
    h.home.write("qv.tag", "Zebras\r\n" + mib + "\r\n" + zero + "\r\n" + twin + "\r\napples\r\n");
    h.home.write("more.txt", "Imported\r\n");
    open();
    Lines listed;
    manage([&](Dialog& d) {
        listed = entries(d);
        type(d, "Bananas");
        d.clicked(r::kTagAdd);
        type(d, "zebras");
        d.clicked(r::kTagErase);
    });
    EXPECT_EQ(listed, (Lines{"apples", std::string(255, 'm'), std::string(255, 'm'), "nul", "Zebras"}));
    // Add and Erase wrote the list in sorted order. The two entries that look alike kept the order
    // they had in the file, `mib` before `twin`.
    EXPECT_EQ(h.home.read("qv.tag"), "apples\r\nBananas\r\n" + mib + "\r\n" + twin + "\r\n" + zero + "\r\n");
    h.ui.onDialog("FILEOPEN", [](Dialog& d) {
        d.edited(r::kFileName, "more.txt");
        d.clicked(1);
    });
    // A second opening reads the file that was just written, so the long lines have to survive
    // another round of reading and writing. The imported line goes to the end and is not sorted
    // in.
    manage([&](Dialog& d) { d.clicked(r::kTagImport); });
    EXPECT_EQ(h.home.read("qv.tag"),
              "apples\r\nBananas\r\n" + mib + "\r\n" + twin + "\r\n" + zero + "\r\nImported\r\n");
}

TEST_F(Manager, EraseRemovesTheFirstEntryItBeginsAndSelectsTheOneBefore) {
    h.home.write("qv.tag", "apple pie\r\nApricots\r\nAPPLE JUICE\r\nbread\r\n");
    open();
    manage([&](Dialog& d) {
        type(d, "");
        d.clicked(r::kTagErase);
        type(d, "cherry");
        d.clicked(r::kTagErase);
        // Both "apple pie" and "APPLE JUICE" begin with it. The first in list order goes, and with
        // case ignored J sorts before P, although "apple pie" is first in the file.
        type(d, "apple");
        d.clicked(r::kTagErase);
        EXPECT_EQ(entries(d), (Lines{"apple pie", "Apricots", "bread"})) << "APPLE JUICE sorts first";
        EXPECT_EQ(d.list(r::kTagList).selectedIndex(), -1) << "it was the first: no selection";
        EXPECT_EQ(edit(d), "");
        // "bread" is at index 2 by now, so the selection moves to index 1, "Apricots".
        type(d, "BR");
        d.clicked(r::kTagErase);
        EXPECT_EQ(edit(d), "Apricots");
    });
    EXPECT_EQ(h.ui.boxTexts(), (Lines{"Nothing to erase!", "That string hasn't been ADDed yet!"}));
    EXPECT_EQ(h.home.read("qv.tag"), "apple pie\r\nApricots\r\n");
}

TEST_F(Manager, ImportAppendsTheNonEmptyLinesUnsortedAndBadFilesChangeNothing) {
    // Mixes the kinds of line: LF alone, an empty one, blanks with CR LF, and a last one with no
    // break. The file written afterwards ends each of them with CR LF.
    h.home.write("more.txt", "kiwis\n\n   \r\napples\r\nlast without break");
    // The link's name exists but its target does not, so the file can be chosen and then fails to
    // open. That gives the one message box of this test.
    std::filesystem::create_symlink(h.home / "gone.txt", h.home / "dangling.txt");
    h.home.makeDir("adir");
    open();
    // Called inside the manager's script just before the Import click, since that click opens the
    // file dialog while the manager is still up.
    const auto choose = [this](const std::string& name) {
        h.ui.onDialog("FILEOPEN", [name](Dialog& d) {
            EXPECT_EQ(d.control(r::kFileName).text(), "*.*");
            d.edited(r::kFileName, name);
            d.clicked(1);
        });
    };
    manage([&](Dialog& d) {
        h.ui.onDialog("FILEOPEN", ScriptedUi::press(2));
        d.clicked(r::kTagImport);
        choose("dangling.txt");
        d.clicked(r::kTagImport);
        choose("adir");  // the file dialog goes into it and stays open, then is cancelled
        d.clicked(r::kTagImport);
        EXPECT_EQ(entries(d), (Lines{"apples", "Mangoes", "Zebras"}));
        choose("more.txt");
        d.clicked(r::kTagImport);
        EXPECT_EQ(entries(d),
                  (Lines{"apples", "Mangoes", "Zebras", "kiwis", "   ", "apples", "last without break"}))
            << "appended at the end, unchecked; only empty lines are skipped";
    });
    ASSERT_EQ(h.ui.boxes().size(), 1u);
    EXPECT_NE(h.ui.boxes()[0].text.find("Cannot import"), std::string::npos);
    EXPECT_EQ(h.home.read("qv.tag"),
              "apples\r\nMangoes\r\nZebras\r\nkiwis\r\n   \r\napples\r\nlast without break\r\n");
    Lines reopened;
    manage([&](Dialog& d) { reopened = entries(d); });
    // Blanks sort before letters. The seven entries are the three from the start and the four
    // imported ones, with "apples" in twice.
    EXPECT_EQ(reopened.front(), "   ") << "the next opening shows them sorted";
    EXPECT_EQ(reopened.size(), 7u);
}

TEST_F(Manager, NextAndLastStepThroughTheListAndStopAtTheEnds) {
    open();
    taglines().current = "nothing listed";
    Lines shown;
    // With no selection Last goes to "Zebras" and Next stays there. Three more steps back reach
    // "Mangoes", then "apples", and the third does nothing; Next then gives "Mangoes".
    manage([&](Dialog& d) {
        d.clicked(r::kTagLast);
        shown.push_back(edit(d));
        d.clicked(r::kTagNext);
        shown.push_back(edit(d));
        d.clicked(r::kTagLast);
        d.clicked(r::kTagLast);
        d.clicked(r::kTagLast);
        shown.push_back(edit(d));
        d.clicked(r::kTagNext);
        shown.push_back(edit(d));
    });
    EXPECT_EQ(shown, (Lines{"Zebras", "Zebras", "apples", "Mangoes"}))
        << "without a selection Last starts at the end; at an end the step does nothing";
    Lines none;
    // The file is emptied between two openings: the manager reads it afresh each time, so Next now
    // meets an empty list.
    h.home.write("qv.tag", "");
    manage([&](Dialog& d) {
        d.clicked(r::kTagNext);
        none.push_back(edit(d));
    });
    EXPECT_EQ(none, Lines{""});
}

TEST_F(Manager, ASurfaceClickAppliesTheModeAndShowsTheNewTagline) {
    open();
    taglines().options.mode = Mode::InSequence;
    // The last entry of the sorted list but the first line of the file. That the next pick is
    // "apples" shows that the sequence follows the file.
    taglines().current = "Zebras";
    Lines shown;
    manage([&](Dialog& d) {
        d.mousePressed(platform::MouseButton::Left, {300, 250});
        shown.push_back(edit(d));
        d.mousePressed(platform::MouseButton::Left, {300, 250});
        shown.push_back(edit(d));
        d.mousePressed(platform::MouseButton::Right, {300, 250});
        shown.push_back(edit(d));
    });
    EXPECT_EQ(shown, (Lines{"apples", "Mangoes", "Mangoes"})) << "in file order; a right press does nothing";
    EXPECT_EQ(taglines().current, "Mangoes") << "the click sets the tagline without OK";
}

TEST_F(Manager, AMissingFileIsAnEmptyListThatTheFirstSaveMakes) {
    open();
    // Removed after the inbox is open, so that it is the manager that meets the missing file.
    std::filesystem::remove(h.home / "qv.tag");
    manage([&](Dialog& d) {
        EXPECT_TRUE(entries(d).empty());
        type(d, "The first of many");
        d.clicked(r::kTagAdd);
    });
    EXPECT_TRUE(h.ui.boxes().empty()) << "no fatal error, no question";
    EXPECT_EQ(h.home.read("qv.tag"), "The first of many\r\n");
}

TEST_F(Manager, AFailedSaveSaysSoAndTheListShowsTheFileAsItStayed) {
    open();
    manage([&](Dialog& d) {
        // With 0 the save of the first Add fails; -1 lifts the limit again. The second Add is
        // clicked without typing anew and relies on the text still in the field. The failed
        // attempt accounts for the only box.
        h.files.failWritesAfter(0);
        type(d, "Will not fit");
        d.clicked(r::kTagAdd);
        EXPECT_EQ(entries(d), (Lines{"apples", "Mangoes", "Zebras"}));
        EXPECT_EQ(edit(d), "Will not fit") << "what the user typed is still there to try again";
        h.files.failWritesAfter(-1);
        d.clicked(r::kTagAdd);
    });
    ASSERT_EQ(h.ui.boxes().size(), 1u);
    EXPECT_NE(h.ui.boxes()[0].text.find("could not be written"), std::string::npos);
    EXPECT_EQ(h.home.read("qv.tag"), "apples\r\nMangoes\r\nWill not fit\r\nZebras\r\n");
}

TEST_F(Manager, HelpPlaysItsCueAndOpensTheHelpFile) {
    open();
    manage([&](Dialog& d) { d.clicked(r::kTagHelp); });
    // Opening the manager plays a cue too; back() picks the later one, which the Help button
    // caused.
    EXPECT_EQ(h.sound.played().back(), "kaboom.wav");
    EXPECT_EQ(h.help.shown, Lines{"QVHLP.HLP"});
}

TEST_F(Manager, ConferenceSpecificEditsTheFileOfTheShownConference) {
    h.home.write("qv1.tag", "Chat only\r\n");
    Msg m;
    m.conference = 1;
    // Opens the inbox itself because it needs a second conference. Its only message is in
    // conference 1, so that conference is the one shown, and its number is part of the file's
    // name.
    openInbox(h, {m}, "JOHN DOE", {{"0", "Main"}, {"1", "Chat"}});
    taglines().options.conferenceSpecific = true;
    manage([&](Dialog& d) {
        EXPECT_EQ(entries(d), Lines{"Chat only"});
        type(d, "Chat again");
        d.clicked(r::kTagAdd);
    });
    EXPECT_EQ(h.home.read("qv1.tag"), "Chat again\r\nChat only\r\n");
    // Still unsorted, which shows that the common file was not written at all.
    EXPECT_EQ(h.home.read("qv.tag"), "Zebras\r\napples\r\nMangoes\r\n");
}

TEST_F(Manager, AHundredThousandLinesAreAllListed) {
    std::string many;
    // More lines than a 16-bit count can hold, whose limit is 65535.
    for (int i = 0; i < 100000; ++i) many += "Tagline " + std::to_string(i) + "\r\n";
    h.home.write("qv.tag", many);
    open();
    int count = 0;
    manage([&](Dialog& d) { count = d.list(r::kTagList).count(); });
    EXPECT_EQ(count, 100000);
}

TEST_F(Manager, TheSendMessageDialogsTaglineButtonOpensIt) {
    open();
    std::string shownAfter;
    h.ui.onDialog("MESSAGE", [&](Dialog& d) {
        // Queued inside the outer script because the manager opens on top of the message dialog.
        // The button's click returns after the manager has closed, so the next line reads the
        // tagline that its OK set.
        h.ui.onDialog("TAGLINES", [](Dialog& m) {
            m.edited(r::kTagList, "Picked in the manager");
            m.clicked(1);
        });
        d.clicked(r::kMsgTagline);
        shownAfter = d.control(r::kMsgTaglineText).text();
    });
    h.host->command(r::ctl::kSend);
    EXPECT_EQ(shownAfter, "Picked in the manager");
}

TEST_F(Manager, NextInTheSendDialogMatchesTheSubjectTypedSoFar) {
    h.home.write("qv.tag", "Winter is coming\r\nCoffee is ready\r\n");
    Msg m;
    m.subject = "Coffee";
    m.lines = {"Coffee coffee coffee."};
    open({m});
    taglines().options.mode = Mode::GuessBestMatch;
    std::vector<std::string> shown;
    h.host->command(r::ctl::kNew);
    h.ui.onDialog("MESSAGE", [&](Dialog& d) {
        shown.push_back(d.control(r::kMsgTaglineText).text());
        // Shares "winter" with the other tagline, in another case. If the old subject or the shown
        // body still counted, Next would choose "Coffee is ready" again.
        d.edited(r::kMsgSubject, "Cold winter");
        d.clicked(r::kMsgNext);
        shown.push_back(d.control(r::kMsgTaglineText).text());
    });
    h.host->command(r::ctl::kSend);
    EXPECT_EQ(shown, (Lines{"Coffee is ready", "Winter is coming"}))
        << "after New the shown subject counts, then what is typed in its place";
}

TEST_F(Manager, BestMatchReadsTheWholeSubjectAMessageShows) {
    h.home.write("qv.tag", "First of all\r\nZeppelin airship\r\n");
    Msg m;
    m.subject = "The first twenty-five ch";
    // A QWKE subject line gives the message a subject longer than its header's 25 bytes.
    m.lines = {"Subject: The first twenty-five characters: a Zeppelin airship", "", "Hi."};
    open({m});
    taglines().options.mode = Mode::GuessBestMatch;
    // Button 2 cancels the message, yet the tagline picked when the dialog opened stays current
    // and can be checked afterwards.
    h.ui.onDialog("MESSAGE", ScriptedUi::press(2));
    h.host->command(r::ctl::kSend);
    EXPECT_EQ(taglines().current, "Zeppelin airship") << "two words of the subject shown against one";
}

// ---- Steal ---------------------------------------------------------------------

TEST_F(Manager, StealWithNothingMarkedSaysSo) {
    open();
    h.host->command(r::ctl::kSteal);
    EXPECT_EQ(h.ui.boxTexts(), Lines{"Nothing marked to steal!"});
    EXPECT_EQ(h.ui.boxes()[0].caption, "Quorvale");
    EXPECT_TRUE(h.ui.dialogs().empty());
}

TEST_F(Manager, AStolenTaglineIsTheCurrentOneAndTheFilesLastLine) {
    Msg m;
    m.lines = {"Some text", "A fine line to steal"};
    open({m});
    const int start = area().lineIndex(1);
    // 20 is the length of "A fine line to steal", so the mark covers the second line without its
    // break.
    area().setSelection(start, start + 20);
    std::string offered;
    h.ui.onDialog("STEALTAG", [&](Dialog& d) {
        offered = d.control(r::kStealText).text();
        EXPECT_EQ(d.control(r::kStealStopAsking).checked(), 0);
        d.edited(r::kStealText, "A fine line, stolen");
        d.clicked(1);
    });
    h.host->command(r::ctl::kSteal);
    EXPECT_EQ(h.ui.dialogs().at(0).caption, "Stealing Tagline...");
    EXPECT_EQ(offered, "A fine line to steal");
    EXPECT_EQ(taglines().current, "A fine line, stolen");
    // Appended as it is: the other lines keep their order, whereas Add in the manager writes the
    // whole list sorted.
    EXPECT_EQ(h.home.read("qv.tag"), "Zebras\r\napples\r\nMangoes\r\nA fine line, stolen\r\n");
    // At once a candidate of the next pick.
    taglines().options.mode = Mode::InSequence;
    // "Mangoes" was the last line before the steal, so the next in sequence is the line just
    // appended.
    taglines().current = "Mangoes";
    h.ui.onDialog("MESSAGE", ScriptedUi::press(2));
    h.host->command(r::ctl::kSend);
    EXPECT_EQ(taglines().current, "A fine line, stolen");
}

TEST_F(Manager, CancelOrAnEmptiedStealKeepsTheFile) {
    open();
    taglines().current = "Before";
    area().setSelection(0, 5);
    h.ui.onDialog("STEALTAG", ScriptedUi::press(2));
    h.host->command(r::ctl::kSteal);
    EXPECT_EQ(taglines().current, "Before");
    // OK on an emptied field differs from Cancel: the current tagline becomes empty, but no empty
    // line is added to the file.
    h.ui.onDialog("STEALTAG", [](Dialog& d) {
        d.edited(r::kStealText, "");
        d.clicked(1);
    });
    h.host->command(r::ctl::kSteal);
    EXPECT_EQ(taglines().current, "");
    EXPECT_EQ(h.home.read("qv.tag"), "Zebras\r\napples\r\nMangoes\r\n");
}

TEST_F(Manager, ALongOrManyLinedMarkBecomesOneLineOfAtMost254) {
    open();
    area().setText(std::string(200, 'a') + "\r\n" + std::string(200, 'b') + "\r\n");
    area().setSelection(0, area().lineIndex(2));
    std::string offered;
    h.ui.onDialog("STEALTAG", [&](Dialog& d) {
        offered = d.control(r::kStealText).text();
        d.clicked(1);
    });
    h.host->command(r::ctl::kSteal);
    // The break between the lines turns into one blank: 200 + 1 + 54 is 255. The dialog's OK gives
    // one less, 200 + 1 + 53.
    EXPECT_EQ(offered, std::string(200, 'a') + " " + std::string(54, 'b')) << "the first 255 characters";
    EXPECT_EQ(taglines().current, std::string(200, 'a') + " " + std::string(53, 'b'))
        << "254 after the dialog";
    EXPECT_EQ(h.home.read("qv.tag"), "Zebras\r\napples\r\nMangoes\r\n" + taglines().current + "\r\n");
}

TEST_F(Manager, AStealMakesAMissingFileAndKeepsAFinalLineApart) {
    open();
    area().setSelection(0, 5);
    // Set as the default because the dialog opens twice here.
    h.ui.byDefault("STEALTAG", ScriptedUi::press(1));
    std::filesystem::remove(h.home / "qv.tag");
    h.host->command(r::ctl::kSteal);
    EXPECT_EQ(h.home.read("qv.tag"), "Hello\r\n");
    h.home.write("qv.tag", "no break at the end");
    h.host->command(r::ctl::kSteal);
    // The old last line gets its break before the new one is appended; otherwise the two would run
    // together as one tagline.
    EXPECT_EQ(h.home.read("qv.tag"), "no break at the end\r\nHello\r\n");
    EXPECT_TRUE(h.ui.boxes().empty());
}

// ---- Auto-Grab -----------------------------------------------------------------

namespace {
// A message whose last line with text is the tagline, followed by an empty line as many messages
// end. The sender's initials give the "AA> " in front of a quoted line.
Msg withTagline(const std::string& tagline, int number = 1) {
    Msg m;
    m.from = "ANNE ARCHER";
    m.to = "JOHN DOE";
    m.number = std::to_string(number);
    m.lines = {"Reply to this.", "", tagline, ""};
    return m;
}
}  // namespace

TEST_F(Manager, ReplyOffersTheTaglineAMessageEndsWithOncePerMessage) {
    // Two ways to end a message: a line that starts with three dots, and a footer in which byte
    // 254 stands before the program's name and again before the tagline. Only the text behind the
    // dots or the second mark is offered.
    open({withTagline("... Grab me if you can"), withTagline(" \xFE QV 0.25\xE0 \xFE From a footer", 2)});
    taglines().current = "Before";
    std::string offered;
    h.ui.onDialog("STEALTAG", [&](Dialog& d) {
        offered = d.control(r::kStealText).text();
        d.clicked(1);
    });
    h.host->command(r::ctl::kReply);
    EXPECT_EQ(offered, "Grab me if you can");
    EXPECT_EQ(h.home.read("qv.tag"), "Zebras\r\napples\r\nMangoes\r\nGrab me if you can\r\n");
    EXPECT_EQ(taglines().current, "Before") << "a grab only keeps the line";
    EXPECT_EQ(area().line(0), "AA> Reply to this.") << "and the reply goes on";
    // The same message again: no second offer.
    h.home.write("qv.tag", "Zebras\r\n");
    // The file no longer holds the grabbed line, so a known tagline cannot be why nothing is
    // offered now. What counts is that this message has been asked about before. Next and Last
    // leave it and come back.
    h.host->command(r::ctl::kNext);
    h.host->command(r::ctl::kLast);
    h.host->command(r::ctl::kReply);
    EXPECT_EQ(h.ui.dialogs().size(), 1u);
    // The next message ends with a footer; Cancel keeps nothing.
    h.host->command(r::ctl::kNext);
    h.ui.onDialog("STEALTAG", [&](Dialog& d) {
        offered = d.control(r::kStealText).text();
        d.clicked(2);
    });
    h.host->command(r::ctl::kReply);
    EXPECT_EQ(offered, "From a footer");
    EXPECT_EQ(h.home.read("qv.tag"), "Zebras\r\n");
}

TEST_F(Manager, AutoGrabIsQuietWithoutAskingAndIdleWhenOffOrKnown) {
    // The dots may stand right before the text, as in "...Apples". One message each for a new
    // tagline, a known one, and Auto-Grab switched off.
    open({withTagline("... grab me"), withTagline("...Apples", 2), withTagline("... never", 3)});
    taglines().options.askWhenGrabbing = false;
    h.host->command(r::ctl::kReply);
    EXPECT_EQ(h.home.read("qv.tag"), "Zebras\r\napples\r\nMangoes\r\ngrab me\r\n") << "appended quietly";
    h.host->command(r::ctl::kNext);
    // Asking is on again, so that a dialog would show up if "Apples" were taken for a new tagline.
    taglines().options.askWhenGrabbing = true;
    h.host->command(r::ctl::kReply);
    h.host->command(r::ctl::kNext);
    taglines().options.autoGrab = false;
    h.host->command(r::ctl::kReply);
    EXPECT_TRUE(h.ui.dialogs().empty())
        << "apples is in the file in another case; Auto-Grab off grabs nothing";
    EXPECT_EQ(h.home.read("qv.tag"), "Zebras\r\napples\r\nMangoes\r\ngrab me\r\n");
}

TEST_F(Manager, AndStopAskingTurnsTheQuestionOffForTheRun) {
    open({withTagline("... first"), withTagline("... second", 2)});
    h.ui.onDialog("STEALTAG", [](Dialog& d) {
        // The box is ticked and OK pressed, so the first tagline is still kept. The second message
        // is then grabbed without a dialog, which is why the count stays at one.
        d.clicked(r::kStealStopAsking);
        d.clicked(1);
    });
    h.host->command(r::ctl::kReply);
    EXPECT_FALSE(taglines().options.askWhenGrabbing);
    h.host->command(r::ctl::kNext);
    h.host->command(r::ctl::kReply);
    EXPECT_EQ(h.ui.dialogs().size(), 1u);
    EXPECT_EQ(h.home.read("qv.tag"), "Zebras\r\napples\r\nMangoes\r\nfirst\r\nsecond\r\n");
    h.restart();
    EXPECT_TRUE(taglines().options.askWhenGrabbing) << "for this run only";
}

TEST_F(Manager, TheSeparatorOfSetupSystemMarksTheFooterAndWhatIsGrabbed) {
    // 43 is the character code of "+", the mark used in the footer below. The file is written
    // before the window opens the inbox.
    h.home.write("qv.sys", "tagline-separator=43\n");
    open({withTagline(" + QV 0.25\xE0 + Plus signs")});
    taglines().options.askWhenGrabbing = false;
    h.host->command(r::ctl::kReply);
    EXPECT_EQ(h.home.read("qv.tag"), "Zebras\r\napples\r\nMangoes\r\nPlus signs\r\n");
    // With this mode Send leaves the tagline alone, so the footer must end in "Signed". The same
    // "+" that was recognised in the received footer is now written into ours.
    taglines().options.mode = Mode::DontChange;
    taglines().current = "Signed";
    h.ui.onDialog("MESSAGE", ScriptedUi::press(1));
    h.host->command(r::ctl::kSend);
    // The footer is the last line but one of the text.
    EXPECT_EQ(area().line(area().lineCount() - 2), " + QV 0.25\xE0 + Signed");
}

TEST_F(Manager, AnotherSeparatorOfOursStillGrabsTheFootersOfOthers) {
    h.home.write("qv.sys", "tagline-separator=43\n");
    // The name between the marks belongs to another program and has its own version; just the text
    // after the second mark is kept.
    open({withTagline(" \xFE Their Reader 2.0 \xFE Written elsewhere")});
    taglines().options.askWhenGrabbing = false;
    h.host->command(r::ctl::kReply);
    EXPECT_EQ(h.home.read("qv.tag"), "Zebras\r\napples\r\nMangoes\r\nWritten elsewhere\r\n")
        << "byte 254 marks the footers that other programs write";
}
