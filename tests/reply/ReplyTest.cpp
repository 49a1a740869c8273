// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "packet/HeaderRecord.h"
#include "packet/MessageBody.h"
#include "packet/Scanner.h"
#include "platform/DiskFiles.h"
#include "platform/MemoryFile.h"
#include "reply/Composer.h"
#include "reply/Draft.h"
#include "reply/Outbox.h"
#include "resources/Ids.h"
#include "resources/templates/Reply.h"
#include "tests/support/PacketHome.h"

using packet::CurrentMessage;
using platform::Dialog;
using platform::test::ScriptedUi;
using namespace testing_support;
namespace r = resources;
namespace h = packet::header;

namespace {

// Each test gets its own fixture and so its own harness. A test first calls open() or starts the
// app itself, then drives it by command ids, as a user's clicks would, and checks the area, the
// recorded boxes and the files on disk.
struct Reply : ::testing::Test {
    Reply() {
        readyForPackets(h, {"flame2.wav"});
        // Exactly one tagline, so that the footer Send adds can be predicted: tests compare it
        // with taglineLine of this text. A test that wants another overwrites the file before it
        // opens the packet.
        h.home.write("qv.tag", "The one tagline\r\n");
    }
    // Conference 300 is among the defaults because it does not fit in one byte: stored, it takes
    // 0x2C and 0x01, so a dropped high byte would show.
    void open(const std::vector<Msg>& msgs,
              const std::vector<Conf>& confs = {{"0", "Main"}, {"300", "Big"}}) {
        openInbox(h, msgs, "JOHN DOE", confs);
    }
    std::vector<std::string> lines() { return linesOf(area()); }
    platform::TextEditBuffer& area() { return h.host->edit(); }
    CurrentMessage& current() { return h.window().run().current; }
    reply::Draft& draft() { return h.window().run().draft; }
    void press(int id) { h.host->command(id); }
    // Sends with the dialog's fields as they come, or changed by `edit`.
    void send(std::function<void(Dialog&)> edit = {}) {
        // The answer to the dialog must be in place before the command, since the dialog is opened
        // and closed while press() runs. The handler keeps its own copy of `edit`, and calls it
        // only if there is one: calling an empty std::function throws.
        h.ui.onDialog("MESSAGE", [edit](Dialog& d) {
            if (edit) edit(d);
            d.clicked(1);
        });
        press(r::ctl::kSend);
    }
    std::string outbox() { return h.home.read("WORK/MYBOARD.MSG"); }
    // Where the archiver makes the reply packet before it takes the old one's place.
    std::string stagedReplyPacket() const {
        // The process id is part of the folder's name, and the app runs inside the test's own
        // process, so getpid() here gives the same number. For process 42 the path ends in
        // REP/.MYBOARD.REP.42.tmp/MYBOARD.REP.
        return h.home / ("REP/.MYBOARD.REP." + std::to_string(::getpid()) + ".tmp/MYBOARD.REP");
    }

    // This member hides the namespace alias of the same name, yet h::fieldText still works in the
    // tests: a name before :: is looked up among namespaces and types only. A plain h is the
    // harness.
    AppHarness h;
};

// The addressee is the same name that open() gives the user, so each message made here is personal
// mail. Tests that need another status, number or conference change the returned copy before they
// open it.
Msg from(const std::string& sender, std::vector<std::string> lines) {
    Msg m;
    m.from = sender;
    m.to = "JOHN DOE";
    m.lines = std::move(lines);
    return m;
}

}  // namespace

// The area ends with an empty line after the message's last one. Reply quotes that line too, which
// is where the lone prefix comes from.
TEST_F(Reply, QuotesWholeLinesWithTheSendersInitials) {
    open({from("JOHN SMITH", {"first line", "second line"})});
    press(r::ctl::kReply);
    EXPECT_EQ(lines(), (std::vector<std::string>{"JS> first line", "JS> second line", "JS> ", "", ""}))
        << "after the quoted lines a line of the prefix alone, then two empty lines";
    EXPECT_TRUE(area().visible()) << "Reply shows the area, also in the colour view";
    EXPECT_TRUE(h.window().run().reader.colourView);
    EXPECT_EQ(draft().to, "JOHN SMITH");
    EXPECT_EQ(draft().from, "JOHN DOE");
    // Header fields are kept at their full width: 8 characters of name and 17 blanks make 25. Only
    // the draft holds the name without padding.
    EXPECT_EQ(current().fields[CurrentMessage::kTo], "JOHN DOE" + std::string(17, ' '))
        << "the message read in keeps its header";
    EXPECT_EQ(h.host->recorded().textAt({75, 21})->text, "JOHN SMITH")
        << "the header panel shows the reply's addressing";
    EXPECT_EQ(h.host->recorded().textAt({75, 35})->text, "JOHN DOE");
    EXPECT_TRUE(h.ui.boxes().empty());
}

TEST_F(Reply, InitialsOfOneWordEmptyFromAndAnEmptyArea) {
    open({from("SYSOP", {"hello"})});
    press(r::ctl::kReply);
    // A name of one word has no second initial, and a blank takes its place, so the prefix is four
    // characters wide as with two initials.
    EXPECT_EQ(area().line(0), "S > hello");
    EXPECT_EQ(reply::Composer::quoteInitials(""), "");
    area().clear();
    current().fields[CurrentMessage::kFrom].clear();
    press(r::ctl::kReply);
    // A cleared area still counts as one empty line. With no sender there are no initials either,
    // so that line becomes the bare mark, followed by the usual two empty lines.
    EXPECT_EQ(lines(), (std::vector<std::string>{"> ", "", ""}));
}

// The limit counts the area's lines, the empty one after the text included. Nine message lines
// make ten and pass; ten make eleven and raise the question.
TEST_F(Reply, TenLinesAreQuotedAtOnceElevenAskFirst) {
    open({from("AB CD", std::vector<std::string>(9, "nine")),
          from("AB CD", std::vector<std::string>(10, "ten"))});
    EXPECT_EQ(area().lineCount(), 10);
    press(r::ctl::kReply);
    EXPECT_TRUE(h.ui.boxes().empty()) << "ten lines: no question";
    EXPECT_EQ(area().line(8), "AC> nine");

    // No box is forgotten between here and the count below, so finding one box there also shows
    // that leaving an untouched quote for the next message asks nothing.
    press(r::ctl::kNext);
    EXPECT_EQ(area().lineCount(), 11);
    h.ui.answer(platform::answer::kCancel);
    press(r::ctl::kReply);
    ASSERT_EQ(h.ui.boxes().size(), 1u);
    EXPECT_EQ(h.ui.boxes()[0].buttons, platform::Buttons::OkCancel);
    EXPECT_EQ(h.ui.boxes()[0].text.rfind("Quote entire message? Message etiquette discourages", 0), 0u);
    EXPECT_EQ(area().line(0), "ten") << "Cancel changes nothing";
    // The Cancel above was used up by the first question. This time no answer is queued, and the
    // quote goes ahead.
    press(r::ctl::kReply);
    EXPECT_EQ(area().lineCount(), 13) << "ten quoted lines, the prefix line, two empty lines";
    EXPECT_EQ(area().line(9), "AC> ten");
    EXPECT_EQ(area().line(10), "AC> ");
}

