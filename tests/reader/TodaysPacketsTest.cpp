// SPDX-License-Identifier: GPL-3.0-or-later
// Packets of today's boards through the whole program on the scripted backend: LF line ends,
// UTF-8 bodies and headers from HEADERS.DAT, QWKE's long headers, kludge lines, other names
// and PERSONAL.NDX, and replies that carry all of it back.
#include <gtest/gtest.h>

#include "packet/HeaderRecord.h"
#include "packet/MessageBody.h"
#include "platform/Cp437.h"
#include "platform/Text.h"
#include "platform/test/RecordingCanvas.h"
#include "reader/MessageView.h"
#include "resources/Ids.h"
#include "resources/templates/Folders.h"
#include "resources/templates/Platform.h"
#include "resources/templates/Reply.h"
#include "resources/templates/Settings.h"
#include "tests/support/PacketHome.h"

using platform::Dialog;
using platform::Encoding;
using platform::test::RecordingCanvas;
using namespace testing_support;
namespace r = resources;
namespace h = packet::header;

namespace {

const std::string kPrivet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет
// No literal has to be split here, unlike in the word with "\x9F" "e": the r and the l that follow
// the escapes are no hex digits.
const std::string kJurgen = "J\xC3\xBCrgen M\xC3\xBCller";                       // Jürgen Müller

// The tests put together packets byte by byte, start the whole program on them and compare what
// reaches the area, the lists, the painted canvas and the files. A text and its character set are
// checked separately in most places, since the same bytes may be right in one set and wrong in the
// other.
struct TodaysPackets : ::testing::Test {
    TodaysPackets() { readyForPackets(h); }
    // The messages come already encoded and are joined in the given order behind a title block of
    // 128 bytes, so the first header stands at offset 128, hex 80. That is the section name which
    // headersDat uses for it.
    void open(const std::vector<std::string>& messages, const std::string& headersDat = "",
              const std::string& user = "JOHN DOE") {
        std::string file = packet::titleBlock("Produced by a test");
        for (const std::string& m : messages) file += m;
        writeInbox(h.home, controlFile(user, {{"0", "Main"}, {"1", "Chat"}}), file);
        // An empty text writes no file at all. The difference matters: the mere presence of
        // HEADERS.DAT changes how a body's character set is decided.
        if (!headersDat.empty()) h.home.write("WORK/HEADERS.DAT", headersDat);
        ASSERT_TRUE(h.start());
        // Boxes that came up while the packet was opened are dropped here. Tests that count boxes
        // afterwards do not see what was said about the first message.
        h.ui.forget();
    }
    // A text that ends with a line break gives an empty string at the end of this list, hence the
    // closing "" in the expected values.
    std::vector<std::string> areaLines() { return linesOf(h.host->edit()); }
    app::RunState& run() { return h.window().run(); }
    void press(int id) { h.host->command(id); }
    // Gives nullptr when nothing was drawn at that point, so callers that need the entry check it
    // first.
    const RecordingCanvas::Entry* drawnAt(platform::Point at) { return h.host->recorded().textAt(at); }
    // Old entries are removed before the new paint, so a text found afterwards belongs to the
    // present state.
    void repaint() {
        h.host->recorded().clear();
        h.host->invalidate();
    }

    // The name is shared with the namespace alias h above. In a test "h." means this member, while
    // in "h::fieldText" the name before "::" is looked up among namespaces and types alone, so it
    // finds the alias.
    AppHarness h;
};

}  // namespace

