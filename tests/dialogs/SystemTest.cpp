// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/SystemDialog.h"

#include <gtest/gtest.h>

#include <set>

#include "resources/Ids.h"
#include "resources/templates/Dialogs.h"
#include "settings/SystemSettings.h"
#include "tests/support/PacketHome.h"

using platform::Dialog;
using platform::answer::kNo;
using platform::answer::kYes;
using platform::test::ScriptedUi;
using settings::Choice;
using settings::Layout;
using namespace testing_support;
namespace r = resources;

namespace {

// Drives the Setup System dialog and follows its choices from the controls into qv.sys, and from
// there into the start, the exit, a reply's tagline line and the window. The System fixture starts
// the program in its constructor, runs the dialog with a script and loads the saved file again to
// compare. The Choices fixture leaves the start to each test, so that qv.sys can hold a choice
// before the program reads it. radios() writes the state of the buttons as a string of 0s and 1s,
// so the order here is built into the expected strings: rows of 2, 2, 2, 2, 3 and 3 buttons.
constexpr int kRadios[] = {
    r::kSystemStartupAskQwk, r::kSystemStartupOpenQwk, r::kSystemStartupAskRep, r::kSystemStartupKeepRep,
    r::kSystemExitAskOutbox, r::kSystemExitArcOutbox,  r::kSystemExitAskInbox,  r::kSystemExitKeepInbox,
    r::kSystemBarLeft,       r::kSystemBarRight,       r::kSystemBarHide,       r::kSystemListsTop,
    r::kSystemListsBottom,   r::kSystemListsHide,
};

// Which radio buttons are on, in the order above.
std::string radios(Dialog& d) {
    std::string s;
    for (int id : kRadios) s += d.control(id).checked() ? '1' : '0';
    return s;
}

struct System : ::testing::Test {
    System() {
        readyForPackets(h, {"trekdoor.wav"});
        // A fatal ASSERT returns from its function and does not compile in a constructor, so a
        // failed start is reported with EXPECT and the test body still runs.
        EXPECT_TRUE(h.start());
        h.ui.forget();
    }
    // Goes through the loader each time instead of looking at the running program, so a match
    // shows that the choice reached the home directory.
    settings::SystemSettings saved() { return settings::loadSystemSettings(h.files, h.home.path()); }
    // Queues the script, then gives the command that opens the dialog. The dialog runs inside the
    // command, so when this returns the script has ended it and its effects can be checked.
    void open(ScriptedUi::Script script) {
        h.ui.onDialog("SYSTEM", std::move(script));
        h.host->command(r::cmd::kSetupSystem);
    }
    AppHarness h;
};

// The full text of the box with its line break, because it is compared for equality; a change of
// wording has to be made here too.
const char* kBadSeparator =
    "The tagline separator is the code of the character\r\nthat starts the tagline line: a number from 1 to "
    "255.";

}  // namespace

TEST_F(System, WithNothingSavedItOpensAsItsTemplateAndEveryControlHasItsOwnId) {
    open([&](Dialog& d) {
        EXPECT_EQ(h.sound.played().back(), "trekdoor.wav");
        EXPECT_EQ(d.caption(), "Setup System");
        // With nothing saved, a row has no button on at all. That is a state of its own, apart
        // from "ask", and loads as Choice::None.
        EXPECT_EQ(radios(d), "00000000000000");
        EXPECT_EQ(d.control(r::kSystemSeparator).text(), "254");
        EXPECT_EQ(d.control(r::kSystemQuote).text(), "16");
        EXPECT_EQ(d.control(r::kSystemDefaults).text(), "Defualts");
        EXPECT_EQ(d.control(r::kSystemListsBottom).text(), "Bottem");
        d.clicked(r::kIdCancel);
    });
    std::set<int> ids;
    for (const auto& row : r::kSystem.controls) {
        // Id 0 may be shared by several controls, so it is left out of the search for duplicates.
        if (row.id == 0) continue;
        // insert() gives false in second when the id is already in the set, which is how a
        // repeated id is caught.
        EXPECT_TRUE(ids.insert(row.id).second) << "id " << row.id << " is given twice";
    }
    EXPECT_FALSE(h.home.exists("qv.sys")) << "Cancel writes nothing";
}