TEST_F(Reply, MarkedTextIsQuotedAsItIsWhateverItsLength) {
    open({from("JOHN SMITH", {"one two three", std::string(2000, 'z')})});
    press(r::cmd::kEditBox);
    // Characters 4 to 7 of "one two three" are "two". The marked text has no line end, so no empty
    // line is quoted after it and the line of the prefix alone is missing below.
    area().setSelection(4, 7);
    press(r::ctl::kReply);
    EXPECT_EQ(lines(), (std::vector<std::string>{"JS> two", "", ""}));
    area().clear();
    area().insert("one two three\r\n" + std::string(1500, 'z') + "\r\n");
    // Everything is marked here, the last line end included, so the quote again ends with a prefix
    // line and two empty lines.
    area().setSelection(0, area().length());
    press(r::ctl::kReply);
    // More than 1,280 characters, quoted whole, in pieces that each carry the prefix.
    std::string quoted;
    for (int i = 1; i + 3 < area().lineCount(); ++i) {
        ASSERT_EQ(area().line(i).rfind("JS> ", 0), 0u);
        EXPECT_LE(area().lineLength(i), 79);
        quoted += area().line(i).substr(4);
    }
    // Joined without blanks: a word with no blank in it is cut in the middle, and no character may
    // be lost or added at a cut.
    EXPECT_EQ(quoted, std::string(1500, 'z'));
}

// New starts from the message shown: subject and conference carry over, while the addressee and
// the text do not.
TEST_F(Reply, NewAddressesAllAndKeepsSubjectAndConference) {
    Msg m = from("JOHN SMITH", {"text"});
    m.subject = "Old subject";
    m.conference = 300;
    open({m});
    press(r::ctl::kNew);
    EXPECT_EQ(area().text(), "");
    EXPECT_EQ(draft().to, "ALL");
    EXPECT_EQ(draft().from, "JOHN DOE");
    EXPECT_EQ(draft().subject, "Old subject");
    EXPECT_EQ(draft().conference, 300);
    EXPECT_EQ(h.host->recorded().textAt({75, 21})->text, "ALL");
}

// The colour view hides the area: New must paint it empty, the old text or art gone at once.
TEST_F(Reply, NewInTheColourViewPaintsTheEmptyTextAtOnce) {
    // One plain message and one with an ANSI colour sequence, because the blue background of the
    // art must vanish as surely as letters do.
    open({from("JOHN SMITH", {"old text"}), from("ANNE", {"\x1B[44mold art"})});
    for (const char* which : {"text", "art"}) {
        SCOPED_TRACE(which);
        ASSERT_TRUE(h.window().run().reader.colourView);
        platform::test::RecordingCanvas& canvas = h.host->recorded();
        // Emptied just before the command, so that each entry looked at below was drawn by New
        // itself and not by the message shown before.
        canvas.clear();
        press(r::ctl::kNew);
        EXPECT_EQ(area().text(), "");
        const auto& drawn = canvas.entries();
        // Searched from the end, to find the last fill of the view. An earlier fill would prove
        // nothing, as the old text could have been drawn again after it.
        const auto cleared = std::find_if(drawn.rbegin(), drawn.rend(), [](const auto& e) {
            return e.op == platform::test::RecordingCanvas::Op::Rectangle &&
                   e.rect == platform::Rect{0, 67, 573, 412};
        });
        ASSERT_NE(cleared, drawn.rend()) << "the colour view is painted again";
        EXPECT_EQ(cleared->colour, (platform::Rgb{0, 0, 0})) << "in the background colour";
        EXPECT_EQ(canvas.lastGrid(), nullptr);
        // Going backwards from the end to the fill visits just the entries drawn after it. Text
        // above y 67 lies outside the filled rectangle and may be drawn there freely.
        for (auto it = drawn.rbegin(); it != cleared; ++it) {
            if (it->op == platform::test::RecordingCanvas::Op::Text) {
                EXPECT_TRUE(it->text.empty() || it->at.y < 67)
                    << "nothing but empty text on it: " << it->text;
            }
        }
        // Brings up the message with the art for the second turn of the loop.
        press(r::ctl::kNext);
    }
}

TEST_F(Reply, TheSendMessageDialogOffersTheListsAndTheShownMessage) {
    Msg m = from("JOHN SMITH", {"text"});
    m.subject = "Greetings";
    // Two senders and one addressee, so that the To list has names to sort: JOHN DOE receives both
    // messages but is expected once.
    open({m, from("ANNE", {"x"})});
    press(r::ctl::kReply);
    h.ui.onDialog("MESSAGE", [&](Dialog& d) {
        EXPECT_EQ(d.caption(), "Send Message");
        EXPECT_EQ(d.control(r::kMsgTo).text(), "JOHN SMITH");
        EXPECT_EQ(d.control(r::kMsgSubject).text(), "Greetings");
        EXPECT_EQ(d.control(r::kMsgConf).text(), "Main - 0");
        // The list is sorted by its text, not by number: "Big - 300" comes before "Main - 0".
        EXPECT_EQ(d.list(r::kMsgConf).items(), (std::vector<std::string>{"Big - 300", "Main - 0"}));
        EXPECT_EQ(d.list(r::kMsgTo).items(), (std::vector<std::string>{"ANNE", "JOHN DOE", "JOHN SMITH"}));
        EXPECT_EQ(d.control(r::kMsgPublic).checked(), 1);
        EXPECT_EQ(d.control(r::kMsgPrivate).checked(), 0);
        EXPECT_EQ(d.control(r::kMsgTaglineText).text(), "The one tagline");
        for (int id : {r::kMsgTo, r::kMsgConf, r::kMsgSubject}) {
            // Without this flag an id missing from the template would pass unnoticed, because the
            // checks in the loop run only for a row that matches.
            bool found = false;
            for (const auto& row : d.rows()) {
                if (row.id != id) continue;
                found = true;
                EXPECT_TRUE(row.styles & r::style::kPixels);
                EXPECT_TRUE(row.styles & r::style::kSorted);
                EXPECT_EQ(row.box.x, 82);
                EXPECT_EQ(row.box.w, 181);
            }
            EXPECT_TRUE(found) << id;
        }
        // Button 2 is Cancel; the fixture's send() clicks 1, which is why this test presses Send
        // by itself after setting its own handler.
        d.clicked(2);
    });
    press(r::ctl::kSend);
    EXPECT_FALSE(h.home.exists("WORK/MYBOARD.MSG")) << "Cancel stores nothing";
    EXPECT_EQ(area().line(0), "JS> text") << "and leaves the area as it was";
}