TEST_F(TodaysPackets, EveryTextWholeInTheListThePanelTheQuoteAndAFolderCopy) {
    const TodaysPacket packet = todaysPacket();
    // The sample is a complete message file with its title block, so it is written directly and
    // not through open(), which would add a second one.
    writeInbox(h.home, controlFile("JOHN DOE", {{"0", "Main"}}), packet.messages);
    h.home.write("WORK/HEADERS.DAT", packet.headersDat);
    ASSERT_TRUE(h.start());
    h.ui.forget();
    press(r::cmd::kEditBox);
    const auto n = static_cast<int>(packet.shown.size());
    // An ASSERT, because the loops below index the expected texts and the list with the same
    // number.
    ASSERT_EQ(run().lists.messages.count(), n);
    // Texts compared as characters, in whichever character set each is held.
    const auto utf8 = [](const std::string& t, Encoding e) {
        return e == Encoding::Utf8 ? t : platform::cp437::toUtf8(t);
    };
    // What a message shows: the list's line, From, To and Subject as the message holds them and
    // as the panel draws them, and its first line.
    struct Seen {
        std::string line;
        Encoding lineEncoding;
        std::array<std::string, 3> texts;
        std::array<std::string, 3> panel;
        std::string first;
    };
    const auto seen = [&](int i) {
        h.host->choose(r::ctl::kMessageList, i);
        repaint();
        const packet::CurrentMessage& cur = run().current;
        // The two arrays start empty and are filled below. If nothing is drawn at a panel
        // position, that entry stays empty and the comparison with the expected name fails.
        Seen s{std::string(run().lists.messages.textAt(i)),
               run().lists.messages.encodingAt(i),
               {},
               {},
               h.host->edit().line(0)};
        // This order, From, To, Subject, is the index order of both arrays in Seen and has to
        // match the expected triple in the loop below.
        static constexpr packet::LongFields::Field kOrder[] = {
            packet::LongFields::kFrom, packet::LongFields::kTo, packet::LongFields::kSubject};
        for (std::size_t f = 0; f < 3; ++f) {
            s.texts[f] =
                utf8(platform::text::trimTrailingBlanks(cur.shown(kOrder[f])), cur.shownEncoding(kOrder[f]));
            // The panel: To at 21, From at 35, Subject at 49.
            const int y = kOrder[f] == packet::LongFields::kTo     ? 21
                          : kOrder[f] == packet::LongFields::kFrom ? 35
                                                                   : 49;
            const auto* drawn = drawnAt({75, y});
            if (drawn) s.panel[f] = utf8(drawn->text, drawn->encoding);
        }
        return s;
    };
    std::vector<Seen> inbox;
    for (int i = 0; i < n; ++i) {
        const TodaysPacket::Shown& want = packet.shown[static_cast<std::size_t>(i)];
        inbox.push_back(seen(i));
        const Seen& s = inbox.back();
        EXPECT_EQ(s.texts, (std::array<std::string, 3>{want.from, want.to, want.subject})) << i;
        EXPECT_EQ(s.first, want.firstLine) << i << ": no QWKE or kludge line shown";
        // The panel shows 25 columns of each, and a mark where there is more.
        EXPECT_EQ(s.panel[0].rfind(want.from.substr(0, 20), 0), 0u) << i << ": " << s.panel[0];
        // The first two words of the sender: the search for the second blank starts behind the
        // first. With one blank the search finds nothing and substr keeps the whole name; with
        // none, npos + 1 wraps to 0 and the whole name is kept as well.
        const std::string name = want.from.substr(0, want.from.find(' ', want.from.find(' ') + 1));
        EXPECT_EQ(utf8(s.line, s.lineEncoding).rfind(name, 0), 0u) << i << ": " << s.line;
        EXPECT_NE(utf8(s.line, s.lineEncoding).find(" : " + want.subject), std::string::npos)
            << i << ": " << s.line;
        // A line joins several fields into one string with one character set, so fields of
        // different sets must have been converted before they were joined.
        EXPECT_TRUE(s.lineEncoding == Encoding::Cp437 || platform::utf8::isValid(s.line))
            << i << ": mixed bytes";
    }
    EXPECT_EQ(inbox[2].panel[0], "Jos\xC3\xA9 M\xC3\xBCller") << "the Latin-1 header";
    EXPECT_EQ(inbox[2].lineEncoding, Encoding::Utf8);

    // The quote, with the kludge lines hidden and shown: neither the QWKE block nor a kludge.
    for (const bool shown : {false, true}) {
        // The command is a toggle. It is pressed in the second round, and once more after the
        // loop, so that the folder below is compared in the same state in which the inbox was
        // read.
        if (shown) press(r::cmd::kKludgeLines);
        h.host->choose(r::ctl::kMessageList, 1);
        EXPECT_EQ(areaLines().front(), shown ? "To: Somebody With A Very Long Name Indeed" : "Hello there.");
        press(r::ctl::kReply);
        EXPECT_EQ(areaLines(),
                  (std::vector<std::string>{"AS> Hello there.", "AS> Second line.", "AS> ", "", ""}))
            << "kludges shown: " << shown;
        EXPECT_EQ(run().draft.to, packet.shown[1].from);
        // The answer waits for the question that comes when the next choice leaves the unfinished
        // reply. The last one given in the loop is used up when the filing loop chooses its first
        // message.
        h.ui.answer(platform::answer::kYes);  // the reply is let go
        h.host->choose(r::ctl::kMessageList, 0);
        press(r::ctl::kReply);
        EXPECT_EQ(areaLines().front(),
                  "MS> Gr\xC3\xBC\xC3\x9F"
                  "e an alle!")
            << "the whole sender's initials";
        EXPECT_EQ(run().draft.to, packet.shown[0].from) << "the reply goes to the whole name";
        h.ui.answer(platform::answer::kYes);
    }
    press(r::cmd::kKludgeLines);

    // Each message filed into a folder shows there what it showed in the inbox.
    h.ui.onDialog("INPUT", [](Dialog& d) {
        d.edited(r::kInputEdit, "Kept");
        d.clicked(1);
    });
    for (int i = 0; i < n; ++i) {
        h.host->choose(r::ctl::kMessageList, i);
        // The folder is created in the first round and only selected after that. The index is
        // captured by value, as the handler is called by the program and not here.
        h.ui.onDialog("DATABASE", [i](Dialog& d) {
            if (i == 0) d.clicked(r::kFolderNew);
            d.selected(r::kFolderList, d.list(r::kFolderList).indexOfExact("Kept"));
            d.clicked(r::kFolderAppend);
            d.clicked(1);
        });
        press(r::ctl::kUnk);
    }
    h.ui.onDialog("DATABASE", [](Dialog& d) {
        d.selected(r::kFolderList, d.list(r::kFolderList).indexOfExact("Kept"));
        d.clicked(r::kFolderOpen);
        d.clicked(1);
    });
    press(r::ctl::kUnk);
    // Without this check a folder that did not open would leave the inbox on the screen, and the
    // comparison below would match it with itself.
    ASSERT_EQ(run().place.source, packet::SourceKind::Folder);
    ASSERT_EQ(run().lists.messages.count(), n);
    for (int i = 0; i < n; ++i) {
        const Seen folder = seen(i);
        const Seen& was = inbox[static_cast<std::size_t>(i)];
        // Compared as characters, not bytes: the folder may hold a line in another character set
        // than the inbox did.
        EXPECT_EQ(utf8(folder.line, folder.lineEncoding), utf8(was.line, was.lineEncoding)) << i;
        EXPECT_EQ(folder.texts, was.texts) << i;
        EXPECT_EQ(folder.panel, was.panel) << i;
        EXPECT_EQ(folder.first, was.first) << i;
    }
}

