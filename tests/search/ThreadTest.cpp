// SPDX-License-Identifier: GPL-3.0-or-later
// Threads: a reply's reference number links it to the message it answers, within its conference.
#include "search/Threads.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/DiscardQuestion.h"
#include "platform/Text.h"
#include "resources/Ids.h"
#include "resources/templates/Search.h"
#include "tests/messagebase/BasePackets.h"
#include "tests/support/PacketHome.h"

using packet::CurrentMessage;
using platform::Dialog;
using namespace testing_support;
namespace r = resources;

namespace {

// Drives the application through its commands and dialogs to check how replies are joined to the
// messages they answer, and how the A button, the thread dialog and the referenced-message command
// move along those links. The Threads fixture opens a packet linked by reference numbers, and
// ThreadsById adds a HEADERS.DAT that links by id. Tests name a message by its place in the post
// lists, so show(5) means the entry marked 5, and read the result back with subject(). The two
// plain tests go below the window, to ThreadLinks over an index and to baseThread over a message
// base. A test calls open() before show(), and queues dialog handlers and answers before the
// command that needs them.
Msg post(int conference, int number, int reference, const std::string& subject) {
    Msg m;
    m.conference = conference;
    m.number = std::to_string(number);
    m.reference = reference ? std::to_string(reference) : "";
    m.subject = subject;
    return m;
}

// Two conferences whose numbers repeat: a reference never reaches into the other one.
const std::vector<Msg> kPosts = {
    post(0, 1, 0, "Zero"),           // 0
    post(1, 1, 0, "One"),            // 1
    post(0, 2, 1, "Zero A"),         // 2: answers 0
    post(1, 2, 1, "One A"),          // 3: answers 1
    post(0, 3, 1, "Zero B"),         // 4: answers 0
    post(0, 4, 2, "Zero A a"),       // 5: answers 2
    post(1, 3, 2, "One A a"),        // 6: answers 3
    post(0, 5, 99, "Zero nothing"),  // 7: answers a message not in the packet
};

struct Threads : ::testing::Test {
    Threads() { readyForPackets(h, {"bigcukoo.wav"}); }
    void open() {
        openInbox(h, kPosts, "NOBODY", {{"0", "Main"}, {"1", "Chat"}});
        h.host->command(r::cmd::kOther);
    }
    // The ordinal is the place in the opened list counted from 0, not the message number: in
    // kPosts, ordinal 3 is number 2 of conference 1.
    void show(int ordinal) { h.host->choose(r::ctl::kMessageList, ordinal); }
    // The subject field is compared without its trailing blanks, so that the expected texts can be
    // written unpadded.
    std::string subject() {
        return platform::text::trimTrailingBlanks(h.window().run().current.fields[CurrentMessage::kSubject]);
    }
    // A running total since the fixture was built; tests take it before a command and compare the
    // difference.
    std::size_t cues() { return h.sound.played().size(); }
    AppHarness h;
};

}  // namespace

TEST_F(Threads, TheAButtonGoesThroughTheRepliesOfTheShownMessageThenPlaysTheEndCue) {
    open();
    show(0);
    h.host->command(r::ctl::kAllButton);
    EXPECT_EQ(subject(), "Zero A");
    EXPECT_FALSE(h.window().run().place.personalView());
    // The shown message is now Zero A, which has a reply of its own, Zero A a. The second press
    // still goes to Zero B, because the button keeps to the replies of the message it started
    // from.
    h.host->command(r::ctl::kAllButton);
    EXPECT_EQ(subject(), "Zero B") << "the next reply of the same message";
    const auto before = cues();
    h.host->command(r::ctl::kAllButton);
    EXPECT_EQ(subject(), "Zero B") << "no reply left";
    EXPECT_EQ(cues(), before + 1);
    EXPECT_EQ(h.sound.played().back(), "bigcukoo.wav");
    // Moved elsewhere, A starts from the message shown then.
    show(3);
    // Ordinal 3 is number 2 of conference 1, and ordinal 5 answers number 2 of conference 0.
    // Matching on the number alone would find Zero A a first.
    h.host->command(r::ctl::kAllButton);
    EXPECT_EQ(subject(), "One A a") << "conference 1's number 2, not conference 0's";
    EXPECT_TRUE(h.ui.boxTexts().empty());
}