TEST_F(Reply, SendAppendsTheFooterAndStoresTheReplyFieldByField) {
    Msg m = from("JOHN SMITH", {"question?"});
    m.number = "4321";
    m.subject = "Original";
    m.conference = 300;
    m.status = '+';
    m.reference = "999";
    // Each value differs from what a new message would carry, so that a field wrongly copied, or
    // wrongly left at its default, can be told apart in the stored bytes.
    open({m});
    // The shown message's password, active flag and logical number are its board's: a reply
    // carries what a new message does.
    current().header[96] = 'p';
    current().header[122] = 0xFF;
    current().header[125] = 0x12;
    current().header[126] = 0x34;
    press(r::ctl::kReply);
    // After Reply the insertion point is at the end of the area, on the second of the two empty
    // lines. The stored body therefore has one empty line between the quote and this text.
    area().type("my answer");
    send([](Dialog& d) {
        EXPECT_EQ(d.control(r::kMsgPrivate).checked(), 1) << "a reply to private mail starts private";
        d.edited(r::kMsgSubject, "Re: Original subject that is far too long");
    });
    const std::string file = outbox();
    // Three blocks of 128 at the least: the identity block, the reply's header and one block of
    // body.
    ASSERT_GE(file.size(), 384u);
    EXPECT_EQ(file.substr(0, 128), "MYBOARD" + std::string(121, ' ')) << "the identity block";
    // The pointer looks into `file`, which must stay alive and unchanged while the fields are
    // read.
    const unsigned char* rec = reinterpret_cast<const unsigned char*>(file.data() + 128);
    EXPECT_EQ(rec[0], '*') << "Private";
    EXPECT_EQ(h::fieldText(rec, h::kNumber), "300    ") << "the reply's conference as its number";
    EXPECT_EQ(h::fieldText(rec, h::kTo), "JOHN SMITH" + std::string(15, ' '));
    EXPECT_EQ(h::fieldText(rec, h::kFrom), "JOHN DOE" + std::string(17, ' '));
    // The edited subject has 41 characters, and the cut falls after "that", which is exactly the
    // 25th. No padding is left to compare.
    EXPECT_EQ(h::fieldText(rec, h::kSubject), "Re: Original subject that") << "cut to the field's 25";
    EXPECT_EQ(h::fieldText(rec, h::kReference), "4321    ") << "the number of the message replied to";
    EXPECT_EQ(h::fieldText(rec, h::kPassword), std::string(12, ' '));
    EXPECT_EQ(rec[122], 0xE1) << "active";
    // The conference is stored with its low byte first: 300 is 0x012C, so 0x2C stands at 123 and
    // 0x01 at 124.
    EXPECT_EQ(rec[123], 0x2C);
    EXPECT_EQ(rec[124], 0x01);
    EXPECT_EQ(rec[125], ' ');
    EXPECT_EQ(rec[126], ' ');
    EXPECT_EQ(rec[127], ' ');
    const std::string date = h::fieldText(rec, h::kDate);
    const std::string time = h::fieldText(rec, h::kTime);
    EXPECT_EQ(date.size(), 8u);
    EXPECT_EQ(date[2], '-');
    EXPECT_EQ(date[5], '-');
    EXPECT_EQ(time[2], ':');
    EXPECT_NE(date, "12-22-26 ") << "the time of sending, not the original's";
    const int blocks = h::blockCount(rec);
    // The count in the header includes the header's own block but not the identity block, which is
    // added here as the first 128.
    ASSERT_EQ(file.size(), 128u + 128u * static_cast<std::size_t>(blocks));
    const std::string body = file.substr(256);
    // The subject is longer than the header's 25: QWKE's line gives it whole, first in the body.
    const std::string expected =
        "Subject: Re: Original subject that is far too long\xE3\xE3"
        "JS> question?\xE3JS> \xE3\xE3my answer\xE3---\xE3" +
        reply::Composer::taglineLine("The one tagline") + "\xE3";
    // Within the body 0xE3 ends each line. The two in a row after the subject are the end of that
    // line and the empty line which closes the QWKE block.
    EXPECT_EQ(body.substr(0, expected.size()), expected);
    // The rest of the last block is blanks, up to the end of the file.
    EXPECT_EQ(body.substr(expected.size()), std::string(body.size() - expected.size(), ' '));
    EXPECT_EQ(reply::Composer::taglineLine("T"), " \xFE QV 0.25\xE0 \xFE T");
    // The last but one, because the footer ends with a line end and the area counts the empty line
    // after it.
    EXPECT_EQ(area().line(area().lineCount() - 2), reply::Composer::taglineLine("The one tagline"))
        << "the footer is the last text in the area";
}

// Works on replyBytes alone, which returns the header and body of one reply without the identity
// block, so sizes here are 128 smaller than in an outbox file.
TEST_F(Reply, TheBlockCountAndPaddingFollowTheBodyLength) {
    open({from("X", {"x"})});
    struct Case {
        std::string text;
        std::size_t bodyLength;
    };
    // Lines of words that fit 79 columns each, so that they are stored as they are.
    const Case cases[] = {
        {"ab\r\n", 3},
        {"ab\r\n" + std::string(60, 'c') + "\r\n" + std::string(63, 'c') + "\r\n", 128},
        {std::string(78, 'd') + "\r\n" + std::string(78, 'd') + "\r\n" + std::string(41, 'd') + "\r\n", 200}};
    for (const Case& c : cases) {
        reply::Draft d;
        d.lines = platform::lines::split(c.text);
        // The text ends with a line end, so the split leaves an empty string last. Kept, it would
        // be stored as one more line and make the body a byte longer than the table says.
        d.lines.pop_back();
        const std::string bytes = reply::replyBytes(d, 0, "01-01-26", "12:00");
        const int blocks = h::blockCount(reinterpret_cast<const unsigned char*>(bytes.data()));
        // One block for the header and one more than the full blocks of the body: 3 / 128 + 2 is
        // 2, 128 / 128 + 2 is 3, 200 / 128 + 2 is 3.
        EXPECT_EQ(blocks, static_cast<int>(c.bodyLength / 128 + 2)) << c.bodyLength;
        EXPECT_EQ(bytes.size(), static_cast<std::size_t>(blocks) * 128);
        const std::size_t padding = bytes.size() - 128 - c.bodyLength;
        // A body that ends exactly on a block still gets padding, a whole block of it: for 128
        // bytes the file has 384, of which 128 are blanks. For 3 bytes it is 125 and for 200 it is
        // 56.
        EXPECT_GE(padding, 1u);
        EXPECT_LE(padding, 128u);
    }
    reply::Draft d;
    d.lines = {"ab"};
    const std::string two = reply::replyBytes(d, 0, "01-01-26", "12:00");
    // The block count is a text field of six characters from byte 116, left aligned and filled
    // with blanks.
    EXPECT_EQ(two.substr(116, 6), "2     ");
    EXPECT_EQ(two.substr(128), "ab\xE3" + std::string(125, ' '));
}