TEST_F(TodaysPackets, AUtf8MessageIsShownInUtf8EverywhereAndItsBytesKept) {
    Msg m;
    m.from = "J?rgen M?ller";  // the board wrote only the low byte of each letter
    m.to = "ALL";
    m.subject = "Gr??e";
    // HEADERS.DAT gives From and Subject, and these replace the damaged header fields. It has no
    // To, so "ALL" still comes from the message header and must nevertheless count as UTF-8 when
    // it is drawn.
    open({encodeWithBody(m, kPrivet + "\n" + "second line\n")}, "[80]\r\nUtf8: true\r\nFrom: " + kJurgen +
                                                                    "\r\nSubject: Gr\xC3\xBC\xC3\x9F"
                                                                    "e\r\n");
    EXPECT_EQ(h.host->edit().encoding(), Encoding::Utf8);
    EXPECT_EQ(areaLines(), (std::vector<std::string>{kPrivet, "second line", ""})) << "the bytes as written";
    repaint();
    const auto* first = drawnAt({6, 71});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text, kPrivet);
    EXPECT_EQ(first->encoding, Encoding::Utf8);
    const auto* from = drawnAt({75, 35});
    ASSERT_NE(from, nullptr);
    EXPECT_EQ(from->text, kJurgen) << "HEADERS.DAT's From, not the header's";
    EXPECT_EQ(from->encoding, Encoding::Utf8);
    EXPECT_EQ(drawnAt({75, 21})->encoding, Encoding::Utf8) << "the header's own field of a UTF-8 message";
    // The lists show the same texts, and know their character set.
    EXPECT_EQ(run().lists.messages.textAt(0),
              "J\xC3\xBCrgen M\xC3\xBCller > ALL  : Gr\xC3\xBC\xC3\x9F"
              "e");
    EXPECT_EQ(run().lists.messages.encodingAt(0), Encoding::Utf8);
    // The name and subject lists are filled by this call, so it has to come before they are
    // searched.
    run().lists.fillNameLists();
    const int jurgen = run().lists.names.indexOfExact(kJurgen);
    ASSERT_GE(jurgen, 0);
    EXPECT_EQ(run().lists.names.encodingAt(jurgen), Encoding::Utf8);
}

TEST_F(TodaysPackets, ALineOfAUtf8LongTextAndCp437FieldsIsUtf8Throughout) {
    Msg m;
    m.to = "ALL";
    m.subject =
        "Gr\x81\xE1"
        "e";  // Grüße, in the header's CP437
    // From is UTF-8 out of HEADERS.DAT and the subject is CP437 out of the header. In the joined
    // line the two bytes \x81\xE1 have to become the four bytes \xC3\xBC\xC3\x9F, or the line
    // would mix two character sets.
    open({encodeWithBody(m, "plain\n")}, "[80]\r\nUtf8: false\r\nFrom: " + kJurgen + "\r\n");
    EXPECT_EQ(run().lists.messages.encodingAt(0), Encoding::Utf8);
    EXPECT_EQ(platform::text::trimTrailingBlanks(run().lists.messages.textAt(0)),
              kJurgen + " > ALL  : Gr\xC3\xBC\xC3\x9F" + "e");
    run().lists.fillNameLists();
    // This list holds single texts, so nothing forces a conversion: the subject is found by its
    // CP437 bytes, and its entry says CP437.
    const int subject = run().lists.subjects.indexOfExact(
        "Gr\x81\xE1"
        "e");
    ASSERT_GE(subject, 0) << "the lists keep each text as it is";
    EXPECT_EQ(run().lists.subjects.encodingAt(subject), Encoding::Cp437);
}