TEST_F(Threads, ViewThreadListsRootAndRepliesIndentedAndOkOpensTheChosenOne) {
    open();
    // Starts from the deepest reply, so the dialog has to climb from 5 to 2 to 0 before it can
    // list the whole thread from its root.
    show(5);
    h.ui.onDialog("THREAD", [](Dialog& d) {
        EXPECT_EQ(d.caption(), "Thread");
        const auto lines = d.list(r::kThreadList).items();
        // Each reply stands directly under what it answers, before the next reply of the same
        // parent: Zero, Zero A, Zero A a, Zero B. The indent grows by two blanks a level.
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0].substr(0, 5), "SYSOP");
        EXPECT_NE(lines[0].find(": Zero"), std::string::npos);
        EXPECT_EQ(lines[1].substr(0, 7), "  SYSOP");
        EXPECT_NE(lines[1].find(": Zero A"), std::string::npos);
        EXPECT_EQ(lines[2].substr(0, 9), "    SYSOP") << "a reply to a reply, deeper";
        EXPECT_NE(lines[2].find(": Zero A a"), std::string::npos);
        EXPECT_NE(lines[3].find(": Zero B"), std::string::npos);
        EXPECT_EQ(lines[3].substr(0, 7), "  SYSOP");
        EXPECT_EQ(d.list(r::kThreadList).selectedIndex(), 2) << "the message shown";
        d.selected(r::kThreadList, 3);
        d.clicked(1);
    });
    h.host->command(r::cmd::kThread);
    EXPECT_EQ(subject(), "Zero B");
    h.ui.onDialog("THREAD", [](Dialog& d) {
        EXPECT_EQ(d.list(r::kThreadList).count(), 3) << "conference 1's thread: One, One A, One A a";
        d.clicked(2);
    });
    show(1);
    h.host->command(r::cmd::kThread);
    EXPECT_EQ(subject(), "One") << "Cancel goes nowhere";
}

TEST_F(Threads, ReferencedMessageGoesToTheMessageAnsweredInTheSameConference) {
    open();
    // From 6 the reference 2 leads to ordinal 3, whose reference 1 leads to ordinal 1, both within
    // conference 1.
    show(6);
    h.host->command(r::cmd::kReferenced);
    EXPECT_EQ(subject(), "One A");
    h.host->command(r::cmd::kReferenced);
    EXPECT_EQ(subject(), "One");
    const auto before = cues();
    h.host->command(r::cmd::kReferenced);
    EXPECT_EQ(subject(), "One") << "a root answers nothing";
    show(7);
    h.host->command(r::cmd::kReferenced);
    EXPECT_EQ(subject(), "Zero nothing") << "what it answers is not here";
    // One cue for the root that answers nothing and one for the reference 99 that finds no
    // message. In both cases the shown message stays.
    EXPECT_EQ(cues(), before + 2);
}