TEST_F(Reply, AReplyAsLongAsTheAreaHoldsIsStoredWhole) {
    open({from("JOHN SMITH", {"short"})});
    press(r::ctl::kNew);
    // 6,000 lines of 78 characters: about 470 KB, 3,700 blocks.
    std::string text;
    // Six digits and 72 letters make 78 characters, which fit in a stored line unbroken. Line i of
    // the body is then line i of the text, and its number proves which one it is.
    for (int i = 0; i < 6000; ++i) text += std::to_string(100000 + i) + std::string(72, 'r') + "\r\n";
    area().insert(text);
    send();
    const std::string out = outbox();
    const auto* header = reinterpret_cast<const unsigned char*>(out.data()) + 128;
    const int blocks = h::blockCount(header);
    // A count of four digits, which the six characters of the field must take without loss.
    EXPECT_GT(blocks, 3000);
    EXPECT_EQ(out.size(), 128u + static_cast<std::size_t>(blocks) * 128u);
    const auto body = packet::splitBody(std::string_view(out).substr(256));
    ASSERT_GE(body.lines.size(), 6000u);
    EXPECT_EQ(body.lines[5999], "105999" + std::string(72, 'r')) << "the last typed line is there";
    EXPECT_EQ(body.lines.back().substr(0, 5), " \xFE QV") << "and the footer after it";
}

TEST_F(Reply, AQuoteThatNoLongerFitsLeavesOutWholeLinesAndSaysSo) {
    open({from("JOHN SMITH", {"short"})});
    // Indented lines of 98 characters up to the limit, which a quote keeps as they are: each
    // takes "JS> " more when quoted.
    std::string text;
    // A line takes 100 characters with its line end and 104 once quoted, so 25 quoted lines need
    // the room of 26 plain ones, and a nearly full area cannot hold its own quote.
    while (text.size() + 100 <= static_cast<std::size_t>(platform::EditArea::kLimit))
        text += " " + std::string(97, 'q') + "\r\n";
    area().clear();
    area().insert(text);
    // The full lines only: the empty line after the last line end is left out here and added again
    // in the count below.
    const int quoted = area().lineCount() - 1;
    // Marked text is quoted without the question about long quotes, so the only box to expect is
    // the one about the lines left out.
    area().setSelection(0, area().length());
    h.ui.forget();
    press(r::ctl::kReply);
    ASSERT_EQ(h.ui.boxTexts().size(), 1u);
    // Two empty lines follow the quote here as after any other, and what comes before them was
    // kept.
    const int kept = area().lineCount() - 2;
    // The empty line after the quote, which takes the prefix alone, is the first to go.
    const std::string left = std::to_string(quoted + 1 - kept);
    EXPECT_EQ(h.ui.boxTexts()[0],
              "The quote does not fit in the message area:\r\nits last " + left + " lines are left out.");
    EXPECT_LE(area().length(), platform::EditArea::kLimit);
    for (int i = 0; i < kept; ++i) ASSERT_EQ(area().line(i), "JS>  " + std::string(97, 'q')) << i;
    EXPECT_EQ(area().line(kept), "");
}

// Stored, a line longer than 79 columns is broken after its last blank before column 80, a
// word longer than that where it must; a quoted line's pieces each carry its quote mark.
TEST(StoredLines, LongLinesBreakAtABlankAndQuotedPiecesKeepTheirMark) {
    std::string words;
    for (int i = 0; i < 20; ++i) words += (i ? " word" : "word") + std::to_string(i);
    const std::vector<std::string> out = reply::storedLines(
        {std::string(200, 'L'), "", "JS> " + words, "JS> AB> " + words, "short"}, platform::Encoding::Cp437);
    ASSERT_GE(out.size(), 9u);
    // A word without blanks is cut at the full width: 200 is 79 + 79 + 42.
    EXPECT_EQ(out[0], std::string(79, 'L'));
    EXPECT_EQ(out[1], std::string(79, 'L'));
    EXPECT_EQ(out[2], std::string(42, 'L'));
    EXPECT_EQ(out[3], "");
    std::string joined;
    std::size_t i = 4;
    // The stop must test for the longer mark, because the pieces of the nested quote begin with
    // "JS> " as well.
    for (; i < out.size() && out[i].rfind("JS> AB> ", 0) != 0; ++i) {
        ASSERT_EQ(out[i].rfind("JS> ", 0), 0u) << out[i];
        EXPECT_LE(out[i].size(), 79u);
        // The blank at which a line breaks is dropped, not kept at the end of the piece. Joining
        // the pieces with one blank each therefore gives back the text exactly.
        EXPECT_NE(out[i].back(), ' ');
        joined += (joined.empty() ? "" : " ") + out[i].substr(4);
    }
    EXPECT_EQ(joined, words);
    joined.clear();
    for (; i + 1 < out.size(); ++i) {
        ASSERT_EQ(out[i].rfind("JS> AB> ", 0), 0u) << out[i];
        EXPECT_LE(out[i].size(), 79u);
        // Eight characters are the whole nested mark "JS> AB> "; each piece repeats both levels,
        // not the outer one alone.
        joined += (joined.empty() ? "" : " ") + out[i].substr(8);
    }
    EXPECT_EQ(joined, words);
    EXPECT_EQ(out.back(), "short");
    // Wide characters break at a character's end, never inside it: 39 of two columns each fill
    // the 79 columns as far as they go.
    std::string japanese;
    for (int k = 0; k < 100; ++k) japanese += "\xE6\x97\xA5";
    const auto wide = reply::storedLines({japanese}, platform::Encoding::Utf8);
    ASSERT_EQ(wide.size(), 3u);
    // Widths count in columns and sizes in bytes: 39 characters take 78 columns and 117 bytes, and
    // a 40th would reach column 80. The hundred split into 39, 39 and 22.
    EXPECT_EQ(wide[0].size(), 39u * 3);
    EXPECT_EQ(wide[1].size(), 39u * 3);
    EXPECT_EQ(wide[2].size(), 22u * 3);
}