TEST_F(System, EachRowIsAGroupOfItsOwn) {
    open([&](Dialog& d) {
        d.clicked(r::kSystemStartupOpenQwk);
        d.clicked(r::kSystemStartupAskRep);
        d.clicked(r::kSystemExitArcOutbox);
        d.clicked(r::kSystemExitKeepInbox);
        d.clicked(r::kSystemBarHide);
        d.clicked(r::kSystemListsTop);
        // By rows this reads 01 open, 10 ask, 01 arc, 01 keep, 001 hide and 100 top, one button on
        // in each.
        EXPECT_EQ(radios(d), "01100101001100");
        d.clicked(r::kSystemStartupAskQwk);
        d.clicked(r::kSystemListsBottom);
        // The first row went from 01 to 10 and the last from 100 to 010, while the four rows
        // between read as before.
        EXPECT_EQ(radios(d), "10100101001010") << "a click changes its own row only";
        d.clicked(r::kIdCancel);
    });
}

TEST_F(System, OkKeepsTheChoicesInQvSysAndTheNextOpeningShowsThem) {
    open([&](Dialog& d) {
        d.clicked(r::kSystemStartupOpenQwk);
        d.clicked(r::kSystemStartupAskRep);
        d.clicked(r::kSystemExitArcOutbox);
        d.clicked(r::kSystemBarRight);
        d.clicked(r::kSystemListsHide);
        d.edited(r::kSystemSeparator, "43");
        d.edited(r::kSystemQuote, ">");
        EXPECT_EQ(d.control(r::kSystemPrintRaw).checked(), 0);
        d.clicked(r::kSystemPrintRaw);
        d.clicked(r::kIdOk);
    });
    const settings::SystemSettings s = saved();
    EXPECT_EQ(s.openPackets, Choice::Act);
    EXPECT_EQ(s.keepReplies, Choice::Ask);
    EXPECT_EQ(s.packOutbox, Choice::Act);
    // No button of the inbox row was clicked, so the row is saved as no choice, not as "ask".
    EXPECT_EQ(s.keepInbox, Choice::None);
    EXPECT_EQ(s.buttonBar, Layout::Second);
    EXPECT_EQ(s.comboLists, Layout::Hide);
    EXPECT_EQ(s.taglineSeparator, 43);
    EXPECT_EQ(s.quoteCharacters, ">");
    EXPECT_TRUE(s.printRaw);

    // The choices have to outlast the run that made them, so the dialog is opened again after a
    // restart.
    h.restart();
    h.ui.forget();
    open([&](Dialog& d) {
        // By rows: 01, 10, 01, 00, 010, 001. The inbox row that was left alone comes back with
        // neither button on.
        EXPECT_EQ(radios(d), "01100100010001");
        EXPECT_EQ(d.control(r::kSystemSeparator).text(), "43");
        EXPECT_EQ(d.control(r::kSystemQuote).text(), ">");
        EXPECT_EQ(d.control(r::kSystemPrintRaw).checked(), 1);
        // Defualts puts back the template's state; Cancel keeps the file as it was.
        d.clicked(r::kSystemDefaults);
        EXPECT_EQ(radios(d), "00000000000000");
        EXPECT_EQ(d.control(r::kSystemSeparator).text(), "254");
        EXPECT_EQ(d.control(r::kSystemQuote).text(), "16");
        EXPECT_EQ(d.control(r::kSystemPrintRaw).checked(), 0);
        d.clicked(r::kIdCancel);
    });
    // The defaults were put into the controls but never confirmed, so the file still has 43 and
    // not 254.
    EXPECT_EQ(saved().taglineSeparator, 43);
    open([&](Dialog& d) {
        d.clicked(r::kSystemDefaults);
        d.clicked(r::kIdOk);
    });
    // Compares the whole struct, so a field that the defaults button forgot to reset would show
    // here, also one without a check above.
    EXPECT_EQ(saved(), settings::SystemSettings{});
}

TEST_F(System, ASeparatorThatIsNoCodeKeepsTheDialogOpenAndNothingIsWritten) {
    // 0 and 256 lie one step outside the range of 1 to 255 and 999 well outside it; the others are
    // a word, an empty field, a number with a blank inside and a negative one.
    for (const char* text : {"0", "256", "abc", "", "2 5", "-1", "999"}) {
        open([&](Dialog& d) {
            d.edited(r::kSystemSeparator, text);
            d.clicked(r::kIdOk);
            EXPECT_FALSE(d.ended()) << '"' << text << '"';
            // The refused OK leaves the dialog running, so the script ends it with Cancel before
            // the next text is tried.
            d.clicked(r::kIdCancel);
        });
        EXPECT_EQ(h.ui.boxTexts().back(), kBadSeparator);
    }
    // Looked at after the loop, so a write in any of the rounds would be found.
    EXPECT_FALSE(h.home.exists("qv.sys"));
}

TEST_F(System, HelpOpensTheHelpWindowAndTheDialogStaysOpen) {
    open([&](Dialog& d) {
        d.clicked(r::kSystemHelp);
        EXPECT_EQ(h.help.shown, std::vector<std::string>{"QVHLP.HLP"});
        EXPECT_FALSE(d.ended());
        d.clicked(r::kIdCancel);
    });
}

