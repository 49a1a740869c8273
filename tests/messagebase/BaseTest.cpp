// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>

#include "messagebase/Base.h"
#include "messagebase/ImportFiles.h"
#include "tests/messagebase/BasePackets.h"
#include "tools/Archive.h"

using namespace testing_support;
using messagebase::Base;
using messagebase::ImportResult;

namespace {

// The conference numbers 0 and 1 are the ones that the tests hand to msg() and conferenceId().
// Packets written with it are looked up under the board name MYBOARD.
const std::string kControl = controlFile("JOHN DOE", {{"0", "Main"}, {"1", "Chat"}});

// googletest builds this fixture anew for each test, so every test starts with an empty home and a
// base of its own.
struct MessageBase : ::testing::Test {
    // A fatal failure here keeps googletest from running the test body, so no test works on a base
    // that did not open.
    void SetUp() override { ASSERT_TRUE(base.open(home / "qv.base").ok); }
    // The numbers of a list of messages, in its order.
    std::vector<std::uint32_t> numbers(const std::vector<messagebase::Listed>& listed) {
        std::vector<std::uint32_t> out;
        for (const auto& l : listed) out.push_back(l.number);
        return out;
    }
    // Goes from the board's name to its id and from there to the conference's id in the base,
    // which is not the number the board uses. Gives -1 when the board or the conference is not
    // there.
    std::int64_t conferenceId(int number, const std::string& board = "MYBOARD") {
        for (const auto& b : base.boards()) {
            if (b.name != board) continue;
            for (const auto& c : base.conferences(b.id)) {
                if (c.number == number) return c.id;
            }
        }
        return -1;
    }
    // Skips sent messages, so the user's own replies are not taken for the board's. Where two
    // messages share a number, the first in the list's order is returned; -1 means none was found.
    messagebase::MessageId idOf(std::uint32_t number, int conference = 0,
                                const std::string& board = "MYBOARD") {
        for (const auto& l : base.messages(conferenceId(conference, board))) {
            if (l.number == number && !l.sent) return l.id;
        }
        return -1;
    }

    // Declared before the base on purpose: members are destroyed in reverse order, so the base
    // goes first, while its directory still stands.
    TempHome home;
    Base base;
};

}  // namespace

TEST_F(MessageBase, APacketIsImportedWithEveryTextOfItsMessages) {
    // The kludge stands between two lines of text, so the expected text also shows that taking it
    // out leaves no gap or empty line behind.
    Msg hello =
        msg("7", "SYSOP", "JOHN DOE", "Welcome", {"Hello there.", "@MSGID: 1:2/3 abcd", "Second line."});
    hello.status = '*';
    hello.date = "03-04-26";
    hello.time = "17:45";
    Msg chat = msg("8", "BOB BYTE", "ALL", "Chat", {"In the other conference."}, 1);
    // Given as text, as the packet's header holds it; the base is expected to return it as the
    // number 7.
    chat.reference = "7";
    writePacketDir(home, "in", kControl, {hello, chat});
    const ImportResult r = importDir(base, home / "in");
    // Fatal, because the checks below index into lists that a failed import would leave empty.
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.messages, 2);
    EXPECT_EQ(r.added, 2);

    const auto boards = base.boards();
    // The size is settled before boards[0] is used, since operator[] does not check its index.
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_EQ(boards[0].name, "MYBOARD");
    EXPECT_EQ(boards[0].messages, 2);
    EXPECT_EQ(boards[0].unread, 2);
    const auto conferences = base.conferences(boards[0].id);
    ASSERT_EQ(conferences.size(), 2u);
    // The label joins the board's name and the conference's name from the control file.
    EXPECT_EQ(conferences[0].label, "MYBOARD: Main");
    EXPECT_EQ(conferences[1].label, "MYBOARD: Chat");
    EXPECT_EQ(conferences[1].messages, 1);

    const auto listed = base.messages(conferences[0].id);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].from, "SYSOP");
    EXPECT_EQ(listed[0].to, "JOHN DOE");
    EXPECT_EQ(listed[0].subject, "Welcome");
    EXPECT_EQ(listed[0].date, "03-04-26");
    EXPECT_EQ(listed[0].time, "17:45");
    const auto stored = base.message(listed[0].id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->text, "Hello there.\nSecond line.") << "the kludge line is kept apart";
    EXPECT_EQ(stored->kludges, "@MSGID: 1:2/3 abcd");
    EXPECT_EQ(stored->messageId, "1:2/3 abcd") << "taken from the kludge where the packet gives none";
    EXPECT_EQ(stored->status, '*');
    EXPECT_EQ(stored->board, "MYBOARD");
    EXPECT_EQ(stored->conferenceName, "Main");
    EXPECT_EQ(stored->packet, "MYBOARD.QWK");
    EXPECT_EQ(stored->encoding, platform::Encoding::Cp437);
    // The first message of the second conference, reached through its list; at(0) throws if the
    // list is empty.
    const auto other = base.message(base.messages(conferences[1].id).at(0).id);
    EXPECT_EQ(other->head.reference, 7u);
}