TEST_F(Reply, TheConferenceIsTakenFromTheConfTextAndNewHasNoReference) {
    // Two conferences share the name Chat, and their numbers begin alike, so neither the name nor
    // a matching beginning is enough to tell them apart.
    open({from("X", {"x"})}, {{"0", "Main"}, {"1", "Chat"}, {"10", "Chat"}, {"300", "Big"}});
    press(r::ctl::kNew);
    area().insert("hello\r\n");
    // Other letter case and trailing blanks than in the list: the text must still find "Big -
    // 300".
    send([](Dialog& d) { d.edited(r::kMsgConf, "big - 300   "); });
    // The string needs a name, because `rec` points into it; a temporary from outbox() would be
    // gone at the end of the statement.
    const std::string stored = outbox();
    const unsigned char* rec = reinterpret_cast<const unsigned char*>(stored.data() + 128);
    EXPECT_EQ(h::conference(rec), 300);
    EXPECT_EQ(h::fieldText(rec, h::kReference), std::string(8, ' ')) << "New refers to nothing";
    EXPECT_EQ(rec[0], ' ') << "Public";
    // A text that names no conference keeps the one in force; "Chat - 1" is not "Chat - 10".
    send([](Dialog& d) { d.edited(r::kMsgConf, "no such conference"); });
    send([](Dialog& d) { d.edited(r::kMsgConf, "Chat - 1"); });
    const std::string file = outbox();
    std::vector<int> confs;
    packet::StandaloneLists own;
    packet::Place st;
    // Scans the outbox as a message file, which finds where each reply begins. The offsets come as
    // text, hence the conversion below.
    packet::scanInto(own.lists, st, std::make_shared<platform::MemoryInFile>(file), "", {});
    for (const std::string& off : own.offsets.items()) {
        confs.push_back(h::conference(reinterpret_cast<const unsigned char*>(file.data() + std::stoll(off))));
    }
    // One number for each Send in order: the text with blanks, the unknown name that keeps 300,
    // and "Chat - 1".
    EXPECT_EQ(confs, (std::vector<int>{300, 300, 1}));
}

TEST_F(Reply, AWriteThatFailsLeavesTheOutboxExactlyAsItWas) {
    open({from("X", {"x"})});
    press(r::ctl::kNew);
    area().insert("first\r\n");
    send();
    const std::string before = outbox();
    ASSERT_FALSE(before.empty());
    // Set between the two sends, so that the first reply is stored whole and only the second meets
    // the failure.
    h.files.failWritesAfter(200);
    send();
    EXPECT_EQ(outbox(), before);
    EXPECT_NE(h.ui.boxes().back().text.find("The outbox is as it was."), std::string::npos);
    // A first reply that cannot be written leaves no outbox behind.
    std::filesystem::remove(h.home / "WORK/MYBOARD.MSG");
    h.files.failWritesAfter(100);
    send();
    EXPECT_FALSE(h.home.exists("WORK/MYBOARD.MSG"));
}

TEST_F(Reply, AReplyThatCannotBeStoredLeavesTheDraftAsItWasAndGoesOutWithOneFooter) {
    open({from("X", {"x"})});
    press(r::ctl::kNew);
    area().insert("my text\r\n");
    const std::vector<std::string> draft = lines();
    h.files.failWritesAfter(0);
    send();
    EXPECT_EQ(lines(), draft) << "no footer is left in the area when the reply was not stored";
    // A negative number lifts the failure, and the same draft can be sent again.
    h.files.failWritesAfter(-1);
    send();
    const std::string file = outbox();
    ASSERT_FALSE(file.empty());
    std::size_t footers = 0;
    // The search goes on one byte after each hit and not after the whole pattern, since the 0xE3
    // that ends one match can also begin the next.
    for (std::size_t at = file.find("\xE3---\xE3"); at != std::string::npos;
         at = file.find("\xE3---\xE3", at + 1))
        ++footers;
    EXPECT_EQ(footers, 1u) << "sent again, the reply carries one footer";
}

TEST_F(Reply, TheExitButtonAsksAndTheExitSequenceOffersTheExport) {
    open({from("X", {"x"})});
    h.ui.answer(platform::answer::kCancel);
    press(r::ctl::kExitButton);
    EXPECT_EQ(h.sound.played().back(), "flame2.wav");
    EXPECT_EQ(h.ui.boxes().back().text, "Send the Quorvale on his way?");
    EXPECT_FALSE(h.window().destroyed());
    // The Exit command leaves without the question that the button asks: the count of boxes below
    // is still the one from the button.
    press(r::cmd::kExit);
    EXPECT_TRUE(h.window().destroyed());
    EXPECT_EQ(h.ui.boxes().size(), 1u) << "no outbox: no export question";
    EXPECT_TRUE(h.launcher.calls().empty());
}

TEST_F(Reply, PKZipFailedIsToldAndTheExitGoesOn) {
    open({from("X", {"x"})});
    // The only outbox in the folder belongs to another packet. It is enough to raise the export
    // question, while the archiver is still called with the open packet's own file name.
    h.home.write("WORK/OTHER.MSG", std::string(128, ' '));
    h.launcher.result = 2;
    // The answers are used in the order in which they are queued, so these two must follow the
    // order of the questions at the exit.
    h.ui.answer(platform::answer::kOk);   // on his way
    h.ui.answer(platform::answer::kYes);  // export
    press(r::ctl::kExitButton);
    ASSERT_EQ(h.launcher.calls().size(), 1u);
    EXPECT_EQ(h.launcher.calls()[0].argv,
              (std::vector<std::string>{"pkzip", stagedReplyPacket(), h.home / "WORK/MYBOARD.MSG"}))
        << "the current packet's outbox, though another .MSG raised the question";
    EXPECT_FALSE(h.launcher.calls()[0].detached) << "its end is awaited";
    EXPECT_EQ(h.ui.boxes().back().text, "PKZip failed!");
    EXPECT_TRUE(h.window().destroyed());
    // The staging folder is removed after a failure too; left behind, it would show up beside the
    // reply packets.
    EXPECT_FALSE(h.home.exists("REP/.MYBOARD.REP." + std::to_string(::getpid()) + ".tmp"));
}