TEST_F(TodaysPackets, AClassicPacketStaysCp437AndIsSplitAsBefore) {
    Msg m;
    m.lines = {"caf\x82 \xC9\xCD\xBB", "line two"};
    open({encode(m)});
    EXPECT_EQ(h.host->edit().encoding(), Encoding::Cp437);
    EXPECT_EQ(areaLines(), (std::vector<std::string>{"caf\x82 \xC9\xCD\xBB", "line two", ""}));
    EXPECT_EQ(run().lists.messages.encodingAt(0), Encoding::Cp437);
    // The same UTF-8 bytes without HEADERS.DAT are CP437: nothing changes for a classic packet.
    AppHarness again;
    readyForPackets(again);
    writeInbox(again.home, controlFile(), packet::titleBlock("x") + encodeWithBody(Msg{}, kPrivet + "\n"));
    ASSERT_TRUE(again.start());
    EXPECT_EQ(again.host->edit().encoding(), Encoding::Cp437);
    // How lines are split does not depend on the character set: the LF ends a line here too, and
    // the bytes arrive unchanged.
    EXPECT_EQ(again.host->edit().line(0), kPrivet) << "LF ends still split it";
}

TEST_F(TodaysPackets, TheBodyDecidesInAPacketWithHeadersDat) {
    // Section 1 is the offset of no message, since headers start at 128. The file is thus present
    // without saying anything about either message, and the body has to decide. In the second body
    // \x82 follows an ASCII letter, which is not valid UTF-8.
    open({encodeWithBody(Msg{}, kPrivet + "\n"), encodeWithBody(Msg{}, "caf\x82\n")}, "[1]\r\n");
    EXPECT_EQ(h.host->edit().encoding(), Encoding::Utf8) << "valid UTF-8 with more than ASCII";
    press(r::ctl::kNext);
    EXPECT_EQ(h.host->edit().encoding(), Encoding::Cp437) << "not UTF-8: CP437";
    EXPECT_EQ(h.host->edit().line(0), "caf\x82");
}

TEST_F(TodaysPackets, ALongQwkeSubjectIsCutInThePanelWithTheMarkAndWholeInTheList) {
    Msg m;
    m.to = "ALL";
    m.subject = "The first twenty-five ch";
    const std::string subject = "The first twenty-five characters and then a good many more";
    // The byte \xE3 ends a line in a message body. The first one ends the Subject line, the second
    // makes the empty line that closes the block, and the text begins after that.
    open({encodeWithBody(m, "Subject: " + subject +
                                "\xE3\xE3"
                                "Hello there.\xE3")});
    EXPECT_EQ(areaLines(), (std::vector<std::string>{"Hello there.", ""})) << "the QWKE lines are hidden";
    repaint();
    const auto* shown = drawnAt({75, 49});
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text, subject.substr(0, 26) + "\xAF") << "27 columns, the last one the mark";
    EXPECT_EQ(run().lists.messages.textAt(0), "SYSOP  > ALL  : " + subject);
    run().lists.fillNameLists();
    EXPECT_GE(run().lists.subjects.indexOfExact(subject), 0);

    // The toggle has to fill the area again at once, without a change of message, and the menu's
    // check mark has to follow it both ways.
    press(r::cmd::kKludgeLines);
    EXPECT_TRUE(h.host->menuChecked(r::cmd::kKludgeLines));
    EXPECT_EQ(areaLines(), (std::vector<std::string>{"Subject: " + subject, "", "Hello there.", ""}));
    press(r::cmd::kKludgeLines);
    EXPECT_FALSE(h.host->menuChecked(r::cmd::kKludgeLines));
    EXPECT_EQ(areaLines(), (std::vector<std::string>{"Hello there.", ""}));
}

TEST_F(TodaysPackets, KludgeLinesAreNeitherShownNorQuotedNorSavedButFoldersKeepThem) {
    Msg m;
    m.from = "ANNE BOARD";
    // Kludge lines stand before and after the text, so it is not enough to skip a block at the
    // top; each line has to be looked at.
    m.lines = {"@MSGID: 1:2/3 abcd", "\x01PID: Door", "The text.", "SEEN-BY: 1/2", "PATH: 1/2"};
    open({encode(m)});
    EXPECT_EQ(areaLines(), (std::vector<std::string>{"The text.", ""}));
    press(r::cmd::kEditBox);
    press(r::ctl::kReply);
    EXPECT_EQ(areaLines(), (std::vector<std::string>{"AB> The text.", "AB> ", "", ""}));
    // A kludge-only message shows an empty area.
    Msg only;
    only.lines = {"@MSGID: x", "@TZ: 0100"};
    AppHarness again;
    readyForPackets(again);
    writeInbox(again.home, controlFile(), messageFile({only}));
    ASSERT_TRUE(again.start());
    // The area is truly empty and does not even hold a line break, although the message has two
    // lines.
    EXPECT_EQ(again.host->edit().text(), "");
}