TEST_F(System, AFailedSaveSaysWhyKeepsTheOldFileAndTheDialogOpen) {
    // The old value 33 differs from both the default 254 and the 44 typed below, so the last check
    // can tell an untouched file from a rewritten one.
    h.home.write("qv.sys", "tagline-separator=33\n");
    // With 0 the very first write fails; -1 further down lifts the limit again.
    h.files.failWritesAfter(0);
    open([&](Dialog& d) {
        d.edited(r::kSystemSeparator, "44");
        d.clicked(r::kIdOk);
        EXPECT_FALSE(d.ended());
        d.clicked(r::kIdCancel);
    });
    h.files.failWritesAfter(-1);
    ASSERT_FALSE(h.ui.boxes().empty());
    EXPECT_NE(h.ui.boxTexts().back().find("qv.sys"), std::string::npos) << h.ui.boxTexts().back();
    EXPECT_EQ(h.home.read("qv.sys"), "tagline-separator=33\n");
}

// ---- what the choices do ----

struct Choices : ::testing::Test {
    // Lays out the home with an inbox and the packet directories but does not start the program:
    // the choices for the start have to be in qv.sys first.
    Choices() {
        unpackWithStandIn(h);
        readyForPackets(h);
        h.home.makeDir("QWK");
        h.home.makeDir("REP");
        writeInbox(h.home, sampleControl(), sampleMessages());
    }
    // Writes the lines as text instead of going through the dialog, so these tests also pin down
    // the key names and values of the file.
    void choose(const std::string& lines) { h.home.write("qv.sys", lines); }
    AppHarness h;
};

TEST_F(Choices, OpenAnyQwkFilesFoundOpensANewPacketWithoutTheQuestion) {
    Msg fresh;
    // The subject tells the new packet's message from the inbox's old ones, and being the sole
    // message it makes the expected count 1.
    fresh.subject = "From the new packet";
    writePacket(h.home / "QWK/MYBOARD.QWK", sampleControl(), messageFile({fresh}), "control.dat");
    choose("startup-qwk=open\n");
    ASSERT_TRUE(h.start());
    // Searches for the two questions instead of expecting no boxes at all, so another notice at
    // the start does not fail the test.
    for (const std::string& b : h.ui.boxTexts()) {
        EXPECT_EQ(b.find("Move INBOX messages"), std::string::npos) << b;
        EXPECT_EQ(b.find("Move QWK"), std::string::npos) << b;
    }
    EXPECT_TRUE(h.home.exists(inOnlyBackup(h, "MESSAGES.DAT"))) << "the old inbox went to the backups";
    ASSERT_EQ(h.window().run().lists.messages.count(), 1);
    EXPECT_NE(std::string(h.window().run().lists.messages.textAt(0)).find("From the new packet"),
              std::string::npos);
}

TEST_F(Choices, AskAboutAndNothingChosenStillAsk) {
    writePacket(h.home / "QWK/MYBOARD.QWK", sampleControl(), sampleMessages(), "control.dat");
    // The empty text is a settings file with no choice in it, which has to behave like "ask".
    for (const char* lines : {"startup-qwk=ask\n", ""}) {
        choose(lines);
        // The questions come up during the start, so the answers are queued ahead of it. Only the
        // first box is compared below.
        h.ui.answer(kNo);
        h.ui.answer(kNo);
        ASSERT_TRUE(h.start());
        EXPECT_EQ(
            h.ui.boxTexts().front(),
            "Both the INBOX and the QWK dir\r\ncontain message files.\r\nMove INBOX messages to backup dir?")
            << '"' << lines << '"';
        h.restart();
    }
}

TEST_F(Choices, KeepAnyRepFilesFoundAnswersItsQuestionWithKeep) {
    h.home.write("REP/MYBOARD.REP", "rep");
    // No answer is queued here: the choice itself has to settle the question.
    choose("startup-rep=keep\n");
    ASSERT_TRUE(h.start());
    for (const std::string& b : h.ui.boxTexts()) EXPECT_EQ(b.find("reply packet"), std::string::npos) << b;
    EXPECT_TRUE(h.home.exists("REP/MYBOARD.REP"));
    EXPECT_FALSE(h.home.exists("BACKUPS/MYBOARD.REP"));
}