TEST_F(Reply, TheExportIsAwaitedAndCheckedAndAFailureKeepsTheOldReplyPacket) {
    // Stands in for the archiver: argv[1] is the reply packet to add to and argv[2] the file to
    // put in.
    const auto pkzip = [](const std::vector<std::string>& argv) {
        std::string error;
        if (!tools::putFile(argv[1], argv[2], error)) throw std::runtime_error(error);
    };
    struct Case {
        const char* what;
        std::function<void(AppHarness&)> arrange;
        const char* says;  // nullptr: it is made
    };
    const std::vector<Case> cases = {
        {"made", [&](AppHarness& a) { a.launcher.program = pkzip; }, nullptr},
        {"a full disk",
         [](AppHarness& a) {
             // The ending is set from inside the program, because its message quotes the path of
             // the staged packet, which is known only from the arguments.
             a.launcher.program = [&a](const std::vector<std::string>& argv) {
                 // Truncates the file it was given. That is the staged one, so the old reply
                 // packet must come through unharmed.
                 std::ofstream(argv[1], std::ios::binary | std::ios::trunc) << "PK\x03\x04 half of it";
                 a.launcher.ending = {platform::Launcher::Ended::How::Exited, 1,
                                      "pkzip: " + argv[1] + ": No space left on device\n"};
             };
         },
         ": No space left on device."},
        {"an archiver that does nothing", [](AppHarness&) {}, "pkzip left the reply packet as it was."},
        {"an archiver that removes it",
         [](AppHarness& a) {
             // A run that ends without an error is not taken for success: the staged file is
             // looked at afterwards, and its absence is told in words of its own.
             a.launcher.program = [](const std::vector<std::string>& argv) {
                 std::filesystem::remove(argv[1]);
             };
         },
         "pkzip made no reply packet."},
        {"a crash",
         [](AppHarness& a) {
             a.launcher.ending = {platform::Launcher::Ended::How::Crashed, 0, ""};
         },
         "pkzip crashed."},
        {"stopped",
         [&](AppHarness& a) {
             a.launcher.program = pkzip;
             a.launcher.runsFor = -1;
             // The wait is broken off even though the archiver is set up to do its work: a stopped
             // run must not replace the old reply packet.
             a.ui.stopWait(2);
         },
         "it was stopped."},
    };
    for (const Case& c : cases) {
        // Each case needs a harness of its own, since the exit destroys the window. The fixture's
        // harness is not started in this test.
        AppHarness a;
        readyForPackets(a, {"flame2.wav"});
        openInbox(a, {from("X", {"x"})}, "JOHN DOE", {{"0", "Main"}});
        std::string error;
        // An earlier reply packet must exist, so that a case can show either that it was added to
        // or that it stayed as it was, byte for byte.
        ASSERT_TRUE(tools::writeZip(a.home / "REP/MYBOARD.REP", {{"OLD.MSG", "an earlier export"}}, error));
        const std::string oldPacket = a.home.read("REP/MYBOARD.REP");
        a.home.write("WORK/MYBOARD.MSG", std::string(256, 'r'));
        c.arrange(a);
        a.ui.answer(platform::answer::kOk);   // on his way
        a.ui.answer(platform::answer::kYes);  // export
        a.host->command(r::ctl::kExitButton);
        EXPECT_TRUE(a.window().destroyed()) << c.what;
        EXPECT_EQ(a.home.read("WORK/MYBOARD.MSG"), std::string(256, 'r')) << c.what << ": the outbox stays";
        EXPECT_EQ(platform::DiskFiles().find(a.home / "REP", "*"), std::vector<std::string>{"MYBOARD.REP"})
            << c.what << ": nothing else is left";
        EXPECT_FALSE(a.home.exists("REP/.MYBOARD.REP." + std::to_string(::getpid()) + ".tmp")) << c.what;
        if (!c.says) {
            std::vector<tools::Entry> entries;
            ASSERT_TRUE(tools::readEntries(a.home / "REP/MYBOARD.REP", entries, error)) << error;
            // The old entry comes first and the outbox after it, so the archiver worked on a copy
            // of the old packet and not on an empty file.
            EXPECT_EQ(entries, (std::vector<tools::Entry>{{"OLD.MSG", "an earlier export"},
                                                          {"MYBOARD.MSG", std::string(256, 'r')}}));
            // The last box is still the export question, so no message of failure followed it.
            EXPECT_EQ(a.ui.boxes().back().text,
                      "The OUTBOX contains messages.\r\nExport them to a reply packet?");
            continue;
        }
        EXPECT_EQ(a.home.read("REP/MYBOARD.REP"), oldPacket) << c.what << ": the old reply packet stays";
        const std::string& said = a.ui.boxes().back().text;
        const std::string prefix =
            "The reply packet " + (a.home / "REP/MYBOARD.REP") + " could not be made: ";
        EXPECT_EQ(said.substr(0, prefix.size()), prefix) << c.what << ": " << said;
        // Only the end of the reason is compared, with the closing sentence right after it: a
        // reason may begin with the archiver's own words and a path that changes from run to run.
        EXPECT_NE(
            said.find(std::string(c.says) + "\r\nThe outbox stays, and the old reply packet is as it was."),
            std::string::npos)
            << c.what << ": " << said;
    }
}

// The road of a packet: a packet at start, Reply on its first message, Send with a new
// subject, Exit with OK and Yes; the reply packet unpacks with Debian's unzip and reads back.
TEST_F(Reply, TheRoadOfAPacketEndsInAReplyPacket) {
    unpackWithStandIn(h);
    // One program serves both directions and tells them apart by its name: pkunzip when the packet
    // is opened at the start, pkzip at the exit.
    h.launcher.program = [](const std::vector<std::string>& argv) {
        std::string error;
        if (argv[0] == "pkunzip") tools::extractAll(argv[1], argv[2], error);
        if (argv[0] == "pkzip") tools::putFile(argv[1], argv[2], error);
    };
    h.home.makeDir("QWK");
    Msg m = from("JOHN SMITH", {"Can you read this?"});
    m.subject = "A question";
    m.conference = 300;
    writePacket(h.home / "QWK/MYBOARD.QWK", controlFile("JOHN DOE", {{"0", "Main"}, {"300", "Big"}}),
                messageFile({m, from("ANNE", {"other"})}));
    ASSERT_TRUE(h.start());
    ASSERT_TRUE(h.window().run().place.personalView());
    press(r::ctl::kReply);
    area().insert("Yes, every word.\r\n");
    send([](Dialog& d) { d.edited(r::kMsgSubject, "Re: A question"); });
    h.ui.answer(platform::answer::kOk);
    h.ui.answer(platform::answer::kYes);
    press(r::ctl::kExitButton);
    ASSERT_TRUE(h.home.exists("REP/MYBOARD.REP"));

    // A folder of its own for unpacking, so that the file read back can only have come out of the
    // archive.
    TempHome out;
    const std::string command = "cd '" + out.path() + "' && unzip -q '" + (h.home / "REP/MYBOARD.REP") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string msg = out.read("MYBOARD.MSG");
    EXPECT_EQ(msg, h.home.read("WORK/MYBOARD.MSG")) << "byte for byte the outbox";
    packet::StandaloneLists own;
    packet::Place st;
    packet::scanInto(own.lists, st, std::make_shared<platform::MemoryInFile>(msg), "", {});
    ASSERT_EQ(own.messages.count(), 1);
    // The list shows the subject at its full width in the header: "Re: A question" has 14
    // characters, and 11 blanks make 25.
    EXPECT_EQ(own.messages.textAt(0), "JOHN DOE > JOHN SMITH : Re: A question" + std::string(11, ' '));
    packet::CurrentMessage sent;
    platform::MemoryInFile file(msg);
    ASSERT_GT(packet::readMessageAt(file, own.lists.index[0].offset(), sent), 0);
    EXPECT_EQ(sent.conference, 300);
    const auto body = packet::splitBody(sent.body);
    EXPECT_EQ(body.lines.at(0), "JS> Can you read this?");
    EXPECT_EQ(body.lines.at(3), "Yes, every word.");
}

