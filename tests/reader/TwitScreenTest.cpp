// SPDX-License-Identifier: GPL-3.0-or-later
// Next and Last step over what the twit list screens out; the message list marks it and the
// header panel counts it.
#include <gtest/gtest.h>

#include "platform/test/RecordingCanvas.h"
#include "resources/Ids.h"
#include "tests/support/PacketHome.h"

using platform::mark::kNone;
using platform::mark::kScreened;
using namespace testing_support;
namespace r = resources;

namespace {

// The default addressee is ALL, so a message is personal only where a test names JOHN DOE, the
// user the inbox is opened for.
Msg from(const std::string& sender, const std::string& to = "ALL", const std::string& subject = "Hello") {
    Msg m;
    m.from = sender;
    m.to = to;
    m.subject = subject;
    return m;
}

// Fixture for the twit tests. A test calls open() once with its messages and twit lines, then
// drives the window by commands and reads the outcome back through the helpers.
struct Twits : ::testing::Test {
    Twits() { readyForPackets(h, {"bigcukoo.wav"}); }
    void open(const std::vector<Msg>& msgs, const std::string& twits) {
        // Written before the inbox is opened, so the twit lines are already in place when the
        // messages are listed.
        h.home.write("qv.twt", twits);
        openInbox(h, msgs, "JOHN DOE", {{"0", "Main"}});
    }
    platform::ListIndex entry() { return h.window().run().place.entry(); }
    std::string shownFrom() { return h.window().run().current.fields[packet::CurrentMessage::kFrom]; }
    // The twit marks of the message list's lines (beside the read marks, which are not these).
    std::vector<platform::ListMark> marks() {
        std::vector<platform::ListMark> out;
        for (int i = 0; i < h.window().run().lists.messages.count(); ++i)
            out.push_back(h.host->shownMark(r::ctl::kMessageList, i) & kScreened);
        return out;
    }
    // The panel's "n twits hidden", as last painted; empty when it says nothing.
    std::string panelSays() {
        std::string said;
        for (const auto* t : h.host->recorded().texts()) {
            // No break here: a later match overwrites an earlier one, which is how the latest
            // painting wins.
            if (t->text.find("twits hidden") != std::string::npos) said = t->text;
        }
        return said;
    }
    AppHarness h;
};

}  // namespace

TEST_F(Twits, NextAndLastStepOverScreenedMessagesInTheAllView) {
    // The one line "F bob" screens entries 1, 2 and 4: case is ignored, and the sender may go on
    // after the match, as in "BOB BYTE" and "bobby". Entries 0 and 3 stay shown.
    open({from("SYSOP"), from("BOB BYTE"), from("bobby"), from("SYSOP"), from("Bob")}, "F bob\n");
    ASSERT_FALSE(h.window().run().place.personalView());
    ASSERT_EQ(entry(), 0);
    h.host->command(r::ctl::kNext);
    EXPECT_EQ(entry(), 3) << "two screened messages stepped over";
    h.host->command(r::ctl::kNext);
    EXPECT_EQ(entry(), 3) << "only twits follow: the end";
    EXPECT_EQ(h.sound.played().back(), "bigcukoo.wav");
    h.host->command(r::ctl::kLast);
    EXPECT_EQ(entry(), 0);
    EXPECT_EQ(marks(), (std::vector<platform::ListMark>{kNone, kScreened, kScreened, kNone, kScreened}));
    EXPECT_EQ(h.window().run().lists.messages.textAt(1).find("BOB BYTE"), 0u)
        << "the line's text is as it was";
    EXPECT_EQ(panelSays(), "3 twits hidden");
    // At the panel's right end, in the row above the status.
    const auto* said = h.host->recorded().texts().back();
    // The text painted last of all is only a starting value that keeps the pointer valid; the loop
    // then moves it to the latest painting of the count.
    for (const auto* t : h.host->recorded().texts()) {
        if (t->text == "3 twits hidden") said = t;
    }
    EXPECT_EQ(said->at.y, 35);
    // The text has 14 characters of 8 pixels, 112 in all, so it starts at x 456 and ends at 568.
    EXPECT_EQ(said->at.x + 14 * 8, 568);
    EXPECT_EQ(said->colour, (platform::Rgb{255, 255, 0}));
}