TEST_F(Choices, ArcAnyOutboxFilesFoundPacksTheOutboxAtExitWithoutAsking) {
    // One block of 128 blanks is enough for the program to treat the outbox as holding messages.
    h.home.write("WORK/MYBOARD.MSG", std::string(128, ' '));
    choose("exit-outbox=arc\nexit-inbox=keep\n");
    h.ui.answer(kNo);  // keep the outbox at start
    ASSERT_TRUE(h.start());
    h.ui.forget();
    // Plays the archiver: it puts the file named by the second argument into the archive named by
    // the first, so that a reply packet really exists afterwards. A failed copy throws, so it
    // cannot pass for a packed file.
    h.launcher.program = [](const std::vector<std::string>& argv) {
        std::string error;
        if (!tools::putFile(argv[1], argv[2], error)) throw std::runtime_error(error);
    };
    h.host->command(r::cmd::kExit);
    EXPECT_TRUE(h.ui.boxes().empty()) << "no export question, and none for the inbox";
    ASSERT_EQ(h.launcher.calls().size(), 1u);
    EXPECT_EQ(h.launcher.calls()[0].argv.back(), h.home / "WORK/MYBOARD.MSG");
    EXPECT_TRUE(h.home.exists("REP/MYBOARD.REP"));
}

TEST_F(Choices, WithoutArcTheExitAsksAsBefore) {
    h.home.write("WORK/MYBOARD.MSG", std::string(128, ' '));
    choose("exit-outbox=ask\n");
    h.ui.answer(kNo);
    ASSERT_TRUE(h.start());
    h.ui.forget();
    // This No is for the export question at exit; the one above was used up by the start.
    h.ui.answer(kNo);
    h.host->command(r::cmd::kExit);
    // Equality with a list of one also shows that nothing is asked about the inbox, for which no
    // choice is set.
    EXPECT_EQ(h.ui.boxTexts(),
              std::vector<std::string>{"The OUTBOX contains messages.\r\nExport them to a reply packet?"});
    EXPECT_TRUE(h.launcher.calls().empty());
}

TEST_F(Choices, TheSeparatorSetInTheDialogStartsTheFootersTaglineLine) {
    ASSERT_TRUE(h.start());
    h.ui.onDialog("SYSTEM", [](Dialog& d) {
        d.edited(r::kSystemSeparator, "43");
        d.clicked(r::kIdOk);
    });
    h.host->command(r::cmd::kSetupSystem);
    h.ui.onDialog("MESSAGE", ScriptedUi::press(r::kIdOk));
    h.host->command(r::ctl::kNew);
    h.host->command(r::ctl::kSend);
    const std::string outbox = h.home.read("WORK/MYBOARD.MSG");
    // 43 is the code of "+", so the tagline line starts with it. The default 254 is hex FE, the
    // character that must not appear in the next check.
    EXPECT_NE(outbox.find(" + QV "), std::string::npos);
    EXPECT_EQ(outbox.find("\xFE QV "), std::string::npos);
}

// "Resizable window": kept in qv.sys, and the window follows it at once.
TEST_F(System, ResizableWindowTakesEffectAtOnce) {
    EXPECT_FALSE(h.host->resizable()) << "off at first: the window keeps 640 x 480";
    open([&](Dialog& d) {
        EXPECT_EQ(d.control(r::kSystemResizable).checked(), 0);
        d.clicked(r::kSystemResizable);
        d.clicked(r::kIdOk);
    });
    EXPECT_TRUE(saved().resizableWindow);
    EXPECT_NE(h.home.read("qv.sys").find("resizable-window=on\n"), std::string::npos);
    EXPECT_TRUE(h.host->resizable());
    // The rectangle holds left, top, right and bottom: 832 - 192 is 640 and 624 - 144 is 480.
    EXPECT_EQ(h.host->geometry(), (platform::Rect{192, 144, 832, 624})) << "turned on, it keeps its size";
    h.host->resize({900, 700});
    // The window grew by 900 - 640 = 260 across and 700 - 480 = 220 down, and the reading area
    // takes up all of both, its top left corner staying at 0, 67.
    EXPECT_EQ(h.window().run().reader.colourArea, (platform::Rect{0, 67, 573 + 260, 412 + 220}));
    open([&](Dialog& d) {
        EXPECT_EQ(d.control(r::kSystemResizable).checked(), 1);
        d.clicked(r::kSystemResizable);
        d.clicked(r::kIdCancel);
    });
    EXPECT_TRUE(h.host->resizable()) << "Cancel changes nothing";
    // Starts from a window of 900 x 700, so the checks below show that turning the choice off also
    // brings back the size, the place and the reading area.
    open([&](Dialog& d) {
        d.clicked(r::kSystemResizable);
        d.clicked(r::kIdOk);
    });
    EXPECT_FALSE(h.host->resizable());
    EXPECT_EQ(h.host->geometry(), (platform::Rect{192, 144, 832, 624})) << "turned off, back to 640 x 480";
    EXPECT_EQ(h.window().run().reader.colourArea, (platform::Rect{0, 67, 573, 412}));
}