// A board identifier with trailing blanks names the files without them, as the board expects
// them; the outbox's identity block is the identifier padded with blanks as ever.
TEST_F(Reply, ABoardIdentifierWithTrailingBlanksNamesTheFilesWithout) {
    h.launcher.program = [](const std::vector<std::string>& argv) {
        std::string error;
        if (argv[0] == "pkzip") tools::putFile(argv[1], argv[2], error);
    };
    // Two blanks follow the identifier in the control file. Carried into a name, they would give
    // "MYBOARD  .MSG", a file that a board does not look for.
    writeInbox(h.home, controlFile("JOHN DOE", {{"0", "Main"}}, "Test Board", "1234,MYBOARD  "),
               messageFile({from("JOHN SMITH", {"hello"})}));
    ASSERT_TRUE(h.start());
    EXPECT_EQ(h.window().run().info.outboxName, "MYBOARD.MSG");
    EXPECT_EQ(h.window().run().info.packetName, "MYBOARD.QWK");
    press(r::ctl::kReply);
    send();
    // The pattern also matches a name with blanks before the dot, so a wrongly named file beside
    // the right one would be found.
    EXPECT_EQ(platform::DiskFiles().find(h.home / "WORK", "MYBOARD*"),
              std::vector<std::string>{"MYBOARD.MSG"});
    EXPECT_EQ(outbox().substr(0, 128), "MYBOARD" + std::string(121, ' '));
    h.ui.answer(platform::answer::kOk);
    h.ui.answer(platform::answer::kYes);
    press(r::ctl::kExitButton);
    EXPECT_EQ(platform::DiskFiles().find(h.home / "REP", "*"), std::vector<std::string>{"MYBOARD.REP"});
    std::vector<tools::Entry> entries;
    std::string error;
    ASSERT_TRUE(tools::readEntries(h.home / "REP/MYBOARD.REP", entries, error)) << error;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, "MYBOARD.MSG");
}

// The dialog's fields hold 25 characters, as the header's do: an address of exactly 25 goes out whole.
TEST_F(Reply, AnAddressOfTwentyFiveCharactersIsKeptWhole) {
    const std::string sender = "BARTHOLOMEW WILLIAMSON JR";
    // Guards the test itself: with a shorter name a cut at 24 would go unseen. At 25 the field has
    // no room for a blank or an end mark.
    ASSERT_EQ(sender.size(), 25u);
    open({from(sender, {"hello"})});
    press(r::ctl::kReply);
    send();
    const std::string file = outbox();
    ASSERT_GE(file.size(), 256u);
    EXPECT_EQ(h::fieldText(reinterpret_cast<const unsigned char*>(file.data() + 128), h::kTo), sender);
}

// Private is the default for a reply to private mail, and for nothing else.
TEST_F(Reply, OnlyAReplyToPrivateMailStartsPrivate) {
    Msg secret = from("ANNE", {"between us"});
    secret.status = '+';
    open({secret});
    struct Case {
        const char* name;
        int command;
        int privateChecked;
        char status;
    };
    // Both start from the same private message, so the difference in the result comes from the
    // command alone.
    for (const Case& c : {Case{"New", r::ctl::kNew, 0, ' '}, Case{"Reply", r::ctl::kReply, 1, '*'}}) {
        press(c.command);
        area().type("text\r\n");
        // The outbox begins anew for each case, so that byte 128 is the status of the reply just
        // sent. On the first turn there is no file yet, which remove() does not treat as an error.
        std::filesystem::remove(h.home / "WORK/MYBOARD.MSG");
        send([&](Dialog& d) {
            EXPECT_EQ(d.control(r::kMsgPrivate).checked(), c.privateChecked) << c.name;
            // Of Public and Private exactly one is on, hence the complement.
            EXPECT_EQ(d.control(r::kMsgPublic).checked(), 1 - c.privateChecked) << c.name;
        });
        // at() throws if the outbox is too short, so a Send that stored nothing fails here instead
        // of reading past the end.
        EXPECT_EQ(outbox().at(128), c.status) << c.name;
    }
}

// Message numbers repeat across conferences: the reference goes by the message replied to.
TEST_F(Reply, TheReferenceIsTheMessageRepliedToNotOneOfTheSameNumber) {
    Msg first = from("ANNE", {"in Main"});
    // Both messages carry number 7 in different conferences. A reference found by comparing
    // numbers would take Bob's message for Anne's.
    first.number = "7";
    Msg second = from("BOB", {"in Big"});
    second.number = "7";
    second.conference = 300;
    open({first, second});
    press(r::cmd::kOther);
    press(r::ctl::kReply);
    // The reply to Anne is begun but never sent. Moving on must drop its reference with its text.
    area().type("an answer to Anne\r\n");
    press(r::ctl::kNext);  // OK to discard: the other number 7 comes up
    ASSERT_EQ(current().fields[CurrentMessage::kFrom].substr(0, 3), "BOB");
    area().type("not a reply\r\n");
    send();
    std::string file = outbox();
    EXPECT_EQ(h::fieldText(reinterpret_cast<const unsigned char*>(file.data() + 128), h::kReference),
              std::string(8, ' '))
        << "Bob's message was never replied to";
    // A Reply to it, on the other hand, refers to it, also when sent twice.
    press(r::ctl::kReply);
    send();
    // The second Send goes out from the same draft, which must still know the message it answers.
    send();
    file = outbox();
    packet::StandaloneLists own;
    packet::Place st;
    packet::scanInto(own.lists, st, std::make_shared<platform::MemoryInFile>(file), "", {});
    ASSERT_EQ(own.offsets.count(), 3);
    // Starts at 1: reply 0 is the text typed under Bob's message without Reply, whose reference
    // was checked above.
    for (int i = 1; i < 3; ++i) {
        const auto* rec = reinterpret_cast<const unsigned char*>(
            file.data() + std::stoll(own.offsets.items()[static_cast<std::size_t>(i)]));
        EXPECT_EQ(h::fieldText(rec, h::kReference), "7       ") << i;
    }
}

// With no message read yet, the carried fields are what a board expects of a new message.
TEST_F(Reply, ANewMessageBeforeAnyMessageWasReadHasBlankCarriedFields) {
    // A packet that opens but holds no message, so there is no header that New could take its
    // fields from.
    writeInbox(h.home, controlFile("JOHN DOE"), messageFile({}));
    ASSERT_TRUE(h.start());
    press(r::ctl::kNew);
    area().type("The first word on this board\r\n");
    send();
    const std::string file = outbox();
    ASSERT_GE(file.size(), 256u);
    const auto* rec = reinterpret_cast<const unsigned char*>(file.data() + 128);
    EXPECT_EQ(h::fieldText(rec, h::kPassword), std::string(12, ' '));
    EXPECT_EQ(rec[122], 0xE1) << "active";
    EXPECT_EQ(rec[125], ' ');
    EXPECT_EQ(rec[126], ' ') << "a blank logical number";
}