TEST_F(TodaysPackets, MailToAnOtherNameOrListedInPersonalNdxIsPersonal) {
    // Blanks around a name, an empty line and mixed line ends must all be harmless, and the name
    // has to match "JOHNNY DOE" without regard to case.
    h.home.write("qv.nam", "  Johnny Doe  \nJ. Doe\r\n\n");
    Msg toAlias;
    toAlias.to = "JOHNNY DOE";
    Msg listed;
    listed.to = "ALL";
    listed.subject = "For you, says the board";
    Msg other;
    other.to = "SOMEBODY";
    // Block 6, the header of the third message (each of these takes two blocks).
    std::string ndx = std::string("\x00\x00\x40\x83\x00", 5);
    h.home.write("WORK/PERSONAL.NDX", ndx);
    // The title takes block 1, so the four messages start at blocks 2, 4, 6 and 8. The second
    // message is personal by its To, the third by the index file alone.
    open({encode(other), encode(toAlias), encode(listed), encode(other)});
    EXPECT_EQ(run().place.personalCount(), 2);
    EXPECT_TRUE(run().place.personalView());
    // The personal view starts at the second message of the packet, and Next goes on to the third;
    // the two addressed to somebody else are passed over.
    EXPECT_EQ(run().current.fields[packet::CurrentMessage::kTo].substr(0, 10), "JOHNNY DOE");
    press(r::ctl::kNext);
    EXPECT_EQ(run().current.fields[packet::CurrentMessage::kSubject].substr(0, 23),
              "For you, says the board");
}

TEST_F(TodaysPackets, TrashMovesTheSectionsOfHeadersDatAndTheRecordsOfPersonalNdxWithTheirMessages) {
    Msg m[4];
    for (int i = 0; i < 4; ++i) m[i].subject = "Message " + std::to_string(i);
    // Each message takes two blocks: headers at 128, 384, 640 and 896.
    h.home.write("WORK/PERSONAL.NDX", std::string("\x00\x00\x40\x83\x01", 5));  // block 6: message 2
    // The sections are the headers' offsets in hex: 80 is 128, 180 is 384 and 380 is 896. Message
    // 2 has no section on purpose, and must not take over a neighbour's subject when the offsets
    // move.
    open({encode(m[0]), encode(m[1]), encode(m[2]), encode(m[3])},
         "[80]\r\nSubject: The long subject of message 0\r\n"
         "[180]\r\nSubject: The long subject of message 1\r\n"
         "[380]\r\nSubject: The long subject of message 3\r\n");
    // A packet with personal mail opens in the personal view, where message 0 is not listed. After
    // this command entry 0 of the list is message 0.
    press(r::cmd::kOther);
    h.host->choose(r::ctl::kMessageList, 0);
    h.ui.answer(platform::answer::kYes);
    press(r::ctl::kTrash);
    // The first round checks the lists as the command left them, the second what a fresh start
    // reads from disk. With message 0 gone the rest moves down by 256 bytes, so the section 180
    // has to become 80 and 380 has to become 280.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(run().lists.messages.count(), 3);
        EXPECT_EQ(run().lists.messages.textAt(0), "SYSOP  > ALL  : The long subject of message 1");
        EXPECT_EQ(platform::text::trimTrailingBlanks(run().lists.messages.textAt(1)),
                  "SYSOP  > ALL  : Message 2");
        EXPECT_EQ(run().lists.messages.textAt(2), "SYSOP  > ALL  : The long subject of message 3");
        ASSERT_EQ(run().lists.index.personal(), (std::vector<platform::ListIndex>{1})) << "message 2 still";
        h.restart();  // as the files now are
    }
    // The record pointed to block 6 and the removed message took two blocks. The last byte stays
    // as it was.
    EXPECT_EQ(h.home.read("WORK/PERSONAL.NDX"), std::string("\x00\x00\x00\x83\x01", 5)) << "block 4";
}