TEST_F(MessageBase, AMessageSeenInALaterPacketIsStoredOnce) {
    // Monday brings messages 1 and 2, Tuesday 2 and 3. The second is in both packets, so four
    // messages read make three stored.
    const Msg a = msg("1", "ANNE", "ALL", "First", {"One."});
    const Msg b = msg("2", "BOB", "ALL", "Second", {"Two."});
    const Msg c = msg("3", "CAROL", "ALL", "Third", {"Three."});
    writePacketDir(home, "monday", kControl, {a, b});
    writePacketDir(home, "tuesday", kControl, {b, c});
    EXPECT_EQ(importDir(base, home / "monday").added, 2);
    const ImportResult tuesday = importDir(base, home / "tuesday");
    // `messages` counts what the packet holds, `added` only what was new to the base.
    EXPECT_EQ(tuesday.messages, 2);
    EXPECT_EQ(tuesday.added, 1) << "the second is the same header and body";
    EXPECT_EQ(importDir(base, home / "monday").added, 0) << "a packet imported again adds nothing";
    EXPECT_EQ(base.messageCount(), 3);
    EXPECT_EQ(numbers(base.messages(conferenceId(0))), (std::vector<std::uint32_t>{1, 2, 3}));

    // The same number and Message-ID is the same message, though the board wrote it anew; the same
    // number with another body and no id is another one (a board that numbered anew).
    Msg edited = b;
    // Only the body differs from `b`; number, names and subject stay, so it is the Message-ID that
    // can tell an edit from another message.
    edited.lines = {"Two, as edited."};
    Msg renumbered = a;
    renumbered.lines = {"Not the first at all."};
    // Sections name byte offsets within one packet, so each packet gets its own from headersFor().
    // With a single message that is always the offset right after the title block.
    const std::string idOfB = headersFor({b}, {{0, {"Message-ID: <b@board>"}}});
    writePacketDir(home, "withIds", kControl, {b}, idOfB);
    writePacketDir(home, "edited", kControl, {edited},
                   headersFor({edited}, {{0, {"Message-ID: <b@board>"}}}));
    writePacketDir(home, "renumbered", kControl, {renumbered});
    // The order of these imports matters. This one adds nothing and leaves the stored message
    // without an id, which is why the edited one is new next, and why only the third text, with
    // the same number and id, is recognised.
    EXPECT_EQ(importDir(base, home / "withIds").added, 0) << "the same header and body, now with an id";
    EXPECT_EQ(importDir(base, home / "edited").added, 1) << "the message stored first had no id";
    Msg editedAgain = edited;
    editedAgain.lines = {"Edited twice."};
    writePacketDir(home, "again", kControl, {editedAgain},
                   headersFor({editedAgain}, {{0, {"Message-ID: <b@board>"}}}));
    EXPECT_EQ(importDir(base, home / "again").added, 0) << "board, conference, number and id";
    // It has the number of the first message but another body, and no id to tie them together, so
    // it is stored beside the first. The base now holds five messages.
    EXPECT_EQ(importDir(base, home / "renumbered").added, 1);
}