TEST_F(Threads, EveryNewWayToMoveAsksBeforeTheUsersTextIsLost) {
    open();
    // A second source for the search further down: its last result comes from this file, so
    // viewing it means leaving the packet as well as the message. The source list is rebuilt
    // because the file is written after the inbox was opened.
    h.home.write("Old.db", messageFile({post(0, 1, 0, "Filed")}, "Old"));
    h.window().intake().buildSourceList();
    show(0);
    auto& area = h.host->edit();
    // An empty selection at the end of the text, so that typing adds to what is there and replaces
    // nothing.
    area.setSelection(area.length(), area.length());
    area.type("My answer, half written\r\n");
    const std::string typed = area.text();
    // Counts the discard question among the box texts gathered so far, so it never goes down
    // within the test. Other boxes do not disturb the count.
    const auto questions = [this] {
        int n = 0;
        for (const std::string& b : h.ui.boxTexts()) n += b == platform::kDiscardQuestion;
        return n;
    };
    h.ui.byDefault("THREAD", [](Dialog& d) {
        d.selected(r::kThreadList, 1);
        d.clicked(1);
    });
    h.ui.byDefault("SEARCH", [](Dialog& d) {
        d.edited(r::kSearchBody, "Hello there");
        d.clicked(r::kSearchEverySource);
        d.clicked(1);
    });
    h.ui.byDefault("RESULTS", [](Dialog& d) {
        d.selected(r::kResultsList, d.list(r::kResultsList).count() - 1);  // the folder's
        d.clicked(r::kResultsView);
        d.clicked(1);
    });
    // Each command with the number of times it must ask. The query asks twice, because View in the
    // results tries to move and OK then tries again after the first Cancel.
    const std::pair<int, int> moves[] = {
        {r::ctl::kAllButton, 1},
        {r::cmd::kThread, 1},
        {r::cmd::kNextUnread, 1},
        {r::ctl::kQuery, 2},  // the results' View, then their OK
    };
    int asked = 0;
    for (const auto& [command, questionsAsked] : moves) {
        // One Cancel is queued for each expected question before the command runs. A question too
        // few leaves an answer over, which the check after the loop finds.
        for (int i = 0; i < questionsAsked; ++i) h.ui.answer(platform::answer::kCancel);
        h.host->command(command);
        EXPECT_EQ(area.text(), typed) << command << ": Cancel keeps the text";
        EXPECT_EQ(subject(), "Zero");
        EXPECT_EQ(questions(), asked + questionsAsked) << command;
        // Carries the total forward, so that each round compares its own questions alone: the
        // totals after the four moves are 1, 2, 3 and 5.
        asked = questions();
    }
    EXPECT_TRUE(h.ui.allAnswersUsed());
    show(2);  // the list asks too; the first button, OK, lets the text go
    // From here asked stays at the loop's total, and the checks count up from it: 1 for the list,
    // 2 after the Cancel, 3 after the OK.
    EXPECT_EQ(questions(), asked + 1);
    EXPECT_EQ(subject(), "Zero A");
    area.type("Another answer\r\n");
    h.ui.answer(platform::answer::kCancel);
    h.host->command(r::cmd::kReferenced);
    EXPECT_EQ(questions(), asked + 2);
    EXPECT_EQ(subject(), "Zero A");
    h.ui.answer(platform::answer::kOk);
    h.host->command(r::cmd::kReferenced);
    EXPECT_EQ(subject(), "Zero");
    h.host->command(r::ctl::kAllButton);
    EXPECT_EQ(questions(), asked + 3) << "nothing typed since: no question";
    EXPECT_EQ(subject(), "Zero A");
}