// Without a packet there is no outbox: Send says so before it changes anything.
TEST_F(Reply, SendWithoutAPacketRefusesBeforeItTouchesTheDraft) {
    // With no packet to open, the start shows the file dialog; Cancel there leaves the program
    // running without one.
    h.ui.byDefault("FILEOPEN", ScriptedUi::press(2));
    ASSERT_TRUE(h.start());
    press(r::ctl::kNew);
    area().type("Words with nowhere to go\r\n");
    const std::string text = area().text();
    // Copies of all that a Send could change, taken before it and compared after: the text, the
    // fields, the raw header and the tagline chosen.
    const auto fields = current().fields;
    const auto header = current().header;
    const std::string tagline = h.window().run().taglines.current;
    // Drops what the start recorded, so that the boxes and dialogs checked below come from Send
    // alone.
    h.ui.forget();
    press(r::ctl::kSend);
    EXPECT_EQ(h.ui.boxTexts(),
              std::vector<std::string>{"No packet is open, so there is no outbox\r\nto store the reply in."});
    EXPECT_TRUE(h.ui.dialogs().empty()) << "no Send Message dialog";
    EXPECT_EQ(area().text(), text) << "no footer";
    EXPECT_EQ(current().fields, fields);
    EXPECT_EQ(current().header, header);
    EXPECT_EQ(h.window().run().taglines.current, tagline);
}

// After Reply the keyboard is below the quote, after New at the start of the empty area.
TEST_F(Reply, ReplyAndNewGiveTheAreaTheKeyboard) {
    open({from("JOHN SMITH", {"question?"})});
    press(r::ctl::kReply);
    EXPECT_TRUE(area().focused()) << "not the Reply button's";
    // The insertion point is at the very end, so what is typed next lands below the quote without
    // a click.
    EXPECT_EQ(area().selection().start, area().length());
    press(r::ctl::kNew);
    EXPECT_TRUE(area().focused());
    EXPECT_EQ(area().selection().start, 0);
}

// A typed paragraph is shown wrapped at a blank within 79 columns, and goes out as those
// lines; the footer's tagline line goes out whole.
TEST_F(Reply, ATypedParagraphGoesOutAsTheLinesItIsShownIn) {
    const std::string tagline(90, 't');
    // Replaces the fixture's tagline before the packet is opened. With 90 characters its line is
    // longer than the 79 that typed lines are held to.
    h.home.write("qv.tag", tagline + "\r\n");
    open({from("X", {"x"})});
    press(r::ctl::kNew);
    std::string paragraph;
    for (int i = 0; i < 40; ++i) paragraph += "word" + std::to_string(i) + " ";
    paragraph += "end";
    area().type(paragraph + "\r\n" + std::string(100, 'z') + "\r\n");
    // The rows are taken before Send, so that the stored lines are compared with what the user saw
    // while typing.
    const auto shown = area().wrapped(0);
    ASSERT_GT(shown.size(), 2u);
    send();
    const std::string file = outbox();
    const std::string body = file.substr(256);
    std::vector<std::string> lines;
    // Cuts the body at each 0xE3. The blanks that pad the last block have no line end after them
    // and so do not become a line.
    for (std::size_t at = 0, end; (end = body.find('\xE3', at)) != std::string::npos; at = end + 1)
        lines.push_back(body.substr(at, end - at));
    ASSERT_GE(lines.size(), shown.size() + 5);
    std::string joined;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(lines[i], shown[i]);
        EXPECT_LE(lines[i].size(), 79u);
        EXPECT_NE(lines[i].back(), ' ');
        // The blank at each wrap is left out of the stored lines; one put back between them must
        // give the paragraph as typed.
        joined += (i ? " " : "") + lines[i];
    }
    EXPECT_EQ(joined, paragraph);
    EXPECT_EQ(lines[shown.size()], std::string(79, 'z')) << "a word longer than a line is cut at 79";
    // The rest of the long word: 100 less 79.
    EXPECT_EQ(lines[shown.size() + 1], std::string(21, 'z'));
    EXPECT_EQ(lines.back(), reply::Composer::taglineLine(tagline)) << "the tagline line whole";
}

// The area holds the message's own lines, however long: the ten lines of the quote limit are
// those, not the rows that a view wraps them in, and every word of them is quoted.
TEST_F(Reply, TheQuoteLimitCountsTheMessagesLinesNotTheRowsShown) {
    std::string line;
    for (int i = 0; i < 25; ++i) line += (i ? " word" : "word") + std::to_string(i);
    // Makes sure that each line needs more than one row of 79 columns, without which lines and
    // rows would be the same number.
    ASSERT_GT(line.size(), 150u);
    // Nine such lines fill at least 18 rows, far over ten, but only ten lines with the empty one
    // at the end.
    open({from("AB CD", std::vector<std::string>(9, line))});
    EXPECT_EQ(area().lineCount(), 10) << "nine lines and the empty one after them";
    press(r::ctl::kReply);
    EXPECT_TRUE(h.ui.boxes().empty()) << "nine lines: no question";
    std::string quoted, expected;
    for (int i = 0; i < 9; ++i) expected += (i ? " " : "") + line;
    // The last three lines are the lone prefix and the two empty ones, which belong to no word of
    // the message.
    for (int i = 0; i + 3 < area().lineCount(); ++i) {
        ASSERT_EQ(area().line(i).rfind("AC> ", 0), 0u) << area().line(i);
        quoted += (i ? " " : "") + area().line(i).substr(4);
    }
    EXPECT_EQ(quoted, expected);
}

// The mark is what a broken line repeats on each piece, so taking ordinary text for one would put
// words in the message that nobody wrote.
TEST(QuoteMark, InitialsAndNestedQuotesButNoComparison) {
    // A mark includes the blank after it, and "JS>text" without that blank has none. Nested marks
    // count as one, a leading blank belongs to the mark, and a digit may stand among the initials,
    // as in "x2> ".
    const std::pair<const char*, const char*> cases[] = {
        {"JS> text", "JS> "},   {"S > text", "S > "},  {">> text", ">> "}, {"JS> AB> text", "JS> AB> "},
        {" JS> text", " JS> "}, {"if a > b then", ""}, {"JS>text", ""},    {"> ", "> "},
        {"plain", ""},          {"x2> y", "x2> "},
    };
    for (const auto& [line, mark] : cases) EXPECT_EQ(reply::quoteMark(line), mark) << line;
}
