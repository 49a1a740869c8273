// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/TwitsDialog.h"

#include <gtest/gtest.h>

#include "resources/Ids.h"
#include "resources/templates/Dialogs.h"
#include "resources/templates/Platform.h"
#include "tests/support/PacketHome.h"

using platform::Dialog;
using platform::test::ScriptedUi;
using namespace testing_support;
namespace r = resources;

namespace {

struct TwitsDialog : ::testing::Test {
    TwitsDialog() {
        readyForPackets(h, {"homes.wav"});
        Msg a;
        a.from = "SYSOP";
        Msg b;
        b.from = "BOB BYTE";
        openInbox(h, {a, b}, "JOHN DOE", {{"0", "Main"}});
    }
    void open(ScriptedUi::Script script) {
        h.ui.onDialog("TWITS", std::move(script));
        h.host->command(r::cmd::kSetupTwits);
    }
    // Checks the kind first, since Add refuses to ask for a text without one, and queues the INPUT
    // script before the click on Add that runs it.
    void addText(Dialog& d, int kind, const std::string& text) {
        d.clicked(kind);
        h.ui.onDialog("INPUT", [text](Dialog& in) {
            in.edited(r::kInputEdit, text);
            in.clicked(r::kIdOk);
        });
        d.clicked(r::kTwitsAdd);
    }
    bool marked(int line) {
        // The mark is one bit among possible others, so it is picked out with & and not compared
        // for equality.
        return h.host->shownMark(r::ctl::kMessageList, line) & platform::mark::kScreened;
    }
    AppHarness h;
};

}  // namespace

TEST_F(TwitsDialog, AddEraseAndContinueKeepTheListInQvTwt) {
    open([&](Dialog& d) {
        EXPECT_EQ(h.sound.played().back(), "homes.wav");
        EXPECT_EQ(d.caption(), "Setup Twits");
        EXPECT_EQ(d.control(r::kIdOk).text(), "Continue");
        EXPECT_TRUE(d.list(r::kTwitsList).empty());
        for (int id : {r::kTwitsTo, r::kTwitsFrom, r::kTwitsSubject}) EXPECT_EQ(d.control(id).checked(), 0);
        d.clicked(r::kTwitsAdd);  // no kind checked
        h.ui.onDialog("INPUT", [](Dialog& in) {
            EXPECT_EQ(in.control(r::kInputPrompt).text(), "Name or subject to screen out:");
            EXPECT_EQ(in.control(r::kInputEdit).limit(), 255);
            // The blanks at both ends are dropped, while the small letters are kept as typed in
            // the list and in the file.
            in.edited(r::kInputEdit, "  bob byte ");
            in.clicked(r::kIdOk);
        });
        d.clicked(r::kTwitsFrom);
        d.clicked(r::kTwitsAdd);
        addText(d, r::kTwitsSubject, "For sale");
        addText(d, r::kTwitsTo, "SYSOP");
        // Differs from the first entry in case alone, so it counts as the same one: nothing is
        // added and the selection moves to entry 0.
        addText(d, r::kTwitsFrom, "BOB BYTE");  // there already
        addText(d, r::kTwitsFrom, "   ");       // nothing
        EXPECT_EQ(d.list(r::kTwitsList).items(),
                  (std::vector<std::string>{"From: bob byte", "Subject: For sale", "To: SYSOP"}));
        EXPECT_EQ(d.list(r::kTwitsList).selectedIndex(), 0) << "the entry there already";
        // Entry 2 is the last of three. Once it is erased the selection falls back to 1, the new
        // last entry.
        d.list(r::kTwitsList).setSelection(2);
        d.clicked(r::kTwitsErase);
        EXPECT_EQ(d.list(r::kTwitsList).count(), 2);
        EXPECT_EQ(d.list(r::kTwitsList).selectedIndex(), 1);
        d.list(r::kTwitsList).setSelection(-1);
        d.clicked(r::kTwitsErase);
        EXPECT_EQ(d.list(r::kTwitsList).count(), 2) << "nothing chosen, nothing erased";
        d.clicked(r::kTwitsHelp);
        d.clicked(r::kIdOk);
    });
    // One line for each entry in list order, the letter of its kind before the text. The erased To
    // entry has left no line.
    EXPECT_EQ(h.home.read("qv.twt"), "F bob byte\nS For sale\n");
    // The two boxes are the refusal to add without a kind and the help; the repeated entry and the
    // blank one were passed over without a word.
    ASSERT_EQ(h.ui.boxes().size(), 2u);
    EXPECT_EQ(h.ui.boxes()[0].text, "Check To User, From User or Subject first.");
    EXPECT_NE(h.ui.boxes()[1].text.find("The list is kept in qv.twt as it changes."), std::string::npos);
    // At once, the message from BOB BYTE is marked and counted.
    EXPECT_TRUE(marked(1));
    EXPECT_FALSE(marked(0));
    EXPECT_EQ(h.window().run().reader.twitsHidden, 1);

    h.ui.forget();
    open([&](Dialog& d) {
        EXPECT_EQ(d.list(r::kTwitsList).items(),
                  (std::vector<std::string>{"From: bob byte", "Subject: For sale"}));
        // Erasing the From entry has to take the mark and the count back as well, not just the
        // line in the file.
        d.list(r::kTwitsList).setSelection(0);
        d.clicked(r::kTwitsErase);
        d.clicked(r::kIdOk);
    });
    EXPECT_FALSE(marked(1));
    EXPECT_EQ(h.window().run().reader.twitsHidden, 0);
}