TEST_F(MessageBase, TheHashesThatFindAMessageAgainAreTheSameInEveryBase) {
    // A base made before keeps its hashes: a message must hash to them again on any machine.
    Msg m = msg("42", "ANNE", "ALL", "Hashed", {"The same bytes,", "the same hash."});
    // The digest covers header and body, so the numbers expected below belong to this message as
    // written here.
    m.date = "12-24-26";
    m.time = "08:15";
    writePacketDir(home, "in", kControl, {m},
                   headersFor({m}, {{0, {"Message-ID: <42@board>", "In-Reply-To: <41@board>"}}}));
    // The import has to succeed for the query below to have a row to read.
    ASSERT_TRUE(importDir(base, home / "in").ok());
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(base.handle(), "SELECT digest, msgid, replyto FROM messages", -1, &st, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // SQLite integers are signed 64-bit values, so a hash with its top bit set reads as a negative
    // number, as the third one does.
    EXPECT_EQ(sqlite3_column_int64(st, 0), 8635041483550523349) << "of its header and body";
    EXPECT_EQ(sqlite3_column_int64(st, 1), 743663907681255482) << "of its Message-ID";
    EXPECT_EQ(sqlite3_column_int64(st, 2), -1320170455415108826) << "of its In-Reply-To";
    // A statement still open would keep sqlite3_close() from closing the connection, so it is
    // finished before the fixture closes the base.
    sqlite3_finalize(st);
}

TEST_F(MessageBase, ACp437PacketAndAUtf8PacketBothBecomeUtf8) {
    // CP437: 0x82 é, 0x9C £, 0x81 ü; the header's own bytes too.
    writePacketDir(home, "pc", kControl,
                   {msg("1", "J\x81RGEN", "ALL", "Caf\x82",
                        {"It costs \x9C"
                         "5.",
                         "Gr\x81\xE1 dich."})});
    // UTF-8 by HEADERS.DAT, with a subject longer than the header holds.
    const Msg u = msg("2", "ANNA", "ALL", "Spotkanie",
                      {"Zapraszam do \xC5\x81\xC3\xB3"
                       "d\xC5\xBA.",
                       "\xE2\x80\x94 Anna"});
    // This is 43 bytes long in UTF-8, while the message header carries only the short subject
    // given to msg(). The two differ, so the check shows which one was taken.
    const std::string longSubject =
        "Spotkanie w \xC5\x81\xC3\xB3"
        "d\xC5\xBA w sobot\xC4\x99 o dziesi\xC4\x85tej";
    // Only this packet has a HEADERS.DAT; the one before is read as CP437 because nothing in it
    // says otherwise.
    writePacketDir(home, "utf8", kControl, {u},
                   headersFor({u}, {{0, {"Utf8: true", "Subject: " + longSubject}}}));
    ASSERT_TRUE(importDir(base, home / "pc").ok());
    ASSERT_TRUE(importDir(base, home / "utf8").ok());
    const auto pc = base.message(idOf(1));
    ASSERT_TRUE(pc);
    // The single byte 0x81 has become the two bytes C3 BC, so names in the header are converted
    // just as the body is.
    EXPECT_EQ(pc->head.from, "J\xC3\xBCRGEN");
    EXPECT_EQ(pc->head.subject, "Caf\xC3\xA9");
    EXPECT_EQ(pc->text,
              "It costs \xC2\xA3"
              "5.\nGr\xC3\xBC\xC3\x9F dich.");
    // The encoding kept is that of the packet; the text handed out is UTF-8 in both cases.
    EXPECT_EQ(pc->encoding, platform::Encoding::Cp437);
    const auto utf8 = base.message(idOf(2));
    ASSERT_TRUE(utf8);
    EXPECT_EQ(utf8->head.subject, longSubject) << "whole, from HEADERS.DAT";
    EXPECT_EQ(utf8->text,
              "Zapraszam do \xC5\x81\xC3\xB3"
              "d\xC5\xBA.\n\xE2\x80\x94 Anna");
    EXPECT_EQ(utf8->encoding, platform::Encoding::Utf8);
}

namespace {

// Four messages in two boards, over three days.
struct Searching : MessageBase {
    // Packet "a" holds the three messages of MYBOARD, packet "b" the single one of OTHER. Between
    // them they differ in day, sender, recipient and conference, so each search below has
    // something to leave out.
    void SetUp() override {
        // This override replaces the fixture's own SetUp, so it has to be called here, or the base
        // would not be open for the imports.
        MessageBase::SetUp();
        Msg lodz = msg("1", "ANNA KOWALSKA", "ALL", "Trip",
                       {"We met in \xC5\x81\xC3\xB3"
                        "d\xC5\xBA last week.",
                        "The offline mail reader works."});
        lodz.date = "05-01-26";
        Msg reader = msg("2", "BOB BYTE", "ANNA KOWALSKA", "Re: Trip",
                         {"Which offline reader?", "Mine reads mail offline."});
        reader.date = "05-02-26";
        // The only message in conference 1, so a search limited to that conference can find no
        // other.
        reader.conference = 1;
        Msg late = msg("3", "SYSOP", "ALL", "Offline hours", {"The board is down tonight."});
        late.date = "05-03-26";
        // All three messages are passed, as they are in the packet, but only the first gets a
        // section: it alone has letters outside ASCII.
        const std::string utf8Headers = headersFor({lodz, reader, late}, {{0, {"Utf8: true"}}});
        writePacketDir(home, "a", kControl, {lodz, reader, late}, utf8Headers);
        Msg other = msg("9", "BOB BYTE", "ALL", "Elsewhere", {"An offline mail reader on another board."});
        other.date = "05-02-26";
        // On the same day as `reader`, so the day alone cannot order the two. The searches expect
        // `reader` first, newest first, so its default time must not be earlier than 08:00.
        other.time = "08:00";
        // The board has a long name, "Other Board", and the short one in the last argument. Hits
        // and searches use the short one.
        writePacketDir(home, "b", controlFile("JOHN DOE", {{"0", "General"}}, "Other Board", "1,OTHER"),
                       {other});
        ASSERT_TRUE(importDir(base, home / "a").ok());
        ASSERT_TRUE(importDir(base, home / "b").ok());
    }
    // "BOARD:number" of each hit, in order.
    std::vector<std::string> found(const messagebase::SearchQuery& q, std::string* error = nullptr) {
        const messagebase::SearchResult r = base.search(q);
        if (error) *error = r.error;
        std::vector<std::string> out;
        for (const auto& h : r.hits) out.push_back(h.board + ":" + std::to_string(h.number));
        return out;
    }
};

// With an empty text it is the starting point for a query by fields alone; the caller fills those
// in.
messagebase::SearchQuery text(const std::string& t) {
    messagebase::SearchQuery q;
    q.text = t;
    return q;
}

}  // namespace

// Each row gives a query and the hits it must return in exactly that order, so both the match and
// the newest-first sorting are checked.
TEST_F(Searching, WordsPhrasesFieldsBoardsConferencesAndDays) {
    using V = std::vector<std::string>;
    messagebase::SearchQuery from = text("");
    from.from = "bob";
    messagebase::SearchQuery to = text("");
    // Each typed word has to begin a word of the name: "kow" matches KOWALSKA. Only message 2 is
    // addressed to her; she is the sender of message 1, which must not count.
    to.to = "anna kow";
    messagebase::SearchQuery subject = text("offline");
    // Text and field both have to match. All four messages contain "offline", but only message 3
    // has "hours" in its subject.
    subject.subject = "hours";
    messagebase::SearchQuery board = text("offline");
    board.board = "OTHER";
    messagebase::SearchQuery conference = text("offline");
    // The board's conference number, not the id that conferenceId() looks up.
    conference.conference = 1;
    messagebase::SearchQuery days = text("offline");
    // Both ends of the range are included: the same day twice finds the two messages of 2 May and
    // leaves out those of the 1st and the 3rd.
    days.since = messagebase::Day{2026, 5, 2};
    days.until = messagebase::Day{2026, 5, 2};
    messagebase::SearchQuery either = text("");
    either.from = "sysop";
    either.to = "anna";
    // With this, one matching field is enough: message 3 is from SYSOP and message 2 is to ANNA.
    // No message has both, so without it nothing would be found.
    either.matchAny = true;
    // In "tonight OR (reads NOT board)" the NOT belongs to the bracket only: message 3 mentions
    // the board but comes in through "tonight", and message 2 through "reads". The plain "offline"
    // finds message 3 by its subject alone.
    const struct {
        const char* what;
        messagebase::SearchQuery query;
        V expected;
    } cases[] = {
        {"a word, in bodies and subjects, newest first", text("offline"),
         V{"MYBOARD:3", "MYBOARD:2", "OTHER:9", "MYBOARD:1"}},
        {"capitals do not count", text("OFFLINE"), V{"MYBOARD:3", "MYBOARD:2", "OTHER:9", "MYBOARD:1"}},
        {"a phrase", text("\"offline mail reader\""), V{"OTHER:9", "MYBOARD:1"}},
        {"two words anywhere", text("offline reader"), V{"MYBOARD:2", "OTHER:9", "MYBOARD:1"}},
        {"OR and NOT", text("tonight OR (reads NOT board)"), V{"MYBOARD:3", "MYBOARD:2"}},
        {"a prefix", text("tonig*"), V{"MYBOARD:3"}},
        {"diacritics fold: Lodz finds \xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         text("Lodz"), V{"MYBOARD:1"}},
        {"and the other way",
         text("\xC5\x81\xC3\xB3"
              "d\xC5\xBA"),
         V{"MYBOARD:1"}},
        {"a sender by a word of the name", from, V{"MYBOARD:2", "OTHER:9"}},
        {"a recipient by the start of its words", to, V{"MYBOARD:2"}},
        {"words and a subject together", subject, V{"MYBOARD:3"}},
        {"one board", board, V{"OTHER:9"}},
        {"one conference", conference, V{"MYBOARD:2"}},
        {"a range of days", days, V{"MYBOARD:2", "OTHER:9"}},
        {"any of the fields", either, V{"MYBOARD:3", "MYBOARD:2"}},
        {"the query's own columns", text("subject: trip"), V{"MYBOARD:2", "MYBOARD:1"}},
        {"nothing matches", text("zebra"), V{}},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(found(c.query, &error), c.expected) << c.what;
        // Finding nothing is not an error: the search for "zebra" must leave this empty too.
        EXPECT_EQ(error, "") << c.what;
    }
}

TEST_F(Searching, AHitSaysItsBoardDateSenderSubjectAndTheLineThatMatched) {
    // A phrase needs its words side by side. Messages 1 and 9 have "offline mail reader", so only
    // message 2 matches.
    const messagebase::SearchResult r = base.search(text("\"offline reader\""));
    ASSERT_EQ(r.hits.size(), 1u);
    EXPECT_EQ(r.hits[0].board, "MYBOARD");
    EXPECT_EQ(r.hits[0].conference, 1);
    EXPECT_EQ(r.hits[0].date, "05-02-26");
    EXPECT_EQ(r.hits[0].from, "BOB BYTE");
    EXPECT_EQ(r.hits[0].subject, "Re: Trip");
    // The second line of that message also has the word "offline", but the line shown has to be
    // the one with the phrase.
    EXPECT_EQ(r.hits[0].line, "Which offline reader?");
    // Searched for in plain letters, the line still comes back with the letters it was written
    // with.
    EXPECT_EQ(base.search(text("lodz")).hits.at(0).line,
              "We met in \xC5\x81\xC3\xB3"
              "d\xC5\xBA last week.");
    messagebase::SearchQuery limited = text("offline");
    // Four messages match, so a limit of two has to cut the list and say through `more` that there
    // are others.
    limited.limit = 2;
    const auto two = base.search(limited);
    EXPECT_EQ(two.hits.size(), 2u);
    EXPECT_TRUE(two.more);
}

TEST_F(Searching, AQueryThatCannotBeReadSaysWhyAndFindsNothing) {
    // An open quotation mark, an operator with nothing after it, an open bracket, a NOT alone and
    // an unknown column: each must come back as a message in `error`, with no hits.
    for (const char* bad : {"\"unterminated", "offline AND", "(open", "NOT", "nosuchcolumn: word"}) {
        std::string error;
        EXPECT_EQ(found(text(bad), &error), std::vector<std::string>{}) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    std::string error;
    // An empty query is refused with its own message; only that text matters here, so the hits are
    // not looked at.
    found(text(""), &error);
    EXPECT_NE(error.find("Nothing to look for"), std::string::npos);
    // The hyphen, comma and brackets become spaces and the whole is put in quotation marks, so
    // nothing in it is read as query syntax.
    EXPECT_EQ(Base::phraseOf("e-mail, (reader)"), "\"e mail reader\"") << "a typed text as a phrase";
    // Message 2 has both words, but as "mail offline"; the phrase asks for the other order, so it
    // is not found.
    EXPECT_EQ(found(text(Base::phraseOf("OFFLINE mail"))),
              (std::vector<std::string>{"OTHER:9", "MYBOARD:1"}));
}

TEST_F(MessageBase, ThreadsReachAcrossPacketsByIdOrByNumber) {
    // Monday: the question. Tuesday: an answer that names it by Message-ID, one by its number, and
    // one that names an id the base does not hold. The user's reply packet answers by number.
    const Msg question = msg("10", "ANNE", "ALL", "Question", {"Anyone?"});
    writePacketDir(home, "monday", kControl, {question},
                   headersFor({question}, {{0, {"Message-ID: <q@b>"}}}));
    // It gets no reference number, so the In-Reply-To of its section is all that can link it to
    // the question.
    Msg byId = msg("11", "BOB", "ANNE", "Re: Question", {"Me."});
    byId.date = "12-23-26";
    Msg byNumber = msg("12", "CAROL", "ANNE", "Re: Question", {"Me too."});
    byNumber.reference = "10";
    byNumber.date = "12-24-26";
    Msg stranger = msg("13", "DAN", "ALL", "Re: Something", {"?"});
    // It carries both a usable reference number and an id nobody has, to show what happens when
    // the id leads nowhere.
    stranger.reference = "10";
    stranger.date = "12-24-26";
    stranger.time = "10:00";
    // The sections are for positions 0 and 2. Position 1, the answer by number, gets none, so its
    // reference number is all it has.
    writePacketDir(home, "tuesday", kControl, {byId, byNumber, stranger},
                   headersFor({byId, byNumber, stranger}, {{0, {"Message-ID: <a1@b>", "In-Reply-To: <q@b>"}},
                                                           {2, {"In-Reply-To: <gone@b>"}}}));
    Msg mine = msg("0", "JOHN DOE", "ANNE", "Re: Question", {"Thanks."});
    mine.reference = "10";
    mine.date = "12-25-26";
    // A reply packet has no control file here: one .MSG file with a title block naming the board,
    // then the messages. importDir() takes this directory just as it does the others.
    home.write("rep/MYBOARD.MSG", packet::titleBlock("MYBOARD") + encode(mine));
    ASSERT_TRUE(importDir(base, home / "monday").ok());
    ASSERT_TRUE(importDir(base, home / "tuesday").ok());
    const ImportResult sent = importDir(base, home / "rep");
    ASSERT_TRUE(sent.ok()) << sent.error;

    const auto q = idOf(10), a = idOf(11), b = idOf(12), s = idOf(13);
    messagebase::MessageId reply = -1;
    // Replies have the number 0 and idOf() skips sent messages, so this one is found by its flag.
    for (const auto& l : base.messages(conferenceId(0))) {
        if (l.sent) reply = l.id;
    }
    // The -1 set above survives if no sent message was listed, so this also guards the lookups by
    // id that follow.
    ASSERT_GT(reply, 0) << "the reply packet's message is there, as sent";
    EXPECT_EQ(base.message(reply)->head.number, 0u);
    EXPECT_EQ(base.answered(a), q);
    EXPECT_EQ(base.answered(b), q);
    EXPECT_EQ(base.answered(reply), q);
    EXPECT_EQ(base.answered(s), q) << "an id the base does not hold: the reference number counts";
    // The question answers nothing, which is told by an empty optional and not by some special id.
    EXPECT_EQ(base.answered(q), std::nullopt);
    // The order comes from the dates 12-23, 12-24, 12-24 and 12-25. The two of the 24th are told
    // apart by the time: 10:00 puts `s` after `b`.
    EXPECT_EQ(base.replies(q), (std::vector<messagebase::MessageId>{a, b, s, reply})) << "oldest first";
    EXPECT_TRUE(base.replies(a).empty());
}

TEST_F(MessageBase, ReadMarksAreKeptPerMessageAndCounted) {
    writePacketDir(home, "in", kControl,
                   {msg("1", "A", "ALL", "One", {"1"}), msg("2", "B", "ALL", "Two", {"2"})});
    ASSERT_TRUE(importDir(base, home / "in").ok());
    // True means that the mark stands as asked, not that something changed: the second call
    // changes nothing and returns true as well.
    EXPECT_TRUE(base.setRead(idOf(1), true));
    EXPECT_TRUE(base.setRead(idOf(1), true)) << "marked twice, counted once";
    // Two messages less the one read. If each call counted, the second mark would have brought
    // this to 0.
    EXPECT_EQ(base.boards().at(0).unread, 1);
    EXPECT_TRUE(base.messages(conferenceId(0)).at(0).read);
    EXPECT_FALSE(base.messages(conferenceId(0)).at(1).read);
    // Taking the mark away has to raise the count again, from 1 back to 2.
    EXPECT_TRUE(base.setRead(idOf(1), false));
    EXPECT_EQ(base.boards().at(0).unread, 2);
    // The return value is left unchecked; what matters is that the board's count does not move.
    base.setRead(999, true);
    EXPECT_EQ(base.boards().at(0).unread, 2) << "no such message: nothing counted";
}

TEST_F(MessageBase, MarksByPlaceGoToTheBoardsMessagesAndLocateFindsThem) {
    writePacketDir(home, "in", kControl,
                   {msg("1", "A", "ALL", "One", {"1"}), msg("2", "B", "ALL", "Two", {"2"}),
                    msg("3", "C", "ALL", "Three", {"3"})});
    ASSERT_TRUE(importDir(base, home / "in").ok());
    // A place is a conference number and a message number. Number 99 does not exist and number 1
    // comes twice; neither makes the call fail, and of the three messages two end up read.
    EXPECT_TRUE(base.setRead("MYBOARD", {{{0, 1}, true}, {{0, 3}, true}, {{0, 99}, true}, {{0, 1}, true}}));
    EXPECT_TRUE(base.setRead("OTHER", {{{0, 2}, true}})) << "a board it does not hold: nothing to mark";
    // One answer comes back for each place asked, in the same order, so results are matched to
    // places by position.
    const auto found = base.locate("MYBOARD", {{0, 1}, {0, 2}, {0, 3}, {1, 1}});
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].id, idOf(1));
    EXPECT_TRUE(found[0].read);
    EXPECT_FALSE(found[1].read);
    EXPECT_TRUE(found[2].read);
    // A missing place still fills its slot, with the id 0, so those after it keep their positions.
    EXPECT_EQ(found[3].id, 0) << "no such place";
    EXPECT_EQ(base.boards().at(0).unread, 1) << "each counted once";
    // Board and place are left empty here; the id in the third member is enough to find the
    // message, and false takes its mark away again.
    EXPECT_TRUE(base.setRead("", {{{}, false, idOf(3)}})) << "by its id";
    EXPECT_FALSE(base.locate("MYBOARD", {{0, 3}}).front().read);
}

TEST_F(MessageBase, APacketLargeEnoughToTrainTheDictionaryReadsBackWhole) {
    std::vector<Msg> msgs;
    // Enough messages to go well past the point where the dictionary is made. The senders repeat
    // every seven messages while the subjects are all different, which the count of texts at the
    // end relies on.
    for (int i = 1; i <= 4500; ++i) {
        msgs.push_back(
            msg(std::to_string(i), "USER " + std::to_string(i % 7), "ALL", "Subject " + std::to_string(i),
                {"Message number " + std::to_string(i) + " of the packet,", "with a second line."}));
    }
    writePacketDir(home, "in", kControl, msgs);
    const messagebase::ImportResult r = importDir(base, home / "in");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.added, 4500);
    // Those before the dictionary and those compressed with it, in this connection and another.
    Base other;
    // A second connection to the same file, opened while the first is still open. It took no part
    // in the import, so what it needs to unpack the texts has to come from the file.
    ASSERT_TRUE(other.open(home / "qv.base").ok);
    // The samples sit at both ends of the packet and on either side of the 4,000th message.
    for (std::uint32_t n : {1u, 3999u, 4000u, 4001u, 4500u}) {
        const auto stored = other.message(idOf(n));
        ASSERT_TRUE(stored) << n;
        EXPECT_EQ(stored->text,
                  "Message number " + std::to_string(n) + " of the packet,\nwith a second line.");
        // One id serves both connections because they look at the same file.
        EXPECT_EQ(base.message(idOf(n))->text, stored->text);
        // Names and subjects by their numbers in a table of thousands of them.
        EXPECT_EQ(stored->head.subject, "Subject " + std::to_string(n));
        EXPECT_EQ(stored->head.from, "USER " + std::to_string(n % 7));
        EXPECT_EQ(stored->head.to, "ALL");
    }
    // Done on one thread, the same import stores the same.
    Base oneThread;
    ASSERT_TRUE(oneThread.open(home / "one.base").ok);
    messagebase::ImportOptions options;
    // Turns off the preparing on another thread, so that the two ways of importing can be
    // compared.
    options.prepareAhead = false;
    ASSERT_TRUE(importDir(oneThread, home / "in", options).ok());
    EXPECT_EQ(oneThread.messageCount(), 4500);
    for (std::uint32_t n : {1u, 4001u, 4500u}) {
        // idOf() looks only in the fixture's base, and ids are not shared between files, so the
        // message is found here by its number in this base's own list.
        const auto listed = oneThread.messages(oneThread.conferences(oneThread.boards().at(0).id).at(0).id);
        const auto at =
            std::find_if(listed.begin(), listed.end(), [n](const auto& l) { return l.number == n; });
        // The iterator is used on the next line, and reading through end() is undefined.
        ASSERT_NE(at, listed.end());
        EXPECT_EQ(oneThread.message(at->id)->text, base.message(idOf(n))->text);
    }
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(base.handle(), "SELECT count(*) FROM dictionaries", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // Exactly one, so the dictionary was stored, and not once more for later messages of the same
    // packet.
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    sqlite3_finalize(st);
    // Each text once: 4,500 subjects, 7 senders and the one recipient.
    ASSERT_EQ(sqlite3_prepare_v2(base.handle(), "SELECT count(*) FROM texts", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 4508);
    sqlite3_finalize(st);
}

TEST(MessageBaseMarks, TheOldMarksFileIsTakenOnceByANewBaseAndLeftAsItWas) {
    TempHome home;
    // Each P line starts a board, and the lines below it belong to that board; they begin with the
    // conference and the message number. That makes two marks for MYBOARD, messages 1 and 3, and
    // one for OTHER.
    const std::string marks =
        "Quorvale read marks 1\nP\tMYBOARD\t12-22-2026,09:00:00\n0 1 128\n1 3 384\nP\tOTHER\tx\n0 1 128\n";
    home.write("qv.mrk", marks);
    Base base;
    messagebase::OpenOptions options;
    options.oldMarks = home / "qv.mrk";
    const auto opened = base.open(home / "qv.base", options);
    ASSERT_TRUE(opened.ok) << opened.error;
    EXPECT_TRUE(opened.created);
    // All three are counted although the base holds no message yet: the marks wait for their
    // messages.
    EXPECT_EQ(opened.marksTaken, 3);
    // The packets come later: their messages are read as they arrive.
    writePacketDir(home, "in", kControl,
                   {msg("1", "A", "ALL", "One", {"1"}), msg("2", "B", "ALL", "Two", {"2"}),
                    msg("3", "C", "ALL", "Three", {"3"}, 1)});
    ASSERT_TRUE(importDir(base, home / "in").ok());
    const auto board = base.boards();
    // Looked up by name because the marks name a second board, so the position of MYBOARD in the
    // list is not relied on.
    const auto it =
        std::find_if(board.begin(), board.end(), [](const auto& b) { return b.name == "MYBOARD"; });
    ASSERT_NE(it, board.end());
    EXPECT_EQ(it->unread, 1) << "messages 1 and 3 were read";
    for (const auto& c : base.conferences(it->id)) {
        // Message 2 is the only one without a mark in the file, so it is the only one that may be
        // unread.
        for (const auto& l : base.messages(c.id)) EXPECT_EQ(l.read, l.number != 2) << l.number;
    }
    EXPECT_EQ(home.read("qv.mrk"), marks);
    base.close();
    // The file now marks message 2, which the old one did not. Were it taken again, marksTaken
    // would be 1.
    home.write("qv.mrk", "Quorvale read marks 1\nP\tMYBOARD\tx\n0 2 256\n");
    Base again;
    const auto reopened = again.open(home / "qv.base", options);
    EXPECT_FALSE(reopened.created);
    EXPECT_EQ(reopened.marksTaken, 0) << "only a base made anew takes them";
}

TEST(MessageBaseFile, ADamagedOrNewerBaseIsMovedAsideAndTheBaseMadeAgainFromThePacketsKept) {
    TempHome home;
    // The packets come in both forms, an unpacked directory here and a zip below, so the rebuild
    // has to manage each.
    writePacketDir(home, "QWK/dir", kControl, {msg("1", "A", "ALL", "One", {"1"})});
    std::string error;
    ASSERT_TRUE(
        tools::writeZip(home / "QWK/OTHER.QWK",
                        {{"CONTROL.DAT", controlFile("JOHN DOE", {{"0", "Main"}}, "Other", "1,OTHER")},
                         {"MESSAGES.DAT", messageFile({msg("5", "B", "ALL", "Five", {"5"})})}},
                        error))
        << error;
    // The same three sources serve the first filling and the rebuild: a zip, a directory and a
    // file that does not exist. The missing one must not keep the other two from being imported.
    const auto rebuild = [&](Base& base) {
        platform::DiskFiles files;
        const auto unpack = [](const std::string& packet, const std::string& into, std::string& why) {
            return tools::extractAll(packet, into, why);
        };
        return messagebase::importFiles(base, files,
                                        {home / "QWK/OTHER.QWK", home / "QWK/dir", home / "QWK/none.qwk"},
                                        unpack, home.path());
    };
    {
        // The braces end this Base before the file is opened directly with SQLite below.
        Base base;
        ASSERT_TRUE(base.open(home / "qv.base").ok);
        EXPECT_EQ(rebuild(base).added, 2);
    }
    {
        // A newer program's base.
        sqlite3* db = nullptr;
        sqlite3_open((home / "qv.base").c_str(), &db);
        // user_version is a number that SQLite keeps in the file's header for the program's own
        // use; 99 has to be above what this program knows for the base to count as newer.
        sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // Read after the change, so that the file moved aside can be compared byte for byte.
    const std::string newer = home.read("qv.base");
    Base base;
    auto opened = base.open(home / "qv.base");
    ASSERT_TRUE(opened.ok) << opened.error;
    EXPECT_TRUE(opened.created);
    EXPECT_EQ(opened.movedAside, home / "qv.base.newer");
    EXPECT_NE(opened.whyMoved.find("newer"), std::string::npos) << opened.whyMoved;
    EXPECT_EQ(home.read("qv.base.newer"), newer) << "moved, not removed";
    EXPECT_EQ(base.messageCount(), 0);
    const auto rebuilt = rebuild(base);
    // The new base starts empty, so both messages count as added again.
    EXPECT_EQ(rebuilt.added, 2);
    // Two of the three files went in, yet `files` has an entry for each, in the order given, so
    // the missing packet is at position 2.
    EXPECT_EQ(rebuilt.done(), 2u);
    ASSERT_EQ(rebuilt.files.size(), 3u);
    EXPECT_FALSE(rebuilt.files[2].result.error.empty()) << "a packet that is not there says so";
    base.close();

    // The first is nothing like a database. The second begins with SQLite's signature text, but
    // has a 1 where the real signature ends in a zero byte.
    for (const std::string& garbage :
         {std::string(5000, 'x'), std::string("SQLite format 3") + std::string(4000, '\1')}) {
        home.write("qv.base", garbage);
        // A write-ahead log left by the previous base does not belong to the garbage, and SQLite
        // would look at it on opening. Removing a file that is not there is no error.
        std::filesystem::remove(home / "qv.base-wal");
        opened = base.open(home / "qv.base");
        ASSERT_TRUE(opened.ok) << opened.error;
        EXPECT_TRUE(opened.created);
        EXPECT_NE(opened.whyMoved.find("damaged"), std::string::npos) << opened.whyMoved;
        // movedAside is a full path while home.read() takes a name below the home, so the home's
        // path and the slash after it are cut off.
        EXPECT_EQ(home.read(opened.movedAside.substr(home.path().size() + 1)), garbage);
        base.close();
    }
    EXPECT_TRUE(home.exists("qv.base.damaged"));
    EXPECT_TRUE(home.exists("qv.base.damaged-2")) << "a second one takes the next name";
}

TEST(MessageBaseFile, DamageFoundInUseIsToldAndTheBaseCanBeReplaced) {
    TempHome home;
    writePacketDir(home, "one", kControl, {msg("1", "A", "ALL", "One", {"1"})});
    writePacketDir(home, "two", kControl, {msg("2", "B", "ALL", "Two", {"2"})});
    std::vector<std::int64_t> pages;
    std::int64_t pageSize = 0;
    {
        Base base;
        ASSERT_TRUE(base.open(home / "qv.base").ok);
        ASSERT_TRUE(importDir(base, home / "one").ok());
        sqlite3_stmt* st = nullptr;
        // dbstat is SQLite's table of which page belongs to which table or index. Both the table
        // of texts and its automatic index are picked, so neither is left readable.
        sqlite3_prepare_v2(
            base.handle(),
            "SELECT pageno, pgsize FROM dbstat WHERE name IN ('texts', 'sqlite_autoindex_texts_1')", -1, &st,
            nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            pages.push_back(sqlite3_column_int64(st, 0));
            pageSize = sqlite3_column_int64(st, 1);
        }
        sqlite3_finalize(st);
    }
    // Also stops the test where SQLite was built without dbstat: the statement is then null, the
    // loop runs no round, and nothing would be damaged.
    ASSERT_FALSE(pages.empty());
    // The pages of the header texts overwritten, as a disk may damage them.
    std::string bytes = home.read("qv.base");
    for (const std::int64_t page : pages) {
        // SQLite counts pages from 1, so page 3 of 4,096 bytes starts at byte 8,192.
        const auto at = static_cast<std::size_t>((page - 1) * pageSize);
        // Makes sure the page lies in the main file before it is overwritten, as writing past the
        // end of the string would be undefined.
        ASSERT_LE(at + static_cast<std::size_t>(pageSize), bytes.size());
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), pageSize, '\xA5');
    }
    home.write("qv.base", bytes);
    Base base;
    ASSERT_TRUE(base.open(home / "qv.base").ok) << "what the base opens with reads";
    const ImportResult r = importDir(base, home / "two");
    // Storing the new message needs the header texts, so this is where the damage comes to light,
    // and it has a status of its own.
    EXPECT_EQ(r.status, ImportResult::Status::Damaged) << r.error;
    EXPECT_FALSE(base.search(text("one")).error.empty());
    messagebase::OpenOptions replace;
    // The file passes the checks made on opening, as shown above, so a plain open would go on
    // using it. This asks for it to be moved aside all the same.
    replace.replace = true;
    const auto opened = base.open(home / "qv.base", replace);
    ASSERT_TRUE(opened.ok) << opened.error;
    EXPECT_TRUE(opened.created);
    EXPECT_EQ(opened.movedAside, home / "qv.base.damaged");
    // The bytes are those the test wrote: neither the failed import nor the search changed the
    // file.
    EXPECT_EQ(home.read("qv.base.damaged"), bytes);
    EXPECT_TRUE(importDir(base, home / "two").ok());

    // A base whose every page but the first is gone is moved aside as it opens.
    base.close();
    std::string gone = home.read("qv.base");
    // The beginning with SQLite's header stays, so the file still looks like a database and the
    // damage has to be noticed in what follows it.
    std::fill(gone.begin() + 8192, gone.end(), '\xA5');
    home.write("qv.base", gone);
    const auto again = base.open(home / "qv.base");
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_TRUE(again.created);
    // The name without a number is taken by the file moved aside earlier in this test.
    EXPECT_EQ(again.movedAside, home / "qv.base.damaged-2");
}

TEST_F(MessageBase, AFullDiskIsReportedAndLeavesTheBaseAsItWas) {
    writePacketDir(home, "small", kControl, {msg("1", "A", "ALL", "One", {"1"})});
    ASSERT_TRUE(importDir(base, home / "small").ok());
    std::vector<Msg> many;
    // Numbers start at 2, as the small packet holds message 1. Different senders, subjects and
    // bodies make sure the import needs more pages than the base has.
    for (int i = 0; i < 3000; ++i)
        many.push_back(msg(std::to_string(i + 2), "SENDER " + std::to_string(i), "ALL",
                           "Subject " + std::to_string(i),
                           {"A line of words that the index will hold, number " + std::to_string(i) + "."}));
    writePacketDir(home, "large", kControl, many);
    // The disk is as full as the base is now.
    sqlite3_exec(base.handle(), "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr);
    const ImportResult full = importDir(base, home / "large");
    EXPECT_EQ(full.status, ImportResult::Status::DiskFull) << full.error;
    EXPECT_NE(full.error.find("full"), std::string::npos) << full.error;
    // Messages written before the space ran out are taken back, so none may be reported as added,
    // and the board's count stays at 1 as well.
    EXPECT_EQ(full.added, 0);
    EXPECT_EQ(base.messageCount(), 1);
    EXPECT_EQ(base.boards().at(0).messages, 1);
    // Lifts the limit on the same connection, which shows that the base stays usable after the
    // failure without being opened again.
    sqlite3_exec(base.handle(), "PRAGMA max_page_count = 1073741823", nullptr, nullptr, nullptr);
    EXPECT_EQ(importDir(base, home / "large").added, 3000) << "with room again, the packet goes in whole";
    // The number 2999 occurs in one message only, so a single hit shows that the index was filled
    // along with the table.
    EXPECT_EQ(base.search(text("number 2999")).hits.size(), 1u);
}

TEST_F(MessageBase, AStoppedImportLeavesNothingOfItsPacket) {
    std::vector<Msg> many;
    for (int i = 0; i < 2000; ++i)
        many.push_back(msg(std::to_string(i + 1), "A", "ALL", "S", {std::to_string(i)}));
    writePacketDir(home, "in", kControl, many);
    // Atomic because the import may read it while another thread sets it; it has to outlive the
    // import, which gets only its address.
    std::atomic<bool> stop{false};
    messagebase::ImportOptions options;
    options.stop = &stop;
    std::int64_t told = 0;
    // Returns true throughout, so in this first import it is the flag that stops the work, not the
    // callback's answer.
    options.progress = [&](const messagebase::ImportProgress& p) {
        told = p.messages;
        EXPECT_GT(p.done, 0.0);
        if (p.messages >= 1000) stop = true;
        return true;
    };
    const ImportResult r = importDir(base, home / "in", options);
    EXPECT_EQ(r.status, ImportResult::Status::Stopped);
    // Progress is told in steps, so the last count may lie above 1,000.
    EXPECT_GE(told, 1000);
    EXPECT_EQ(base.messageCount(), 0);
    // Not even the board is left, though the packet would have been its first: it belongs to the
    // same transaction as the messages.
    EXPECT_TRUE(base.boards().empty());
    options.progress = [](const messagebase::ImportProgress& p) { return p.messages < 512; };
    EXPECT_EQ(importDir(base, home / "in", options).status, ImportResult::Status::Stopped)
        << "the progress says stop";
    // The options still point to the flag, so it has to be cleared for the last import to run to
    // its end.
    stop = false;
    options.progress = {};
    EXPECT_EQ(importDir(base, home / "in", options).added, 2000);
}

TEST(MessageBaseKill, AKilledImportLosesNothingCommittedAndLeavesNoHalfPacket) {
    TempHome home;
    std::vector<Msg> first, second;
    // Numbers 1 to 700 here and 1000 to 3999 below, so no message of the second packet can be
    // taken for one of the first.
    for (int i = 0; i < 700; ++i)
        first.push_back(msg(std::to_string(i + 1), "A", "ALL", "First", {std::to_string(i)}));
    for (int i = 0; i < 3000; ++i)
        second.push_back(msg(std::to_string(i + 1000), "B", "ALL", "Second", {std::to_string(i)}));
    writePacketDir(home, "one", kControl, first);
    writePacketDir(home, "two", kControl, second);
    // The child reports through this pipe, which lets the parent kill it at a known point instead
    // of after a guessed delay.
    int told[2];
    ASSERT_EQ(::pipe(told), 0);
    // Forked before any base is open, as an SQLite connection must not be carried over into a
    // child process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(told[0]);
        Base base;
        // Leaves with _exit so that the child runs neither the parent's test cleanup nor its
        // destructors. Its end of the pipe closes with it, so the waiting parent reads nothing and
        // fails instead of hanging.
        if (!base.open(home / "qv.base").ok || !importDir(base, home / "one").ok()) ::_exit(1);
        const char committed = 'c';
        // Sent only once the first import has returned, so those 700 messages are committed by
        // then.
        if (::write(told[1], &committed, 1) != 1) ::_exit(1);
        messagebase::ImportOptions options;
        options.progress = [&](const messagebase::ImportProgress& p) {
            // At least 1,024 of the 3,000 messages have been handled and the callback has not
            // returned, so the import cannot finish.
            if (p.messages >= 1024) {
                // Halfway through the second packet's transaction: say so and wait to be killed.
                const char halfway = 'h';
                if (::write(told[1], &halfway, 1) != 1) ::_exit(1);
                // pause() returns after a handled signal, hence the loop.
                for (;;) ::pause();
            }
            return true;
        };
        importDir(base, home / "two", options);
        ::_exit(2);
    }
    ::close(told[1]);
    char word[2] = {0, 0};
    // Blocks until the child has written. The second read returns only when the child is inside
    // its second import, so the kill cannot come too early.
    ASSERT_EQ(::read(told[0], &word[0], 1), 1);
    ASSERT_EQ(::read(told[0], &word[1], 1), 1);
    EXPECT_EQ(std::string(word, 2), "ch");
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(told[0]);
    // Confirms that the child died of the signal and did not leave by one of its own exits.
    ASSERT_TRUE(WIFSIGNALED(status));

    Base base;
    // Opening the file is all it takes to recover: SQLite drops what the killed process had not
    // committed.
    ASSERT_TRUE(base.open(home / "qv.base").ok);
    EXPECT_EQ(base.messageCount(), 700) << "the first packet whole, nothing of the second";
    sqlite3_stmt* st = nullptr;
    // SQLite goes through the whole file and answers with the single row "ok" when it finds
    // nothing wrong.
    sqlite3_prepare_v2(base.handle(), "PRAGMA integrity_check", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
    sqlite3_finalize(st);
    // Every subject of the first packet is "First", so the number of hits must equal the number of
    // messages.
    EXPECT_EQ(base.search(text("first")).hits.size(), 700u) << "the index holds what the table holds";
    // The second packet goes in whole, so nothing left from the killed attempt makes any of its
    // messages look already stored.
    EXPECT_EQ(importDir(base, home / "two").added, 3000);
}