TEST_F(TodaysPackets, SetupNamesKeepsTheNamesInQvNam) {
    open({encode(Msg{})});
    h.ui.onDialog("NAMES", [](Dialog& d) {
        d.edited(r::kNamesEdit, "  Real Name  ");
        d.clicked(r::kNamesAdd);
        d.edited(r::kNamesEdit, "Alias");
        d.clicked(r::kNamesAdd);
        // The same name as the first, now without the blanks. It is a duplicate only once the
        // blanks have been cut off, so trimming has to come before the comparison.
        d.edited(r::kNamesEdit, "Real Name");
        d.clicked(r::kNamesAdd);
        EXPECT_EQ(d.list(r::kNamesList).items(), (std::vector<std::string>{"Real Name", "Alias"}))
            << "trimmed, and a name once";
        d.selected(r::kNamesList, 1);
        d.clicked(r::kNamesDelete);
        // A name left in the edit field counts when the dialog is closed with OK, even if Add was
        // not pressed.
        d.edited(r::kNamesEdit, "Typed, not added");
        d.clicked(1);
    });
    press(r::cmd::kSetupNames);
    EXPECT_EQ(h.home.read("qv.nam"), "Real Name\nTyped, not added\n");
    h.ui.onDialog("NAMES", [](Dialog& d) {
        EXPECT_EQ(d.list(r::kNamesList).items(), (std::vector<std::string>{"Real Name", "Typed, not added"}));
        d.selected(r::kNamesList, 0);
        d.clicked(r::kNamesDelete);
        // The deletion changed the dialog's list alone; the file is written on OK, so leaving with
        // this button loses the change.
        d.clicked(2);
    });
    press(r::cmd::kSetupNames);
    EXPECT_EQ(h.home.read("qv.nam"), "Real Name\nTyped, not added\n") << "Cancel keeps the file";
}

TEST_F(TodaysPackets, AReplyToAUtf8MessageIsUtf8AndCarriesTheLongTextsToTheBoard) {
    // Stands in for the packing program: argv[1] is the archive and the arguments from index 2 on
    // are the files put into it. Other programs the launcher is asked to run do nothing.
    h.launcher.program = [](const std::vector<std::string>& argv) {
        std::string error;
        if (argv[0] != "pkzip") return;
        for (std::size_t i = 2; i < argv.size(); ++i) tools::putFile(argv[1], argv[i], error);
    };
    Msg m;
    m.from = "J?rgen M?ller";
    m.to = "JOHN DOE";
    m.subject = "Gr??e aus K?ln";
    // The dash in this body has no place in CP437, so the quote can keep it only if the reply is
    // written in UTF-8.
    open({encodeWithBody(m, kPrivet + " \xE2\x80\x94 " + "wie geht's?\n")},
         "[80]\r\nUtf8: true\r\nFrom: " + kJurgen +
             "\r\nSubject: Gr\xC3\xBC\xC3\x9F"
             "e aus K\xC3\xB6ln\r\n");
    press(r::ctl::kReply);
    EXPECT_EQ(h.host->edit().encoding(), Encoding::Utf8)
        << "the reply is written in the message's character set";
    EXPECT_EQ(h.host->edit().line(0), "JM> " + kPrivet + " \xE2\x80\x94 wie geht's?");
    EXPECT_EQ(run().draft.to, kJurgen);
    // The check mark typed here is not in CP437 either, and it has to reach the outbox as the same
    // three bytes.
    h.host->edit().type("Gut, danke! \xE2\x9C\x93\r\n");
    const std::string longTo = "J\xC3\xBCrgen M\xC3\xBCller, who reads with a very long name";
    h.ui.onDialog("MESSAGE", [&](Dialog& d) {
        EXPECT_EQ(d.control(r::kMsgTo).text(), kJurgen);
        EXPECT_EQ(d.control(r::kMsgTo).encoding(), Encoding::Utf8);
        // The lists show each entry in its own character set.
        const platform::ListModel& names = d.list(r::kMsgTo);
        EXPECT_EQ(names.encodingAt(names.indexOfExact(kJurgen)), Encoding::Utf8);
        const platform::ListModel& subjects = d.list(r::kMsgSubject);
        ASSERT_EQ(subjects.count(), 1);
        EXPECT_EQ(subjects.encodingAt(0), Encoding::Utf8);
        // The name is made longer than the 60 columns that are kept, so that the cut can be seen
        // in the outbox and in HEADERS.DAT.
        d.edited(r::kMsgTo, longTo + " and some more words past sixty characters");
        d.clicked(1);
    });
    press(r::ctl::kSend);
    const std::string outbox = h.home.read("WORK/MYBOARD.MSG");
    // The title block and the reply's header take 128 bytes each. The check comes first because
    // the header is read through a pointer at 128 and the body starts at 256.
    ASSERT_GT(outbox.size(), 256u);
    const auto* rec = reinterpret_cast<const unsigned char*>(outbox.data() + 128);
    // 62 bytes for 60 columns: each of the two ü takes two bytes and one column. The cut therefore
    // has to count characters and not bytes.
    const std::string sixty = (longTo + " and some more words past sixty characters").substr(0, 62);
    EXPECT_EQ(platform::columns(sixty, Encoding::Utf8), 60u);
    EXPECT_EQ(h::fieldText(rec, h::kTo), "J\x81rgen M\x81ller, who reads ") << "the header's 25 in CP437";
    const std::string body = outbox.substr(256);
    // The line is followed by an empty one, which closes the block, so that a reader can tell it
    // from the text.
    EXPECT_EQ(body.rfind("To: " + sixty + "\n\n", 0), 0u) << "QWKE's line gives the whole address";
    EXPECT_NE(body.find("Gut, danke! \xE2\x9C\x93\n"), std::string::npos) << "typed in UTF-8, LF ended";

    // Two questions come up on leaving, and the answers are used in the order in which they are
    // given here.
    h.ui.answer(platform::answer::kOk);
    h.ui.answer(platform::answer::kYes);
    press(r::ctl::kExitButton);
    std::vector<tools::Entry> entries;
    std::string error;
    ASSERT_TRUE(tools::readEntries(h.home / "REP/MYBOARD.REP", entries, error)) << error;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].first, "MYBOARD.MSG");
    EXPECT_EQ(entries[1].first, "HEADERS.DAT");
    // The reply's header stands at 128 in the outbox, hence section 80. The address is cut to the
    // same 60 columns as in the body.
    EXPECT_EQ(entries[1].second, "[80]\r\nUtf8: true\r\nTo: " + sixty +
                                     "\r\nSender: JOHN DOE\r\nFrom: JOHN DOE\r\nSubject: Gr\xC3\xBC\xC3\x9F"
                                     "e aus K\xC3\xB6ln\r\n\r\n")
        << "offsets as the outbox has them";
}