namespace {

// A packet whose HEADERS.DAT links replies by id: each post with the Message-ID and the
// In-Reply-To it gives (empty for none).
struct ById {
    Msg msg;
    std::string id, inReplyTo;
};
// The order matters twice: the place in the list is the ordinal the tests use, and open() adds up
// the sizes to find where each post begins. Several posts carry both an id and a number that point
// to different messages, to show which one decides. To twice, for example, has reference 3, which
// is Loop Y in its own conference, but its id leads to Twice A.
const std::vector<ById> kById = {
    {post(0, 1, 0, "Root"), "<root@board>", ""},                  // 0
    {post(1, 1, 0, "Across"), "<across@board>", "<root@board>"},  // 1: answers 0, in another conference
    {post(0, 2, 1, "By number"), "", ""},                         // 2: answers 0 by its reference
    {post(0, 3, 2, "Unknown id"), "", "<nobody@elsewhere>"},      // 3: answers 2 by its reference
    {post(1, 2, 0, "Twice A"), "<twice@board>", ""},              // 4
    {post(1, 3, 0, "Twice B"), "<twice@board>", ""},              // 5: the same id again
    {post(2, 1, 3, "To twice"), "", "<twice@board>"},             // 6: answers 4, not conference 2's number 3
    {post(2, 2, 0, "Loop X"), "<x@board>", "<y@board>"},          // 7: answers 8
    {post(2, 3, 0, "Loop Y"), "<y@board>", "<x@board>"},          // 8: answers 7
    {post(2, 4, 1, "Self"), "<self@board>", "<self@board>"},      // 9: answers 6 by its reference
};

// Hides the open() of Threads with one that also writes HEADERS.DAT, while show(), subject() and
// cues() stay as they are.
struct ThreadsById : Threads {
    // The sections in the order of the posts, or the other way round.
    void open(bool backwards = false) {
        std::vector<Msg> msgs;
        std::string headers;
        std::size_t offset = 128;
        for (const ById& m : kById) {
            msgs.push_back(m.msg);
            // A section is named by the hexadecimal place of its post in the message file. The
            // first is at 128, so it is [80], and each further one lies the encoded size of the
            // post before it higher.
            std::string section = "[" + hex(offset) + "]\r\n";
            // An id that is not given leaves its line out altogether instead of writing an empty
            // one. By number thus gets a bare section heading.
            if (!m.id.empty()) section += "Message-ID: " + m.id + "\r\n";
            if (!m.inReplyTo.empty()) section += "In-Reply-To: " + m.inReplyTo + "\r\n";
            // Only the order of the sections changes. The offsets are still counted forwards, so
            // each heading names the same post either way.
            headers = backwards ? section + headers : headers + section;
            offset += encode(m.msg).size();
        }
        // Written before the inbox is opened, so that the ids are already there when the packet is
        // read.
        h.home.write("WORK/HEADERS.DAT", headers);
        openInbox(h, msgs, "NOBODY", {{"0", "Main"}, {"1", "Chat"}, {"2", "Misc"}});
        h.host->command(r::cmd::kOther);
    }
    static std::string hex(std::size_t n) {
        char text[32];
        std::snprintf(text, sizeof text, "%zx", n);
        return text;
    }
    // Returns the thread dialog's lines for one message and closes it with Cancel, so that message
    // stays shown afterwards. If the dialog does not open, the result is empty and the caller's
    // comparison fails.
    std::vector<std::string> threadOf(int ordinal) {
        show(ordinal);
        std::vector<std::string> lines;
        h.ui.onDialog("THREAD", [&lines](Dialog& d) {
            lines = d.list(r::kThreadList).items();
            d.clicked(2);
        });
        h.host->command(r::cmd::kThread);
        // Each line as its indent and subject.
        for (std::string& l : lines)
            l = l.substr(0, l.find_first_not_of(' ')) +
                platform::text::trimTrailingBlanks(l.substr(l.find(": ") + 2));
        return lines;
    }
};

}  // namespace

TEST_F(ThreadsById, InReplyToLinksAcrossConferencesAndTheReferenceNumberStandsWhereNoIdNamesAMessage) {
    open();
    show(0);
    // Across has no reference number, so its id alone can make it the first reply. By number has
    // no id and follows through its reference 1.
    h.host->command(r::ctl::kAllButton);
    EXPECT_EQ(subject(), "Across") << "its In-Reply-To names the root, in another conference";
    h.host->command(r::ctl::kAllButton);
    EXPECT_EQ(subject(), "By number");
    const auto before = cues();
    h.host->command(r::ctl::kAllButton);
    EXPECT_EQ(cues(), before + 1) << "no reply left";
    EXPECT_EQ(threadOf(1), (std::vector<std::string>{"Root", "  Across", "  By number", "    Unknown id"}));

    const std::pair<int, std::string> referenced[] = {
        {1, "Root"},       // by id
        {3, "By number"},  // an id not in the packet: by its reference number
        {6, "Twice A"},    // two of one id: the first
        {9, "To twice"},   // its own id: by its reference number
    };
    for (const auto& [from, to] : referenced) {
        show(from);
        h.host->command(r::cmd::kReferenced);
        EXPECT_EQ(subject(), to) << "from " << from;
    }
    // To twice names an id that both messages carry and is linked to ordinal 4, so ordinal 5 is
    // left as a thread of one.
    EXPECT_EQ(threadOf(5), (std::vector<std::string>{"Twice B"})) << "nothing answers the second of an id";
    EXPECT_TRUE(h.ui.boxTexts().empty());
}

