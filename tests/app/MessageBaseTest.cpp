// SPDX-License-Identifier: GPL-3.0-or-later
// The message base beside the window: every packet opened goes into it on the base's thread, and
// the window reads it as the MESSAGE BASE source, searches it, follows threads through it and
// makes it again from the packets kept.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

#include "app/ImportDialog.h"
#include "messagebase/Base.h"
#include "platform/Text.h"
#include "resources/Ids.h"
#include "resources/templates/App.h"
#include "resources/templates/Folders.h"
#include "resources/templates/Platform.h"
#include "resources/templates/Search.h"
#include "search/FindInBase.h"
#include "search/Search.h"
#include "tests/support/PacketHome.h"

using namespace testing_support;
using platform::Dialog;
namespace r = resources;

namespace {

// Builds a message from the parts the tests tell apart. The recipient is left as Msg has it, so a
// test that needs personal mail sets it afterwards.
Msg message(const std::string& number, const std::string& subject, const std::string& from = "SYSOP",
            const std::vector<std::string>& lines = {"Hello there."}) {
    Msg m;
    m.number = number;
    m.subject = subject;
    m.from = from;
    m.lines = lines;
    return m;
}

struct MessageBase : ::testing::Test {
    MessageBase() { readyForPackets(h, {"bigcukoo.wav"}); }

    // An unpacked packet of `board` in WORK, made by the board at `created`.
    void packet(const std::string& board, const std::vector<Msg>& msgs,
                const std::string& created = "12-22-2026,09:00:00") {
        std::string control =
            controlFile("JOHN DOE", {{"0", "Main"}, {"1", "Chat"}}, "Test Board", "1234," + board);
        // Overwrites the 19 characters of the creation time that controlFile puts in. The packets
        // of a test differ in board or time through this, while the dates inside their messages
        // stay the same.
        control.replace(control.find("12-22-2026,09:00:00"), 19, created);
        writeInbox(h.home, control, messageFile(msgs));
    }
    // A run (the first, or a new one) that opens the packet in WORK; the base has it after.
    void run() {
        // The harness is started once; later runs go through restart, which keeps the home and
        // with it the base filled so far.
        if (started) {
            h.restart();
        } else {
            ASSERT_TRUE(h.start());
            started = true;
        }
        // The import works on another thread, so a test may look at the base after this wait and
        // not before. Forgetting the boxes next leaves the test with those its own commands cause.
        // A test about the boxes of the start itself has to start the harness directly.
        h.settleBase();
        h.ui.forget();
    }
    // Fetched through the window at each call, because a restart makes a new one. A reference kept
    // over run() would belong to the window before it.
    messagebase::Base& base() { return h.window().run().base; }
    platform::ListModel& sources() { return h.window().run().lists.sources; }
    platform::ListModel& conferences() { return h.window().run().lists.conferences; }
    void choose(int list, const std::string& entry) {
        const platform::ListModel& l = *h.window().control(list).list();
        const int at = l.indexOfExact(entry);
        // A failed ASSERT in a helper returns from the helper only. It still keeps an index of -1
        // from reaching the host.
        ASSERT_GE(at, 0) << entry;
        h.host->choose(list, at);
    }
    std::string subject() {
        // Trimmed so that a field padded with blanks compares equal to the plain text in the
        // tests.
        return platform::text::trimTrailingBlanks(
            h.window().run().current.shown(packet::LongFields::kSubject));
    }
    packet::SourceKind source() { return h.window().run().place.source; }
    // Two packets of two boards, the older one first.
    void twoBoards() {
        packet("OTHERBRD",
               {message("1", "Old one", "ANNE", {"the quick brown fox"}), message("2", "Old two")},
               "12-01-2026,09:00:00");
        // Settles the base before the next packet overwrites WORK. Afterwards MYBOARD is the open
        // inbox and the base holds three messages, two of them of OTHERBRD.
        run();
        packet("MYBOARD", {message("7", "New", "ANNE", {"a quick reply"})});
        run();
    }