TEST_F(TodaysPackets, AClassicReplyPacketHasNoHeadersDat) {
    h.launcher.program = [](const std::vector<std::string>& argv) {
        std::string error;
        if (argv[0] != "pkzip") return;
        // Three arguments are the program, the archive and one file, so no HEADERS.DAT was handed
        // over.
        EXPECT_EQ(argv.size(), 3u) << "the outbox alone";
        tools::putFile(argv[1], argv[2], error);
    };
    Msg m;
    m.to = "JOHN DOE";
    open({encode(m)});
    press(r::ctl::kReply);
    h.ui.onDialog("MESSAGE", [](Dialog& d) { d.clicked(1); });
    press(r::ctl::kSend);
    h.ui.answer(platform::answer::kOk);
    h.ui.answer(platform::answer::kYes);
    press(r::ctl::kExitButton);
    EXPECT_TRUE(h.home.exists("REP/MYBOARD.REP"));
}

TEST_F(TodaysPackets, AnsiColourIsPaintedInTheColourViewAndLeftOutOfTheText) {
    Msg art;
    art.lines = {"\x1B[1;31mRed\x1B[0m and \x1B[44mblue\x1B[0m", "@X1Fwhite on blue"};
    Msg second = art;
    Msg rip;
    rip.lines = {"!|1K|#|#|#"};
    // Two messages with colour codes and two with RIP, so that a second message of each kind can
    // show whether its box comes again.
    open({encode(art), encode(second), encode(rip), encode(rip)});
    EXPECT_EQ(areaLines(), (std::vector<std::string>{"Red and blue", "white on blue", ""}));
    repaint();
    const auto* grid = h.host->recorded().lastGrid();
    ASSERT_NE(grid, nullptr) << "the screen of cells";
    EXPECT_EQ(grid->rect, (platform::Rect{0, 67, 573, 412})) << "scaled to the colour view's width";
    EXPECT_EQ(grid->grid.columns, 80);
    EXPECT_EQ(std::string(grid->grid.at(0, 0).text()), "R");
    EXPECT_EQ(grid->grid.at(0, 0).foreground, platform::Palette::colour(1)) << "bold red is bright red";
    // Column 8 is the b of "blue": the codes take up no cells, and "Red and " fills columns 0 to
    // 7.
    EXPECT_EQ(grid->grid.at(0, 8).background, platform::Palette::colour(12)) << "ESC [44m: blue";
    EXPECT_EQ(grid->grid.at(1, 0).background, platform::Palette::colour(12)) << "@X1F: blue";
    EXPECT_EQ(grid->grid.at(1, 0).foreground, platform::Palette::colour(7)) << "and bright white";

    // The box once for the source, RIP's each time.
    press(r::ctl::kNext);
    // This command goes back one message. From the first message the five steps lead to the
    // second, the first, the second, the third and the fourth, so both RIP messages are entered
    // once.
    press(r::ctl::kLast);
    press(r::ctl::kNext);
    press(r::ctl::kNext);
    press(r::ctl::kNext);
    int ansi = 0, rips = 0;
    for (const std::string& b : h.ui.boxTexts()) {
        ansi += b == "ANSI detected!";
        rips += b == "RIP detected!";
    }
    EXPECT_EQ(ansi, 0) << "told when the packet was opened, before these";
    EXPECT_EQ(rips, 2);

    // Quoted, the text has no codes; the colour view then paints the text.
    press(r::ctl::kLast);
    press(r::ctl::kLast);
    press(r::ctl::kReply);
    EXPECT_EQ(areaLines(),
              (std::vector<std::string>{"S > Red and blue", "S > white on blue", "S > ", "", ""}));
    repaint();
    // A reply is plain text, so the screen of cells must not be painted behind it or left over
    // from the message.
    EXPECT_EQ(h.host->recorded().lastGrid(), nullptr);
    EXPECT_EQ(drawnAt({6, 71})->text, "S > Red and blue");
}