TEST_F(ThreadsById, ALoopOfRepliesEndsInTheAButtonAndTheThread) {
    open();
    show(7);
    h.host->command(r::ctl::kAllButton);
    EXPECT_EQ(subject(), "Loop Y");
    const auto before = cues();
    h.host->command(r::ctl::kAllButton);
    EXPECT_EQ(subject(), "Loop Y") << "Loop X has no other reply";
    EXPECT_EQ(cues(), before + 1);
    // Climbing from Loop X reaches Loop Y, whose parent is Loop X again, so the climb stops at
    // Loop Y and makes it the root. Started from Loop Y it stops at Loop X, which is why the two
    // lists are mirrored.
    EXPECT_EQ(threadOf(7), (std::vector<std::string>{"Loop Y", "  Loop X"}));
    EXPECT_EQ(threadOf(8), (std::vector<std::string>{"Loop X", "  Loop Y"}));
    show(7);
    h.host->command(r::cmd::kReferenced);
    EXPECT_EQ(subject(), "Loop Y");
    h.host->command(r::cmd::kReferenced);
    EXPECT_EQ(subject(), "Loop X") << "each press one step round the loop";
}

TEST_F(ThreadsById, TrashKeepsEachMessageItsOwnHeadersDatSection) {
    open();
    show(0);
    h.ui.answer(platform::answer::kYes);
    h.host->command(r::ctl::kTrash);
    // A stop here is needed: the ordinals below count without the root, so To twice is now 5
    // instead of 6 and Loop X is 6 instead of 7.
    ASSERT_EQ(subject(), "Across") << "the message after the deleted root";
    // Every message after the deleted one moved up: its section must move with it.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(threadOf(0), (std::vector<std::string>{"Across"})) << "what it answered is gone";
        // By number has lost the message its reference names and becomes a root, but keeps its own
        // reply.
        EXPECT_EQ(threadOf(1), (std::vector<std::string>{"By number", "  Unknown id"}));
        show(5);
        h.host->command(r::cmd::kReferenced);
        EXPECT_EQ(subject(), "Twice A") << "To twice names it by its id";
        EXPECT_EQ(threadOf(6), (std::vector<std::string>{"Loop Y", "  Loop X"}));
        h.restart();  // as the files now are
        h.host->command(r::cmd::kOther);
    }
    EXPECT_TRUE(h.ui.allAnswersUsed());
}

TEST_F(ThreadsById, TrashDeletesNothingWhenHeadersDatCannotBeRead) {
    open();
    const std::string messages = h.home.read("WORK/MESSAGES.DAT");
    const std::string headers = h.home.read("WORK/HEADERS.DAT");
    // Refused only after the packet is open, so the failure falls on the deletion and not on the
    // first reading.
    h.files.refuseReading("HEADERS.DAT");
    show(0);
    h.ui.answer(platform::answer::kYes);
    h.host->command(r::ctl::kTrash);
    // The first box is the question answered with Yes, the second the report of the failure.
    ASSERT_EQ(h.ui.boxTexts().size(), 2u);
    EXPECT_EQ(h.ui.boxTexts()[1].substr(0, 38), "The message could not be deleted from\r");
    EXPECT_NE(h.ui.boxTexts()[1].find("HEADERS.DAT"), std::string::npos);
    // Both files are compared with copies taken before the command: a deletion done in one of them
    // alone would leave sections that no longer fit their messages.
    EXPECT_EQ(h.home.read("WORK/MESSAGES.DAT"), messages);
    EXPECT_EQ(h.home.read("WORK/HEADERS.DAT"), headers);
    EXPECT_EQ(subject(), "Root");
}

TEST(ThreadLinks, ACircleOfReferencesEndsAndEachMessageIsListedOnce) {
    packet::MessageIndex index;
    const auto add = [&index](std::uint16_t conference, std::uint32_t number, std::uint32_t reference) {
        packet::MessageRecord rec;
        // Counts up from 1, so that no two records share a block.
        rec.block = static_cast<std::uint32_t>(index.size() + 1);
        rec.conference = conference;
        rec.number = number;
        rec.reference = reference;
        index.add(rec);
    };
    // The ordinals below follow the order of these calls, from 0 for the first to 7 for the last.
    add(0, 1, 3);
    add(0, 2, 1);
    add(0, 3, 2);  // 1 answers 3, which answers 2, which answers 1
    add(0, 4, 4);  // answers itself
    add(0, 0, 0);  // no number: nothing answers it
    add(0, 5, 0);
    add(0, 5, 0);  // the same number twice: the first one is answered
    add(0, 6, 5);
    const search::ThreadLinks links(index);
    EXPECT_EQ(links.parent(0), 2);
    EXPECT_GE(links.root(0), 0);
    const auto circle = links.thread(0);
    EXPECT_EQ(circle.size(), 3u);
    EXPECT_EQ(links.parent(3), -1) << "a message does not answer itself";
    EXPECT_EQ(links.thread(3).size(), 1u);
    EXPECT_EQ(links.parent(7), 5);
    // Ordinal 6 is the second number 5. Number 6 went to ordinal 5, so nothing is left for this
    // one.
    EXPECT_TRUE(links.replies(6).empty());
    // Ordinals outside the index are allowed: the parent is -1, the same as for a message that
    // answers nothing, and the thread is empty.
    EXPECT_EQ(links.parent(99), -1);
    EXPECT_TRUE(links.thread(-1).empty());
}