TEST_F(Twits, AScreenedMessageChosenInTheListIsShownAllTheSame) {
    open({from("SYSOP"), from("BOB")}, "F BOB\n");
    // Choosing goes straight to the line, so screening affects stepping and not what can be
    // opened.
    h.host->choose(r::ctl::kMessageList, 1);
    EXPECT_EQ(entry(), 1);
    EXPECT_EQ(shownFrom().substr(0, 3), "BOB");
}

TEST_F(Twits, ThePersonalViewStepsOverTwitsAndItsEndLandsOnAShownMessage) {
    // Entries 1 to 4 are personal. The subject line screens B and D whatever their case, and the
    // sender line screens entry 0, which makes three hidden in all.
    open({from("SPAMMER", "ALL"), from("A", "JOHN DOE"), from("B", "JOHN DOE", "Buy now"),
          from("C", "JOHN DOE"), from("D", "JOHN DOE", "buy NOW!"), from("SYSOP")},
         "S Buy now\nF spammer\n");
    ASSERT_TRUE(h.window().run().place.personalView());
    ASSERT_EQ(shownFrom().substr(0, 1), "A");
    h.host->command(r::ctl::kNext);
    EXPECT_EQ(shownFrom().substr(0, 1), "C");
    // Drops the boxes recorded so far, so the exact comparison below sees only what the second
    // Next brings up.
    h.ui.forget();
    h.host->command(r::ctl::kNext);
    EXPECT_EQ(h.ui.boxTexts(), std::vector<std::string>{"End of personal messages."});
    EXPECT_FALSE(h.window().run().place.personalView());
    // Entry 0 is from SPAMMER, so the switch to all messages lands on A at entry 1.
    EXPECT_EQ(entry(), 1) << "the first message of all that is not screened";
    EXPECT_EQ(panelSays(), "3 twits hidden");
}

TEST_F(Twits, WithoutTwitsNothingIsMarkedOrSaidAndEveryMessageComesInTurn) {
    open({from("SYSOP"), from("BOB"), from("JIM")}, "");
    h.host->command(r::ctl::kNext);
    h.host->command(r::ctl::kNext);
    EXPECT_EQ(entry(), 2);
    EXPECT_EQ(marks(), (std::vector<platform::ListMark>{kNone, kNone, kNone}));
    EXPECT_EQ(panelSays(), "");
}

TEST_F(Twits, EverySourceIsScreenedOnItsOwn) {
    Msg bob = from("BOB");
    // Stored before the inbox is opened, so that the source list can offer it by name.
    h.home.write("Work.db", messageFile({from("JIM"), from("JIM")}, "Work"));
    open({from("SYSOP"), bob}, "F BOB\n");
    EXPECT_EQ(panelSays(), "1 twits hidden");
    auto& sources = h.window().run().lists.sources;
    h.host->choose(r::ctl::kSourceList, sources.indexOfExact("Work"));
    ASSERT_EQ(h.window().run().lists.messages.count(), 2);
    EXPECT_EQ(marks(), (std::vector<platform::ListMark>{kNone, kNone}));
    // Read from the reader's state, because panelSays() searches the recorded paintings and could
    // still find the inbox's count.
    EXPECT_EQ(h.window().run().reader.twitsHidden, 0);
}

TEST_F(Twits, ASubjectLongerThanTheHeaderIsLookedAtWhole) {
    // A QWKE subject line at the top of the body gives the whole subject.
    const auto longSubject = [](const std::string& subject) {
        // Both headers carry the same 25 characters, "The first twenty-five cha", so only the body
        // can tell the two messages apart.
        Msg m = from("JIM");
        m.subject = subject.substr(0, 25);
        std::string bytes = encode(m).substr(0, 128);
        std::string body = "Subject: " + subject + "\xE3\xE3Hello.\xE3";
        // Pads the body to exactly one 128-byte block, as QWK records are made of whole blocks.
        body.resize(128, ' ');
        bytes += body;
        // The header's block count sits at offset 116, six characters wide, and includes the
        // header itself: one block of header and one of body make 2.
        bytes.replace(116, 6, "2     ");
        return bytes;
    };
    h.home.write("qv.twt", "S The first twenty-five characters and then spam\n");
    // messageFile({}) supplies the start of a file without messages, and the two handmade records
    // follow it.
    writeInbox(h.home, controlFile("JOHN DOE", {{"0", "Main"}}),
               messageFile({}) + longSubject("The first twenty-five characters and then spam, spam") +
                   longSubject("The first twenty-five characters and then ham"));
    ASSERT_TRUE(h.start());
    EXPECT_EQ(marks(), (std::vector<platform::ListMark>{kScreened, kNone}));
}