// The dialog has no Cancel: Escape and the close box leave it as Continue does, with what was
// added and erased kept and screened.
TEST_F(TwitsDialog, EscapeAndTheCloseBoxKeepWhatWasAddedAndErased) {
    // Written after the inbox was opened, so the dialog has to read the file when it opens to show
    // and keep this entry.
    h.home.write("qv.twt", "F SOMEONE\n");
    open([&](Dialog& d) {
        addText(d, r::kTwitsFrom, "BOB");
        d.escapePressed();
    });
    EXPECT_EQ(h.home.read("qv.twt"), "F SOMEONE\nF BOB\n");
    // The entry BOB screens a message from BOB BYTE: part of the name is enough.
    EXPECT_TRUE(marked(1));
    open([&](Dialog& d) {
        d.list(r::kTwitsList).setSelection(1);
        d.clicked(r::kTwitsErase);
        d.closeBoxPressed();
    });
    EXPECT_EQ(h.home.read("qv.twt"), "F SOMEONE\n");
    EXPECT_FALSE(marked(1));
    // Opened and left without a change, the file is not written.
    h.files.failWritesAfter(0);
    open([&](Dialog& d) { d.escapePressed(); });
    h.files.failWritesAfter(-1);
    EXPECT_TRUE(h.ui.boxTexts().empty());
}

TEST_F(TwitsDialog, AFailedSaveSaysWhyAndTheDialogStaysOpen) {
    h.home.write("qv.twt", "F SOMEONE\n");
    h.files.failWritesAfter(0);
    open([&](Dialog& d) {
        addText(d, r::kTwitsFrom, "BOB");
        EXPECT_EQ(h.ui.boxTexts().size(), 1u) << "told at once";
        d.clicked(r::kIdOk);
        EXPECT_FALSE(d.ended());
        d.escapePressed();
    });
    h.files.failWritesAfter(-1);
    // The addition failed with one box and Continue tried the save again with another. Escape
    // still gets the user out and adds no third.
    ASSERT_EQ(h.ui.boxTexts().size(), 2u);
    for (const std::string& said : h.ui.boxTexts()) EXPECT_NE(said.find("qv.twt"), std::string::npos) << said;
    EXPECT_EQ(h.home.read("qv.twt"), "F SOMEONE\n");
}