TEST(BaseThread, ACircleOfAnswersThroughTheBaseEndsAndEachMessageIsListedOnceUnderWhatItAnswers) {
    TempHome home;
    messagebase::Base base;
    ASSERT_TRUE(base.open(home / "qv.base").ok);
    // Works on its own copy of the message, so the one passed in keeps its reference.
    const auto ref = [](Msg m, const std::string& reference) {
        m.reference = reference;
        return m;
    };
    // 1 answers 2 and 2 answers 1; 3 answers 2 and 4 answers 3, in a later packet; on another
    // board, 9 answers 4 by its Message-ID.
    writePacketDir(
        home, "one", controlFile(),
        {ref(msg("1", "ANNE", "ALL", "A", {"a"}), "2"), ref(msg("2", "BOB", "ANNE", "B", {"b"}), "1")});
    const std::vector<Msg> two{ref(msg("3", "CAROL", "BOB", "C", {"c"}), "2"),
                               ref(msg("4", "DAN", "CAROL", "D", {"d"}), "3")};
    // The key 1 is the place in the list, so the Message-ID goes to number 4, the message that the
    // other board's reply names.
    writePacketDir(home, "two", controlFile(), two, headersFor(two, {{1, {"Message-ID: <d@x>"}}}));
    const std::vector<Msg> other{msg("9", "EVE", "DAN", "E", {"e"})};
    writePacketDir(home, "other", controlFile("JOHN DOE", {{"0", "Main"}}, "Other Board", "1,OTHER"), other,
                   headersFor(other, {{0, {"In-Reply-To: <d@x>"}}}));
    for (const char* dir : {"one", "two", "other"}) ASSERT_TRUE(importDir(base, home / dir).ok());
    // The first conference of the first board, which holds the messages of both packets one and
    // two.
    const auto listed = base.messages(base.conferences(base.boards().at(0).id).at(0).id);
    messagebase::MessageId last = 0;
    for (const auto& l : listed) {
        if (l.number == 4) last = l.id;
    }
    ASSERT_NE(last, 0);
    std::vector<std::pair<int, std::string>> got;
    // Starting at number 4, the climb goes to 3, 2 and 1. Number 1 answers 2, which was already
    // passed, so 1 becomes the root and the depths run from 0 to 4.
    for (const search::BaseThreadEntry& e : search::baseThread(base, last)) got.emplace_back(e.depth, e.line);
    EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{{0, "12-22-26  ANNE > ALL : A"},
                                                             {1, "12-22-26  BOB > ANNE : B"},
                                                             {2, "12-22-26  CAROL > BOB : C"},
                                                             {3, "12-22-26  DAN > CAROL : D"},
                                                             {4, "OTHER: 12-22-26  EVE > DAN : E"}}))
        << "the board said only where it is not the shown message's";
}

TEST_F(ThreadsById, AHeadersDatThatListsThePostsBackwardsLinksThemTheSame) {
    open(true);
    EXPECT_EQ(threadOf(1), (std::vector<std::string>{"Root", "  Across", "  By number", "    Unknown id"}));
    // In the backwards file the section of Twice B comes before that of Twice A. The link still
    // goes to Twice A, so the place in the message file decides.
    EXPECT_EQ(threadOf(6), (std::vector<std::string>{"Twice A", "  To twice", "    Self"}))
        << "two of one id: the first in the message file, not in HEADERS.DAT";
    EXPECT_EQ(threadOf(7), (std::vector<std::string>{"Loop Y", "  Loop X"}));
}