TEST_F(TodaysPackets, CursorArtIsShownAsTheScreenInBothViews) {
    Msg art;
    // Row and column in the codes count from 1 and the grid from 0: 5;20 is cell (4, 19) and 3;3
    // is cell (2, 2). "top" is written after the two blocks but stands above them, so the rows
    // cannot be taken in the order of the message.
    art.lines = {"\x1B[2J\x1B[5;20H\xDB\xDB \x1B[1;1Htop", "\x1B[3;3Hmiddle"};
    open({encode(art)});
    EXPECT_EQ(areaLines(),
              (std::vector<std::string>{"top", "", "  middle", "", std::string(19, ' ') + "\xDB\xDB", ""}))
        << "the edit box holds the screen's rows";
    repaint();
    const auto* grid = h.host->recorded().lastGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(std::string(grid->grid.at(4, 19).text()), "\xDB");
    EXPECT_EQ(std::string(grid->grid.at(2, 2).text()), "m");
}

TEST_F(TodaysPackets, AnsiBoxesComeOncePerSource) {
    Msg art;
    art.lines = {"\x1B[31mred"};
    Msg pcb;
    pcb.lines = {"@X0Cred"};
    open({encode(art), encode(pcb), encode(art), encode(pcb)});
    // Three steps visit the other messages, which include both with the PCBoard code; their box
    // must still come once.
    for (int i = 0; i < 3; ++i) press(r::ctl::kNext);
    // The same file again from the source list is the same source.
    run().lists.sources.findPrefix("INBOX");
    h.host->choose(r::ctl::kSourceList, run().lists.sources.selectedIndex());
    const std::vector<std::string> boxes = h.ui.boxTexts();
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "PCBoard detected!"), 1);
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "ANSI detected!"), 0) << "said at the start";
}

TEST_F(TodaysPackets, ABareAddressGivesNoInitialsAndQuoteMarksStillColour) {
    Msg m;
    // The address fills the field completely, so there is no padding blank behind it either, which
    // a search for initials might take for the end of a first name.
    m.to = "someone@example.invalidxx";  // 25 characters, no blank
    ASSERT_EQ(m.to.size(), 25u);
    // The lines are painted 12 apart from 71 on, so these five are found at 71, 83, 95, 107 and
    // 119.
    m.lines = {"a plain line with an s in it", "Anne> a quote", " > another", "sysop> a third",
               "<b>not</b> a quote"};
    open({encode(m)});
    repaint();
    const platform::Rgb quote = platform::Palette::colour(14), text = platform::Palette::colour(7);
    EXPECT_EQ(drawnAt({6, 71})->colour, text) << "the letter s of the address is no initial";
    EXPECT_EQ(drawnAt({6, 83})->colour, quote);
    EXPECT_EQ(drawnAt({6, 95})->colour, quote);
    EXPECT_EQ(drawnAt({6, 107})->colour, quote);
    EXPECT_EQ(drawnAt({6, 119})->colour, text) << "a tag before the first >";
    EXPECT_EQ(reader::view::recipientInitials("SYSOP" + std::string(20, ' ')), "S ")
        << "a name keeps the Part's rule";
    EXPECT_TRUE(reader::view::looksQuoted("JS> x"));
    // Letters before the mark count as a quote up to a limit: "sysop>" with five is one, six are
    // too many.
    EXPECT_FALSE(reader::view::looksQuoted("abcdef> six letters"));
}

TEST_F(TodaysPackets, ATextFileAfterAUtf8MessageIsShownInThePcCharacterSet) {
    h.home.write("WORK/WELCOME.TXT", "Welcome \xC9\xCD\xBB\r\n");
    open({encodeWithBody(Msg{}, kPrivet + "\n")}, "[80]\r\nUtf8: true\r\n");
    ASSERT_EQ(h.host->edit().encoding(), Encoding::Utf8);
    // The area still holds a UTF-8 message at this moment. Its character set has to be changed
    // together with the text, or the box-drawing bytes would be read as broken UTF-8.
    press(r::cmd::kWelcome);
    EXPECT_EQ(h.host->edit().encoding(), Encoding::Cp437);
    EXPECT_EQ(h.host->edit().line(0), "Welcome \xC9\xCD\xBB");
}