    AppHarness h;
    bool started = false;
};

}  // namespace

TEST_F(MessageBase, APacketOpenedGoesInWholeAsItWasWhenOpened) {
    packet("MYBOARD", {message("1", "First"), message("2", "Second"), message("3", "Third")});
    // Another connection holds the base's writing, so that the import waits while the work
    // directory changes under it, as File, Open QWK would change it: by renaming new files in.
    messagebase::Base blocker;
    // The lock has to be held before the program starts, or the import could finish before WORK
    // changes. BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first
    // write.
    ASSERT_TRUE(blocker.open(h.home / "qv.base").ok);
    ASSERT_EQ(sqlite3_exec(blocker.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_TRUE(h.start());
    h.home.write("WORK/new.tmp", messageFile({message("9", "Another packet")}));
    // The rename puts a different file under the old name in one step. An import reading WORK by
    // name from here on would take in the one message of the other packet.
    std::filesystem::rename(h.home / "WORK/new.tmp", h.home / "WORK/MESSAGES.DAT");
    // Releases the lock. This must come before settleBase, which would otherwise wait for an
    // import that cannot write.
    ASSERT_EQ(sqlite3_exec(blocker.handle(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    blocker.close();
    h.settleBase();

    for (const std::string& box : h.ui.boxTexts())
        EXPECT_EQ(box.find("message base"), std::string::npos) << "waited for, not refused: " << box;
    // Three messages are those of the packet as it was opened; the replacement would have left
    // one.
    EXPECT_EQ(base().messageCount(), 3);
    const auto boards = base().boards();
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_EQ(boards[0].name, "MYBOARD");
    // Looks through the whole home, as a copy left behind after the import would stay there for
    // good.
    for (const auto& entry : std::filesystem::directory_iterator(h.home.path()))
        EXPECT_EQ(entry.path().filename().string().find("base-import"), std::string::npos)
            << "its private copy is gone: " << entry.path();
}

TEST_F(MessageBase, TheBaseSourceReadsEveryBoardsConferencesWithNextAndLast) {
    twoBoards();
    // Taken as a copy, since choosing another source changes what the reader holds.
    const std::vector<std::string> inboxShows = h.window().run().reader.shown.lines;
    ASSERT_EQ(inboxShows.front(), "a quick reply");
    EXPECT_EQ(sources().textAt(sources().count() - 1), "MESSAGE BASE") << "after the others";
    choose(r::ctl::kSourceList, "MESSAGE BASE");
    EXPECT_EQ(source(), packet::SourceKind::Base);
    // Both boards also have a Chat conference, but no message is in it, so it is not listed. The
    // board name in front keeps the two Main conferences apart.
    EXPECT_EQ(conferences().items(), (std::vector<std::string>{"MYBOARD: Main", "OTHERBRD: Main"}))
        << "the conferences that hold messages";
    EXPECT_EQ(subject(), "New");
    choose(r::ctl::kConferenceList, "OTHERBRD: Main");
    EXPECT_EQ(subject(), "Old one") << "a message of the earlier packet";
    EXPECT_EQ(h.window().run().lists.messages.count(), 2);
    h.host->recorded().clear();
    h.host->command(r::ctl::kNext);
    EXPECT_EQ(subject(), "Old two");
    // The lines around the body are expected to be the same as for the inbox, so one line is
    // swapped for the body of this message and the whole is compared.
    std::vector<std::string> expected = inboxShows;
    expected.front() = "Hello there.";
    EXPECT_EQ(h.window().run().reader.shown.lines, expected)
        << "what the colour view shows, as the inbox shows one";
    EXPECT_EQ(h.window().run().reader.shown.encoding, platform::Encoding::Utf8);
    EXPECT_EQ(h.window().run().current.conferenceDescription, "OTHERBRD: Main");
    // Counted beforehand, so that the check finds one more sound whatever was played earlier.
    const auto cues = h.sound.played().size();
    h.host->command(r::ctl::kNext);
    EXPECT_EQ(h.sound.played().size(), cues + 1) << "the end cue";
    // Despite its name this command goes one message back, from Old two to Old one.
    h.host->command(r::ctl::kLast);
    EXPECT_EQ(subject(), "Old one");
    EXPECT_TRUE(h.ui.boxTexts().empty());
}

TEST_F(MessageBase, ABaseMessageGoesIntoAFolderPrintsAndHasItsPersonalView) {
    // In the PC's character set, as the packet holds it; the base keeps it in UTF-8.
    Msg toMe = message("2", "For John", "ANNE", {"Just for you: \x8E\x99."});
    // The name matches the user's in CONTROL.DAT, which is what makes this message personal. The
    // other one is not to him, so the personal count below is 1.
    toMe.to = "JOHN DOE";
    packet("OTHERBRD", {message("1", "Old one"), toMe}, "12-01-2026,09:00:00");
    run();
    packet("MYBOARD", {message("7", "New")});
    run();
    choose(r::ctl::kSourceList, "MESSAGE BASE");
    choose(r::ctl::kConferenceList, "OTHERBRD: Main");
    EXPECT_EQ(h.window().run().place.personalCount(), 1) << "mail to the user's name";
    h.host->command(r::cmd::kPersonal);
    EXPECT_EQ(subject(), "For John");
    EXPECT_EQ(h.window().run().current.shown(packet::LongFields::kFrom), "ANNE");

    // Mess+ into a new folder, which then reads it as the packet had it.
    h.ui.onDialog("INPUT", [](Dialog& d) {
        d.edited(r::kInputEdit, "Kept");
        d.clicked(Dialog::kOk);
    });
    // Clicking New opens the INPUT dialog while this one is still up, so the handler for INPUT has
    // to be in place before the command runs. The new folder must exist before Append can put the
    // message into it.
    h.ui.onDialog("DATABASE", [](Dialog& d) {
        d.clicked(r::kFolderNew);
        d.clicked(r::kFolderAppend);
        d.clicked(Dialog::kOk);
    });
    h.host->command(r::ctl::kUnk);
    EXPECT_EQ(h.ui.boxTexts(), std::vector<std::string>{"Message appended to folder:\r\nKept"});
    choose(r::ctl::kSourceList, "Kept");
    EXPECT_EQ(subject(), "For John");
    // The two bytes 8E and 99 are Ä and Ö in the PC character set. The text has gone from there
    // into the base as UTF-8 and on into a folder, and has to read the same at the end.
    EXPECT_EQ(h.window().run().reader.shown.lines.front(), "Just for you: ÄÖ.");

    // Print Buffer prints the base message as it is shown.
    choose(r::ctl::kSourceList, "MESSAGE BASE");
    choose(r::ctl::kConferenceList, "OTHERBRD: Main");
    // Choosing the conference shows its first message, Old one; the one to print is the second.
    h.host->command(r::ctl::kNext);
    ASSERT_EQ(subject(), "For John");
    h.ui.onDialog("PRINT", [](Dialog& d) { d.clicked(Dialog::kOk); });
    h.host->command(r::cmd::kPrintBuffer);
    ASSERT_EQ(h.spooler.printed().size(), 1u);
    const auto& part = h.spooler.printed()[0].document.parts.at(0);
    // The body line may stand anywhere in the printed part, so all its lines are searched. Text
    // and encoding are checked on the same line, because UTF-8 bytes marked with another encoding
    // would print as the wrong letters.
    EXPECT_TRUE(std::any_of(part.begin(), part.end(), [](const platform::Spooler::Line& l) {
        return l.bytes.find("Just for you: ÄÖ.") != std::string::npos &&
               l.encoding == platform::Encoding::Utf8;
    }));

    h.ui.forget();
    h.host->command(r::ctl::kTrash);
    ASSERT_EQ(h.ui.boxTexts().size(), 1u);
    // rfind with position 0 tests for a prefix, so the rest of the wording may change.
    EXPECT_EQ(h.ui.boxTexts()[0].rfind("A message of the message base stays in it", 0), 0u);
    // Two messages of OTHERBRD and one of MYBOARD: Trash has taken none of them out.
    EXPECT_EQ(base().messageCount(), 3);
}

// MYBOARD is the packet open, so a reply to OTHERBRD has no outbox to go to and is refused before
// anything is quoted. The second half replies to a base message of the open board, which shows
// that the refusal hangs on the board and not on the source.
TEST_F(MessageBase, AReplyToAnotherBoardsMessageSaysWhichPacketToOpen) {
    twoBoards();
    choose(r::ctl::kSourceList, "MESSAGE BASE");
    choose(r::ctl::kConferenceList, "OTHERBRD: Main");
    h.host->command(r::ctl::kReply);
    ASSERT_EQ(h.ui.boxTexts().size(), 1u);
    EXPECT_NE(h.ui.boxTexts()[0].find("open a packet of OTHERBRD first"), std::string::npos)
        << h.ui.boxTexts()[0];
    EXPECT_EQ(h.host->edit().text().find("> "), std::string::npos) << "nothing quoted";
    h.ui.forget();
    choose(r::ctl::kConferenceList, "MYBOARD: Main");
    h.host->command(r::ctl::kReply);
    EXPECT_TRUE(h.ui.boxTexts().empty()) << "the board of the packet open";
    EXPECT_NE(h.host->edit().text().find("a quick reply"), std::string::npos) << "quoted";
}

TEST_F(MessageBase, FindInBaseListsTheNewestFirstAndOpensOne) {
    twoBoards();
    h.ui.onDialog("FINDBASE", [&](Dialog& d) {
        EXPECT_EQ(d.caption(), "Find in Base");
        d.control(r::kFindWords).setText("quick");
        d.clicked(r::kFindGo);
        const platform::ListModel& hits = d.list(r::kFindHits);
        EXPECT_EQ(d.control(r::kFindStatus).text(), "2 messages found.");
        // A hit takes two rows, a heading and the matching line, so two messages fill four rows.
        // Code that turns a row into a message has to allow for this.
        ASSERT_EQ(hits.count(), 4) << "each with the line that matched";
        EXPECT_EQ(hits.textAt(0), "MYBOARD  12-22-26  ANNE : New");
        EXPECT_EQ(hits.textAt(1), "      a quick reply");
        // Both headings show 12-22-26, the date in the message, although this packet was made on
        // 12-01. The order of the hits can therefore not be read from the date shown.
        EXPECT_EQ(hits.textAt(2), "OTHERBRD  12-22-26  ANNE : Old one");
        // Narrowed to a board.
        d.list(r::kFindBoard).setSelection(d.list(r::kFindBoard).indexOfExact("OTHERBRD"));
        d.clicked(r::kFindGo);
        EXPECT_EQ(d.control(r::kFindStatus).text(), "1 message found.");
        // Row 1 is the text line below the heading of the single hit. Choosing it opens the same
        // message as the heading would.
        d.list(r::kFindHits).setSelection(1);
        d.clicked(Dialog::kOk);
    });
    h.host->command(r::cmd::kFindInBase);
    EXPECT_EQ(source(), packet::SourceKind::Base);
    EXPECT_EQ(subject(), "Old one");
    EXPECT_EQ(sources().selectedText(), "MESSAGE BASE");
    EXPECT_EQ(conferences().selectedText(), "OTHERBRD: Main");
}

TEST_F(MessageBase, AQueryThatCannotBeReadIsAPlainMessage) {
    twoBoards();
    h.ui.onDialog("FINDBASE", [&](Dialog& d) {
        // An open quote, an AND with nothing after it, an unclosed bracket, a field without a word
        // and a lone star. Each has to end in a plain status line and an empty list, with the
        // dialog still usable for the next.
        for (const char* bad : {"\"quick", "quick AND", "NEAR(", "subject:", "*"}) {
            d.control(r::kFindWords).setText(bad);
            d.clicked(r::kFindGo);
            EXPECT_EQ(d.list(r::kFindHits).count(), 0) << bad;
            EXPECT_EQ(d.control(r::kFindStatus).text(), "Nothing found: the query cannot be read.") << bad;
        }
        d.control(r::kFindWords).setText("quick");
        // Has the right shape but month 13, so checking the pattern of digits is not enough to
        // refuse it.
        d.control(r::kFindSince).setText("2026-13-01");
        d.clicked(r::kFindGo);
        EXPECT_EQ(d.control(r::kFindStatus).text(),
                  "Since is a day written as YYYY-MM-DD, such as 2026-03-01.");
        d.clicked(Dialog::kCancel);
    });
    h.host->command(r::cmd::kFindInBase);
    // One box for each of the five bad queries. The bad date adds none, as it is told in the
    // status line alone.
    ASSERT_EQ(h.ui.boxTexts().size(), 5u);
    for (const std::string& box : h.ui.boxTexts())
        EXPECT_EQ(box.rfind("The words cannot be looked for as they stand:\r\n", 0), 0u) << box;
    EXPECT_EQ(source(), packet::SourceKind::Inbox) << "nothing opened";
}

TEST_F(MessageBase, EverySourceFindsTheBaseButNotTheInboxTwice) {
    twoBoards();
    h.ui.onDialog("SEARCH", [](Dialog& d) {
        d.edited(r::kSearchFrom, "ANNE");
        d.edited(r::kSearchTo, "");
        d.edited(r::kSearchSubject, "");
        // A click toggles the box, so it is made only when the box is off. The test searches
        // twice, and a state kept from the first search would otherwise be switched off by the
        // second.
        if (d.control(r::kSearchEverySource).checked() == 0) d.clicked(r::kSearchEverySource);
        d.clicked(Dialog::kOk);
    });
    h.ui.onDialog("RESULTS", [](Dialog& d) {
        const auto& results = static_cast<search::ResultsDialog&>(d).results();
        // ANNE wrote New and Old one. New is in the inbox and also in the base, so a search that
        // did not leave out the open packet's copy would give three hits.
        ASSERT_EQ(results.found.hits.size(), 2u);
        EXPECT_EQ(results.sources[static_cast<std::size_t>(results.found.hits[0].source)].name, "INBOX");
        const search::Hit& based = results.found.hits[1];
        EXPECT_EQ(results.sources[static_cast<std::size_t>(based.source)].kind, packet::SourceKind::Base);
        EXPECT_NE(based.line.find("Old one"), std::string::npos) << based.line;
        // Takes the last row, which belongs to the hit from the base, so that OK has to change the
        // source.
        d.list(r::kResultsList).setSelection(d.list(r::kResultsList).count() - 1);
        d.clicked(Dialog::kOk);
    });
    h.host->command(r::ctl::kQuery);
    EXPECT_EQ(source(), packet::SourceKind::Base);
    EXPECT_EQ(subject(), "Old one");

    // From the base itself: the inbox is read from its file, and each message is found once.
    h.ui.onDialog("SEARCH", [](Dialog& d) {
        d.edited(r::kSearchFrom, "ANNE");
        d.edited(r::kSearchTo, "");
        d.edited(r::kSearchSubject, "");
        if (d.control(r::kSearchEverySource).checked() == 0) d.clicked(r::kSearchEverySource);
        d.clicked(Dialog::kOk);
    });
    h.ui.onDialog("RESULTS", [](Dialog& d) {
        const auto& results = static_cast<search::ResultsDialog&>(d).results();
        std::vector<std::string> where;
        // Gathers the source name of each hit, so the comparison below checks the number of hits
        // and their order together.
        for (const search::Hit& hit : results.found.hits)
            where.push_back(results.sources[static_cast<std::size_t>(hit.source)].name);
        EXPECT_EQ(where, (std::vector<std::string>{"INBOX", "MESSAGE BASE"}));
        d.clicked(Dialog::kCancel);
    });
    h.host->command(r::ctl::kQuery);
}

TEST_F(MessageBase, AReplyLinksToWhatItAnswersInAnEarlierPacket) {
    packet("MYBOARD", {message("10", "Question")}, "12-20-2026,09:00:00");
    run();
    Msg reply = message("20", "Re: Question");
    // Refers to message number 10, which is in the earlier packet and not in this one, so the
    // inbox by itself cannot resolve it.
    reply.reference = "10";
    packet("MYBOARD", {message("19", "Other"), reply});
    run();
    h.host->command(r::ctl::kNext);
    ASSERT_EQ(subject(), "Re: Question");
    // View, Thread shows the thread through the base, and goes to the message chosen there.
    h.ui.onDialog("THREAD", [](Dialog& d) {
        const platform::ListModel& l = d.list(r::kThreadList);
        // Two blanks of indent mark the reply as one level below the question.
        EXPECT_EQ(l.items(), (std::vector<std::string>{"12-22-26  SYSOP > ALL : Question",
                                                       "  12-22-26  SYSOP > ALL : Re: Question"}));
        EXPECT_EQ(l.selectedIndex(), 1) << "the message shown";
        d.list(r::kThreadList).setSelection(0);
        d.clicked(Dialog::kOk);
    });
    h.host->command(r::cmd::kThread);
    EXPECT_EQ(source(), packet::SourceKind::Base);
    EXPECT_EQ(subject(), "Question");
    // The thread dialog left the window on the base, so the inbox is chosen again to try the same
    // link by another command from the same message.
    choose(r::ctl::kSourceList, "INBOX");
    h.host->command(r::ctl::kNext);
    ASSERT_EQ(subject(), "Re: Question");
    h.host->command(r::cmd::kReferenced);
    EXPECT_EQ(source(), packet::SourceKind::Base) << "what it answers is in no file open";
    EXPECT_EQ(subject(), "Question");
    // Goes the other way along the link, from the message shown to its reply.
    h.host->command(r::ctl::kAllButton);
    EXPECT_EQ(subject(), "Re: Question") << "and its reply from there";

    // From the earlier packet's side: its reply came later.
    packet("MYBOARD", {message("10", "Question")}, "12-20-2026,09:00:00");
    run();
    ASSERT_EQ(subject(), "Question");
    h.host->command(r::ctl::kAllButton);
    EXPECT_EQ(source(), packet::SourceKind::Base);
    EXPECT_EQ(subject(), "Re: Question");
}

TEST_F(MessageBase, TheOutboxGoesInAsSentMailBeforeTheProgramEnds) {
    packet("MYBOARD", {message("1", "Question")});
    run();
    Msg reply = message("1", "Re: Question", "JOHN DOE", {"My answer."});
    reply.to = "SYSOP";
    // The outbox is named after the board and starts with a title block, followed by the encoded
    // messages.
    h.home.write("WORK/MYBOARD.MSG", packet::titleBlock("MYBOARD") + encode(reply));
    // Queued before destroy, since the question comes up while the window is closing.
    h.ui.answer(platform::answer::kNo);  // the outbox is not packed
    h.window().destroy();
    h.restart();
    h.settleBase();
    const auto boards = base().boards();
    ASSERT_EQ(boards.size(), 1u);
    // Asserted so that conferences[0] exists; the same goes for the counts before the indexes
    // around it.
    const auto conferences = base().conferences(boards[0].id);
    ASSERT_FALSE(conferences.empty());
    const auto listed = base().messages(conferences[0].id);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_FALSE(listed[0].sent);
    EXPECT_TRUE(listed[1].sent) << "as sent mail";
    EXPECT_EQ(listed[1].subject, "Re: Question");
    EXPECT_EQ(base().message(listed[1].id)->text, "My answer.");
}

TEST_F(MessageBase, ADamagedBaseIsMovedAsideAndMadeAgainFromThePacketsKept) {
    // 8192 bytes of x do not begin with SQLite's file header, so opening the file as a database
    // fails.
    h.home.write("qv.base", std::string(8192, 'x'));
    h.home.write("BACKUPS/old/CONTROL.DAT",
                 controlFile("JOHN DOE", {{"0", "Main"}}, "Test Board", "1234,OTHERBRD"));
    h.home.write("BACKUPS/old/MESSAGES.DAT", messageFile({message("1", "Kept"), message("2", "Kept too")}));
    packet("MYBOARD", {message("1", "Today")});
    ASSERT_TRUE(h.start());
    // Returns an empty string when there is no such box, so the one lambda serves to check its
    // absence before the wait and its text after it.
    const auto movedBox = [this] {
        for (const std::string& b : h.ui.boxTexts()) {
            if (b.find("was moved to") != std::string::npos) return b;
        }
        return std::string();
    };
    EXPECT_EQ(movedBox(), "") << "the base is opened beside the start, not in its way";
    h.settleBase();
    const std::string box = movedBox();
    EXPECT_NE(box.find("was moved to " + (h.home / "qv.base.damaged")), std::string::npos) << box;
    EXPECT_NE(box.find("A new one is made from the packets kept"), std::string::npos) << box;
    EXPECT_EQ(h.home.read("qv.base.damaged"), std::string(8192, 'x')) << "never removed";
    // One message of today's packet and two from BACKUPS/old. The new base has to take in both
    // sources, not just the packet open.
    EXPECT_EQ(base().messageCount(), 3) << "today's packet and the one kept";
}

TEST_F(MessageBase, AFullDiskIsToldOnceAndTheWindowGoesOn) {
    packet("MYBOARD", {message("1", "Small")});
    run();
    // From the next run on the import's connection finds no room beyond what the base holds.
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(base().handle(), "PRAGMA page_count", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // Used as the limit for the import's connection. The base already fills this many pages, so
    // the first page it needs beyond them fails as on a full disk, without filling a real one.
    const std::int64_t pages = sqlite3_column_int64(st, 0);
    // Finished before the restart, as a statement left open would hold on to the connection of the
    // window that goes away.
    sqlite3_finalize(st);
    // Runs on the new window before it starts, so the limit is set when the import begins. The
    // number is captured by value because the lambda is called later.
    h.beforeStart = [pages](app::MainWindow& w) { w.baseKeeper().importOptions.maxPages = pages; };
    std::vector<std::string> lines;
    // Makes each line of a message different: 7919 and 100003 share no factor, so the remainder
    // does not repeat within 2000 steps. The largest product, 1999 * 7919, is about 15.8 million
    // and fits an int. Five messages of 2000 such lines come to well over 100,000 bytes, far more
    // than the spare room in the pages of a base with one small message.
    for (int i = 0; i < 2000; ++i) lines.push_back("line " + std::to_string(i * 7919 % 100003) + " of many");
    std::vector<Msg> big;
    for (int i = 0; i < 5; ++i)
        big.push_back(message(std::to_string(100 + i), "Big " + std::to_string(i), "SYSOP", lines));
    packet("MYBOARD", big, "12-23-2026,09:00:00");
    // Called directly instead of run(), which would forget the very boxes that are counted below.
    h.restart();
    h.settleBase();
    const auto full = [this] {
        const auto boxes = h.ui.boxTexts();
        return std::count_if(boxes.begin(), boxes.end(), [](const std::string& b) {
            return b.rfind("The disk is full: the message base could not take in a packet", 0) == 0;
        });
    };
    EXPECT_EQ(full(), 1);
    // The same packet opened again in this run: told no more.
    h.window().intake().openPacket();
    h.settleBase();
    EXPECT_EQ(full(), 1);
    // The one message is Small from the first run. A packet goes in whole or not at all, so none
    // of the five big ones may be left in the base.
    EXPECT_EQ(base().messageCount(), 1) << "the packet is not in the base, not a part of it";
    h.host->command(r::ctl::kNext);
    EXPECT_EQ(subject(), "Big 1") << "the window goes on";
}

TEST_F(MessageBase, ImportOldPacketsTakesThePacketsKeptWithABarAndAStop) {
    packet("MYBOARD", {message("1", "Today")});
    run();
    for (const char* dir : {"BACKUPS/a", "BACKUPS/b"}) {
        // Index 8 is the first character after BACKUPS/, so it is a or b and tells the two packets
        // apart. They get different creation times and message numbers, so that neither can pass
        // for the other.
        const std::string created = dir[8] == 'a' ? "11-01-2026,09:00:00" : "11-02-2026,09:00:00";
        std::string control = controlFile("JOHN DOE", {{"0", "Main"}}, "Test Board", "1234,OTHERBRD");
        control.replace(control.find("12-22-2026,09:00:00"), 19, created);
        h.home.write(std::string(dir) + "/CONTROL.DAT", control);
        const std::string n = dir[8] == 'a' ? "1" : "2";
        h.home.write(std::string(dir) + "/MESSAGES.DAT", messageFile({message(n, "Kept " + n)}));
    }
    // Stopped while the base is busy: no packet goes in.
    messagebase::Base blocker;
    // Keeps the import from writing while Stop is pressed. Without the lock both packets might
    // already be in, and the count of 0 below would depend on timing.
    ASSERT_TRUE(blocker.open(h.home / "qv.base").ok);
    ASSERT_EQ(sqlite3_exec(blocker.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    h.ui.onDialog("IMPORT", [&](Dialog& d) {
        EXPECT_EQ(d.caption(), "Import Old Packets");
        // Cancel asks the import to stop and does not close the dialog, which stays up until the
        // thread has answered. The order that follows matters: the lock is released first, then
        // the base is settled, and then the dialog may have ended.
        d.clicked(Dialog::kCancel);
        EXPECT_EQ(d.control(r::kImportText).text(), "Stopping...");
        EXPECT_FALSE(d.ended()) << "it waits for the import to stop";
        sqlite3_exec(blocker.handle(), "COMMIT", nullptr, nullptr, nullptr);
        h.settleBase();
        EXPECT_TRUE(d.ended());
    });
    h.host->command(r::cmd::kImportOldPackets);
    blocker.close();
    ASSERT_EQ(h.ui.boxTexts().size(), 1u);
    // Both packets are counted in the total although neither went in, so the user can see what is
    // left to do.
    EXPECT_EQ(h.ui.boxTexts()[0], "Stopped: 0 of 2 packets imported, 0 new messages.");
    EXPECT_EQ(base().messageCount(), 1);

    h.ui.forget();
    h.ui.onDialog("IMPORT", [&](Dialog& d) {
        // No button is pressed here: the dialog has to end by itself once the import is done.
        h.settleBase();
        EXPECT_TRUE(d.ended());
        const auto& drawn = platform::test::ScriptedUi::canvasOf(d).entries();
        // Any fill that reaches the right end of the bar will do, as the drawing of earlier,
        // shorter steps is recorded too.
        EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [](const auto& e) {
            return e.op == platform::test::RecordingCanvas::Op::Fill &&
                   e.colour == app::ImportDialog::kBarColour &&
                   e.rect.right == r::kImportBarLeft + r::kImportBarWidth;
        })) << "the bar, full";
    });
    h.host->command(r::cmd::kImportOldPackets);
    ASSERT_EQ(h.ui.boxTexts().size(), 1u);
    EXPECT_EQ(h.ui.boxTexts()[0], "2 of 2 packets imported, 2 new messages.");
    // Today's message and one from each kept packet. The stopped attempt before it left nothing
    // behind that would be skipped or counted twice.
    EXPECT_EQ(base().messageCount(), 3);
    choose(r::ctl::kSourceList, "MESSAGE BASE");
    choose(r::ctl::kConferenceList, "OTHERBRD: Main");
    EXPECT_EQ(subject(), "Kept 1");
}
