// SPDX-License-Identifier: GPL-3.0-or-later
// What a board reads of the replies: each case typed in the main window, stored, and read back
// by a reader of the reply packet's format.
#include <gtest/gtest.h>

#include <functional>

#include "reply/Composer.h"
#include "reply/Outbox.h"
#include "resources/Ids.h"
#include "resources/templates/Reply.h"
#include "resources/templates/Spelling.h"
#include "spelling/Dictionary.h"
#include "tests/support/PacketHome.h"
#include "tests/support/ReplyPacketReader.h"
#include "tools/Archive.h"

using platform::Dialog;
using namespace testing_support;
namespace r = resources;

namespace {

const std::string kPolish =
    "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84";
const std::string kJapanese =
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88";
const std::string kUtf8Notice =
    "This message holds characters that the PC character set lacks,\r\n"
    "so it will be sent in UTF-8. Older boards may show them wrongly.";

std::string words(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += (i ? " word" : "word") + std::to_string(i);
    return out;
}

// The lines of a stored body joined again as the paragraphs they were: pieces that the store
// broke at a blank, each after the first without the quote mark of the first.
std::string rejoined(const std::vector<std::string>& lines, std::size_t from, std::size_t to,
                     const std::string& mark = "") {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        EXPECT_EQ(lines[i].rfind(mark, 0), 0u) << lines[i];
        out += (out.empty() ? "" : " ") + lines[i].substr(mark.size());
    }
    return out;
}

struct Writer {
    Writer() {
        readyForPackets(h, {"flame2.wav"});
        h.home.write("qv.tag", "The one tagline\r\n");
    }
    // A classic packet: CP437, no HEADERS.DAT.
    void openClassic(const std::vector<Msg>& msgs) {
        openInbox(h, msgs, "JOHN DOE", {{"0", "Main"}, {"300", "Big"}});
    }
    // Today's packet: HEADERS.DAT and UTF-8 bodies.
    void openToday() {
        const TodaysPacket p = todaysPacket();
        writeInbox(h.home, controlFile("JOHN DOE"), p.messages);
        h.home.write("WORK/HEADERS.DAT", p.headersDat);
        ASSERT_TRUE(h.start());
        h.ui.forget();
    }
    platform::TextEditBuffer& area() { return h.host->edit(); }
    void press(int id) { h.host->command(id); }
    void send(std::function<void(Dialog&)> edit = {}) {
        h.ui.onDialog("MESSAGE", [edit](Dialog& d) {
            if (edit) edit(d);
            d.clicked(1);
        });
        press(r::ctl::kSend);
    }
    std::string outbox() { return h.home.read("WORK/MYBOARD.MSG"); }
    // The outbox as the board gets it, with the HEADERS.DAT the export makes for it.
    ReadPacket stored() {
        const std::string file = outbox();
        return readReplyPacket(file, reply::replyHeadersDat(file));
    }
    void chooseOutbox() {
        const auto items = h.window().run().lists.sources.items();
        const auto at = std::find(items.begin(), items.end(), "OUTBOX");
        ASSERT_NE(at, items.end());
        h.host->choose(r::ctl::kSourceList, static_cast<int>(at - items.begin()));
        h.ui.forget();
    }
    // Ends the run with the export, packed by our own archiver, and reads the reply packet.
    ReadPacket packedAtExit() {
        h.launcher.program = [](const std::vector<std::string>& argv) {
            std::string error;
            for (std::size_t i = 2; i < argv.size(); ++i) {
                if (!tools::putFile(argv[1], argv[i], error)) throw std::runtime_error(error);
            }
        };
        h.ui.answer(platform::answer::kYes);
        press(r::cmd::kExit);
        EXPECT_TRUE(h.window().destroyed());
        return readReplyArchive(h.home / "REP/MYBOARD.REP", "MYBOARD.MSG");
    }

    AppHarness h;
};

// Every case ends with one reply stored: what the board reads of it is what was typed.
struct Case {
    const char* what;
    bool today;              // today's packet, else a classic one
    std::vector<Msg> inbox;  // for a classic packet
    std::function<void(Writer&)> write;
    std::function<void(Dialog&)> dialog;
    std::string to, subject;
    bool utf8;
    std::function<void(const ReadReply&)> body;
    bool private_ = false;
    // The Message-ID of the message answered, as HEADERS.DAT and the kludge line give it.
    std::string inReplyTo = {};
};

std::vector<Case> cases() {
    Msg longLines;
    longLines.from = "JOHN SMITH";
    longLines.to = "JOHN DOE";
    longLines.subject = "Long lines";
    longLines.lines = {words(30), "short line", words(25)};
    Msg privateMail = longLines;
    privateMail.status = '+';
    privateMail.lines = {"Just between us."};
    Msg withId = longLines;
    withId.from = "HANS M\x9ALLER";  // in CP437
    withId.lines = {"@MSGID: 1:2/3 cafe", "Has an id."};
    return {
        {"long quoted lines",
         false,
         {longLines},
         [](Writer& s) {
             s.press(r::ctl::kReply);
             s.area().type("My answer.");
         },
         {},
         "JOHN SMITH",
         "Long lines",
         false,
         [](const ReadReply& r) {
             // The quote of 30 and of 25 words, each piece prefixed; the short line between.
             std::size_t i = 0;
             while (i < r.lines.size() && r.lines[i] != "JS> short line") ++i;
             ASSERT_LT(i, r.lines.size());
             EXPECT_EQ(rejoined(r.lines, 0, i, "JS> "), words(30));
             std::size_t j = i + 1;
             while (j < r.lines.size() && r.lines[j] != "JS> ") ++j;
             EXPECT_EQ(rejoined(r.lines, i + 1, j, "JS> "), words(25));
             EXPECT_EQ(r.lines[j + 2], "My answer.");
         }},
        {"a paragraph of 300 characters",
         false,
         {longLines},
         [](Writer& s) {
             s.press(r::ctl::kNew);
             s.area().type(words(44).substr(0, 300) + "\r\nSecond paragraph.");
         },
         {},
         "ALL",
         "Long lines",
         false,
         [](const ReadReply& r) {
             std::size_t i = 0;
             while (i < r.lines.size() && r.lines[i] != "Second paragraph.") ++i;
             ASSERT_LT(i, r.lines.size());
             EXPECT_GE(i, 4u) << "300 characters in lines of 79 at most";
             EXPECT_EQ(rejoined(r.lines, 0, i), words(44).substr(0, 300));
         }},
        {"Polish in a classic packet",
         false,
         {longLines},
         [](Writer& s) {
             s.press(r::ctl::kNew);
             s.area().typeCharacters(kPolish + "\r\n");
         },
         {},
         "ALL",
         "Long lines",
         true,
         [](const ReadReply& r) { EXPECT_EQ(r.lines.at(0), kPolish); }},
        {"Japanese in a classic packet",
         false,
         {longLines},
         [](Writer& s) {
             s.press(r::ctl::kReply);
             s.area().typeCharacters(kJapanese);
         },
         {},
         "JOHN SMITH",
         "Long lines",
         true,
         [](const ReadReply& r) {
             EXPECT_EQ(r.lines.at(0).rfind("JS> ", 0), 0u);
             EXPECT_NE(std::find(r.lines.begin(), r.lines.end(), kJapanese), r.lines.end());
         }},
        {"Polish in today's packet",
         true,
         {},
         [](Writer& s) {
             s.press(r::ctl::kReply);
             s.area().typeCharacters("Dzi\xC4\x99kuj\xC4\x99! " + kPolish);
         },
         {},
         "Maximilianus-Bartholomaeus Schmidt",
         "Gr\xC3\xBC\xC3\x9F"
         "e aus M\xC3\xBCnchen und dem ganzen Umland",
         true,
         [](const ReadReply& r) {
             EXPECT_EQ(r.lines.at(0).substr(0, 5), "MS> G");
             EXPECT_EQ(r.lines.back().find(" QV "), 4u) << "the footer last, its separator in UTF-8";
             EXPECT_NE(std::find(r.lines.begin(), r.lines.end(), "Dzi\xC4\x99kuj\xC4\x99! " + kPolish),
                       r.lines.end());
         },
         false,
         "<1@board>"},
        {"a reply to a message whose section and body give ids",
         true,
         {},
         [](Writer& s) {
             s.press(r::ctl::kNext);
             s.press(r::ctl::kReply);
             s.area().type("Thanks.");
         },
         {},
         "Another Sender With A Long Name",
         "A subject that is much longer than the header",
         false,
         [](const ReadReply& r) { EXPECT_EQ(r.lines.at(0), "AS> Hello there."); },
         false,
         "<2@board>"},
        {"a reply to a message whose body alone gives an id",
         true,
         {},
         [](Writer& s) {
             for (int i = 0; i < 3; ++i) s.press(r::ctl::kNext);
             s.press(r::ctl::kReply);
             s.area().type("Thanks.");
         },
         {},
         "Wilhelmina Konstantinopolous-Smythe",
         "Both say it",
         false,
         [](const ReadReply& r) { EXPECT_EQ(r.lines.at(0), "WK> Text of four."); },
         false,
         "1:2/3 ef01"},
        {"a CP437 reply to a message with an id",
         false,
         {withId},
         [](Writer& s) {
             s.press(r::ctl::kReply);
             s.area().type("Thanks.");
         },
         {},
         "HANS M\xC3\x9CLLER",
         "Long lines",
         false,
         [](const ReadReply& r) {
             EXPECT_TRUE(r.hasSection) << "HEADERS.DAT made for the id alone";
             EXPECT_EQ(r.sectionTo, "HANS M\xC3\x9CLLER") << "the header's CP437 in UTF-8";
             EXPECT_EQ(r.lines.at(0), "HM> Has an id.");
         },
         false,
         "1:2/3 cafe"},
        {"Japanese to and subject in today's packet",
         true,
         {},
         [](Writer& s) {
             s.press(r::ctl::kNew);
             s.area().typeCharacters(kJapanese + "\r\n");
         },
         [](Dialog& d) {
             d.edited(r::kMsgTo, "\xE5\xB1\xB1\xE7\x94\xB0");
             d.edited(r::kMsgSubject, kJapanese);
         },
         "\xE5\xB1\xB1\xE7\x94\xB0",
         kJapanese,
         true,
         [](const ReadReply& r) { EXPECT_EQ(r.lines.at(0), kJapanese); }},
        {"a 40-character To",
         false,
         {longLines},
         [](Writer& s) {
             s.press(r::ctl::kNew);
             s.area().type("To someone with a long name.\r\n");
         },
         [](Dialog& d) { d.edited(r::kMsgTo, "Bartholomew Fitzwilliam Longname-Smythe"); },
         "Bartholomew Fitzwilliam Longname-Smythe",
         "Long lines",
         false,
         [](const ReadReply& r) {
             EXPECT_EQ(r.qwkeTo, "Bartholomew Fitzwilliam Longname-Smythe") << "QWKE's line";
             EXPECT_EQ(r.sectionTo, "Bartholomew Fitzwilliam Longname-Smythe") << "HEADERS.DAT's";
             EXPECT_EQ(r.to, "Bartholomew Fitzwilliam L") << "the header's 25";
             EXPECT_EQ(r.lines.at(0), "To someone with a long name.");
         }},
        {"a private reply",
         false,
         {privateMail},
         [](Writer& s) {
             s.press(r::ctl::kReply);
             s.area().type("Understood.");
         },
         {},
         "JOHN SMITH",
         "Long lines",
         false,
         [](const ReadReply& r) {
             EXPECT_EQ(r.lines.at(0), "JS> Just between us.");
             EXPECT_EQ(r.reference, "1       ");
         },
         true},
    };
}

}  // namespace

TEST(Sent, WhatTheBoardReadsIsWhatWasTyped) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        Writer w;
        if (c.today) {
            w.openToday();
        } else {
            w.openClassic(c.inbox);
        }
        c.write(w);
        w.send(c.dialog);
        const auto texts = w.h.ui.boxTexts();
        const bool told = std::find(texts.begin(), texts.end(), kUtf8Notice) != texts.end();
        EXPECT_EQ(told, c.utf8 && !c.today) << "the UTF-8 notice for a board that showed no sign of it";
        for (const ReadPacket& p : {w.stored(), w.packedAtExit()}) {
            EXPECT_TRUE(p.faults.empty()) << p.faults.front();
            ASSERT_EQ(p.replies.size(), 1u);
            const ReadReply& r = p.replies[0];
            EXPECT_TRUE(r.faults.empty()) << r.faults.front();
            EXPECT_EQ(r.wholeTo, c.to);
            EXPECT_EQ(r.wholeSubject, c.subject);
            EXPECT_EQ(r.wholeFrom, "JOHN DOE");
            EXPECT_EQ(r.sectionInReplyTo, c.inReplyTo);
            EXPECT_EQ(r.kludgeReply, c.inReplyTo);
            // A classic packet's reply packet has no HEADERS.DAT unless a reply needs one.
            if (!c.today && !c.utf8 && c.inReplyTo.empty() && c.to.size() <= 25) {
                EXPECT_FALSE(r.hasSection);
            }
            if (r.hasSection) {
                EXPECT_EQ(r.sectionSender, "JOHN DOE");
                EXPECT_EQ(r.sectionFrom, "JOHN DOE") << "for older importers too";
            }
            EXPECT_EQ(r.utf8, c.utf8);
            EXPECT_EQ(r.linesEndWithLf, c.utf8) << "UTF-8 lines end with LF, CP437 ones with 0xE3";
            EXPECT_EQ(r.status, c.private_ ? '*' : ' ');
            EXPECT_EQ(r.active, 0xE1);
            EXPECT_EQ(r.password, std::string(12, ' '));
            for (const std::string& l : r.lines)
                EXPECT_LE(platform::columns(l, platform::Encoding::Utf8), 79u) << l;
            ASSERT_GE(r.lines.size(), 2u);
            EXPECT_EQ(r.lines[r.lines.size() - 2], "---");
            c.body(r);
        }
    }
}

// A queued reply shown from the outbox is changed and sent again in its own place, once; Trash
// takes one back. The reply packet holds what the outbox then holds.
TEST(Sent, AQueuedReplyIsChangedInItsPlaceOrTakenBack) {
    Writer w;
    Msg m;
    m.from = "JOHN SMITH";
    m.to = "JOHN DOE";
    m.lines = {"question?"};
    w.openClassic({m});
    const auto sendNew = [&w](const std::string& text, const std::string& subject) {
        w.press(r::ctl::kNew);
        w.area().type(text);
        w.send([subject](Dialog& d) { d.edited(r::kMsgSubject, subject); });
    };
    sendNew("first", "One");
    sendNew("second", "Two");
    sendNew("third", "Three");
    const std::string before = w.outbox();
    const ReadPacket three = w.stored();
    ASSERT_EQ(three.replies.size(), 3u);

    w.chooseOutbox();
    w.press(r::ctl::kNext);
    ASSERT_EQ(w.area().line(0), "second");
    w.area().setSelection(0, 0);
    w.area().type("Changed: ");
    w.send([](Dialog& d) {
        EXPECT_EQ(d.control(r::kMsgSubject).text(), "Two") << "the queued reply's fields";
        d.edited(r::kMsgSubject, "Two, again");
    });
    const ReadPacket changed = w.stored();
    ASSERT_EQ(changed.replies.size(), 3u) << "in place of the old one, not beside it";
    EXPECT_EQ(changed.replies[1].wholeSubject, "Two, again");
    EXPECT_EQ(changed.replies[1].lines.at(0), "Changed: second");
    EXPECT_EQ(std::count(changed.replies[1].lines.begin(), changed.replies[1].lines.end(), "---"), 1)
        << "one footer, the new one";
    const std::string after = w.outbox();
    EXPECT_EQ(after.substr(0, static_cast<std::size_t>(three.replies[1].offset)),
              before.substr(0, static_cast<std::size_t>(three.replies[1].offset)))
        << "the replies before it as they were";
    EXPECT_EQ(after.substr(static_cast<std::size_t>(changed.replies[2].offset)),
              before.substr(static_cast<std::size_t>(three.replies[2].offset)))
        << "and those after it";
    EXPECT_EQ(w.area().line(0), "Changed: second") << "shown again as stored";
    EXPECT_EQ(w.h.window().run().place.position(), 2);

    // Trash asks as a discard does; Cancel keeps the reply, OK takes it out.
    w.h.ui.forget();
    w.h.ui.answer(platform::answer::kCancel);
    w.press(r::ctl::kTrash);
    ASSERT_EQ(w.h.ui.boxes().size(), 1u);
    EXPECT_EQ(w.h.ui.boxes()[0].text, "Delete this reply from the outbox?");
    EXPECT_EQ(w.h.ui.boxes()[0].buttons, platform::Buttons::OkCancel);
    EXPECT_EQ(w.outbox(), after);
    w.press(r::ctl::kTrash);
    const ReadPacket two = w.stored();
    ASSERT_EQ(two.replies.size(), 2u);
    EXPECT_EQ(two.replies[0].wholeSubject, "One");
    EXPECT_EQ(two.replies[1].wholeSubject, "Three");
    const ReadPacket packed = w.packedAtExit();
    EXPECT_TRUE(packed.faults.empty());
    ASSERT_EQ(packed.replies.size(), 2u);
    EXPECT_EQ(packed.replies[1].lines.at(0), "third");
}

// Send asks before it stores an empty message, or one nobody typed into; New leaves the
// keyboard in the area, shown, whatever the view.
TEST(Sent, EmptyAndUnchangedMessagesAskAndNewTakesTheKeyboard) {
    Writer w;
    Msg m;
    m.from = "JOHN SMITH";
    m.to = "JOHN DOE";
    w.openClassic({m, m});
    ASSERT_TRUE(w.h.window().run().reader.colourView);
    w.press(r::ctl::kNew);
    EXPECT_TRUE(w.area().visible()) << "the area the keys go to is shown";
    EXPECT_TRUE(w.area().focused());
    w.h.ui.answer(platform::answer::kCancel);
    w.press(r::ctl::kSend);
    EXPECT_EQ(w.h.ui.boxTexts(),
              std::vector<std::string>{"The message area is empty.\r\nSend an empty message?"});
    EXPECT_TRUE(w.h.ui.dialogs().empty());
    EXPECT_FALSE(w.h.home.exists("WORK/MYBOARD.MSG"));
    EXPECT_EQ(w.h.window().run().place.position(), 1);

    w.h.ui.forget();
    w.press(r::ctl::kReply);
    w.h.ui.answer(platform::answer::kCancel);
    w.press(r::ctl::kSend);
    ASSERT_EQ(w.h.ui.boxTexts().size(), 1u);
    // Whole phrases on each line, as the other boxes have them.
    EXPECT_EQ(w.h.ui.boxTexts()[0],
              "Nothing has been typed into this message\r\nsince it was made or last stored.\r\n"
              "Send it as it stands?");
    EXPECT_EQ(w.h.ui.boxes()[0].buttons, platform::Buttons::OkCancel);
    EXPECT_FALSE(w.h.home.exists("WORK/MYBOARD.MSG"));
    w.send();
    EXPECT_EQ(w.stored().replies.size(), 1u) << "OK stores it as it stands";
}

// The UTF-8 notice comes once to a board that showed no sign of UTF-8; Cancel stores nothing
// and leaves the draft as it was.
TEST(Sent, TheUtf8NoticeComesOnceAndCancelStoresNothing) {
    Writer w;
    w.openClassic({Msg{}});
    w.press(r::ctl::kNew);
    w.area().typeCharacters(kPolish);
    const std::string draft = w.area().text();
    w.h.ui.answer(platform::answer::kCancel);
    w.send();
    EXPECT_EQ(w.h.ui.boxTexts(), std::vector<std::string>{kUtf8Notice});
    EXPECT_EQ(w.h.ui.boxes()[0].buttons, platform::Buttons::OkCancel);
    EXPECT_FALSE(w.h.home.exists("WORK/MYBOARD.MSG"));
    EXPECT_EQ(w.area().text(), draft) << "no footer left behind";
    w.send();
    w.area().typeCharacters("\r\n" + kJapanese);
    w.send();
    const auto texts = w.h.ui.boxTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), kUtf8Notice), 2)
        << "once more after the Cancel, then never";
    EXPECT_EQ(w.stored().replies.size(), 2u);
}

// Nor does it come after a restart once the board's outbox holds a reply in UTF-8: the user
// accepted it then. An outbox of CP437 replies alone is no such sign.
TEST(Sent, TheUtf8NoticeStaysAwayOnceTheOutboxHoldsUtf8) {
    Writer w;
    w.openClassic({Msg{}});
    const auto sendNew = [&w](const std::string& utf8) {
        w.h.ui.forget();
        w.press(r::ctl::kNew);
        w.area().typeCharacters(utf8);
        w.send();
        const auto texts = w.h.ui.boxTexts();
        return std::count(texts.begin(), texts.end(), kUtf8Notice);
    };
    // The outbox stays: neither packed at the exit nor moved to the backups at the start.
    w.h.ui.whileBoxOpen([&w](std::string_view text) {
        if (text.rfind("The OUTBOX contains messages.", 0) == 0) w.h.ui.answer(platform::answer::kNo);
    });
    EXPECT_EQ(sendNew("plain"), 0);
    w.h.restart();
    EXPECT_EQ(sendNew(kPolish), 1) << "the outbox holds CP437 alone";
    w.h.restart();
    EXPECT_EQ(sendNew(kJapanese), 0) << "the outbox holds a UTF-8 reply";
    const ReadPacket p = w.stored();
    ASSERT_EQ(p.replies.size(), 3u);
    EXPECT_EQ(p.replies[2].lines.at(0), kJapanese);
}

// A folder shown whose messages are UTF-8 says nothing of the board: they may come from any.
TEST(Sent, AFolderOfUtf8MessagesIsNoSignOfTheBoards) {
    Writer w;
    w.h.home.write("Other.db", packet::titleBlock("Other") + encodeWithBody(Msg{},
                                                                            "Gr\xC3\xBC\xC3\x9F"
                                                                            "e!\n"));
    w.openClassic({Msg{}});
    const auto sources = w.h.window().run().lists.sources.items();
    const auto other = std::find(sources.begin(), sources.end(), "Other");
    ASSERT_NE(other, sources.end());
    w.h.host->choose(r::ctl::kSourceList, static_cast<int>(other - sources.begin()));
    ASSERT_EQ(w.h.window().run().current.encoding, platform::Encoding::Utf8);
    w.h.ui.forget();
    w.press(r::ctl::kNew);
    w.area().typeCharacters(kPolish);
    w.send();
    EXPECT_EQ(w.h.ui.boxTexts(), std::vector<std::string>{kUtf8Notice});
}

// A queued reply with QWKE lines, changed and sent again, holds one QWKE block, and the one
// kludge line of the Message-ID it answers, however often it is sent and whether the area shows
// the kludge lines or not.
TEST(Sent, AQueuedReplyKeepsOneQwkeBlockWhateverTheView) {
    struct Begun {
        const char* what;
        std::function<void(Writer&)> write;  // typing kPolish on a line of its own
        std::string to, subject, inReplyTo;
        std::vector<std::string> quote;  // the lines before it
    };
    const std::string to = "Bartholomew Fitzwilliam Longname-Smythe";
    const std::string subject = "A subject longer than the header holds it";
    const Begun begun[] = {
        {"New, long texts typed",
         [&](Writer& w) {
             w.press(r::ctl::kNew);
             w.area().typeCharacters(kPolish + "\r\n");
             w.send([&](Dialog& d) {
                 d.edited(r::kMsgTo, to);
                 d.edited(r::kMsgSubject, subject);
             });
         },
         to,
         subject,
         "",
         {}},
        {"Reply to a message with long texts and an id",
         [](Writer& w) {
             w.press(r::ctl::kNext);
             w.press(r::ctl::kReply);
             w.area().typeCharacters(kPolish + "\r\n");
             w.send();
         },
         "Another Sender With A Long Name",
         "A subject that is much longer than the header",
         "<2@board>",
         {"AS> Hello there.", "AS> Second line.", "AS> ", ""}},
    };
    for (const Begun& b : begun) {
        for (const bool kludges : {true, false}) {
            SCOPED_TRACE(std::string(b.what) + (kludges ? ", kludge lines shown" : ", kludge lines hidden"));
            Writer w;
            w.openToday();
            b.write(w);
            w.chooseOutbox();
            if (kludges) w.press(r::cmd::kKludgeLines);
            std::string expected = kPolish;
            for (int round = 1; round <= 3; ++round) {
                SCOPED_TRACE("sent again " + std::to_string(round) + " times");
                // Into the body's line, wherever the area shows it.
                int line = 0;
                while (line < w.area().lineCount() && w.area().line(line) != expected) ++line;
                ASSERT_LT(line, w.area().lineCount()) << w.area().text();
                w.area().setSelection(w.area().lineIndex(line), w.area().lineIndex(line));
                w.area().type("+");
                expected = "+" + expected;
                w.send();
                const ReadPacket p = w.stored();
                ASSERT_EQ(p.replies.size(), 1u);
                const ReadReply& r = p.replies[0];
                EXPECT_TRUE(r.faults.empty());
                EXPECT_EQ(r.qwkeTo, b.to);
                EXPECT_EQ(r.qwkeSubject, b.subject);
                EXPECT_EQ(r.kludgeReply, b.inReplyTo);
                EXPECT_EQ(r.sectionInReplyTo, b.inReplyTo);
                // The body right after the one QWKE block and kludge line: the text, then the
                // footer alone.
                std::vector<std::string> body = b.quote;
                body.push_back(expected);
                body.push_back("---");
                ASSERT_FALSE(r.lines.empty());
                body.push_back(r.lines.back());
                EXPECT_EQ(r.lines, body);
            }
        }
    }
}

// Sent as it is shown, with neither Reply nor New, a message of the packet goes without its
// QWKE block and kludge lines, which are the board's data of that message.
TEST(Sent, AShownMessageGoesWithoutItsKludgeLines) {
    for (const bool kludges : {true, false}) {
        SCOPED_TRACE(kludges ? "kludge lines shown" : "kludge lines hidden");
        Writer w;
        w.openToday();
        if (kludges) w.press(r::cmd::kKludgeLines);
        w.press(r::ctl::kNext);
        ASSERT_EQ(w.h.window().run().place.position(), 2);
        w.send();
        const ReadPacket p = w.stored();
        ASSERT_EQ(p.replies.size(), 1u);
        const ReadReply& r = p.replies[0];
        EXPECT_EQ(r.qwkeTo, "Somebody With A Very Long Name Indeed");
        EXPECT_EQ(r.qwkeSubject, "A subject that is much longer than the header");
        // The message's own lines, its last line end, then the footer.
        ASSERT_FALSE(r.lines.empty());
        EXPECT_EQ(r.lines,
                  (std::vector<std::string>{"Hello there.", "Second line.", "", "---", r.lines.back()}));
    }
}

// A Send cancelled at any of its questions leaves the area as it was, the queued reply shown
// with its footer; the next Send stores it with one footer.
TEST(Sent, ACancelledSendLeavesTheAreaAsItWas) {
    struct Cancel {
        const char* what;
        std::function<void(Writer&)> change;  // before Send
        bool dialogOk;                        // else Cancel there
        std::string box;                      // the question cancelled, or none
    };
    const Cancel cancels[] = {
        {"at the question about an unchanged text", {}, true, "Nothing has been typed"},
        {"in the Send Message dialog", [](Writer& w) { w.area().type("More. "); }, false, ""},
        {"at the UTF-8 notice", [](Writer& w) { w.area().typeCharacters(kPolish); }, true, kUtf8Notice},
    };
    for (const Cancel& c : cancels) {
        SCOPED_TRACE(c.what);
        Writer w;
        Msg m;
        m.from = "JOHN SMITH";
        m.to = "JOHN DOE";
        w.openClassic({m});
        w.press(r::ctl::kNew);
        w.area().type("queued");
        w.send();
        w.chooseOutbox();
        ASSERT_EQ(w.area().line(0), "queued");
        w.area().setSelection(3, 3);
        if (c.change) c.change(w);
        const std::string text = w.area().text();
        const auto selection = w.area().selection();
        const bool modified = w.area().modified();
        const std::string outbox = w.outbox();
        ASSERT_NE(text.find("\r\n---\r\n"), std::string::npos) << "the queued reply's footer shown";

        w.h.ui.forget();
        if (c.box.empty()) {
            w.h.ui.onDialog("MESSAGE", [](Dialog& d) { d.clicked(2); });
        } else {
            w.h.ui.onDialog("MESSAGE", [](Dialog& d) { d.clicked(1); });
            w.h.ui.answer(platform::answer::kCancel);
        }
        w.press(r::ctl::kSend);
        if (!c.box.empty()) {
            ASSERT_EQ(w.h.ui.boxTexts().size(), 1u);
            EXPECT_EQ(w.h.ui.boxTexts()[0].rfind(c.box, 0), 0u) << w.h.ui.boxTexts()[0];
        }
        EXPECT_EQ(w.outbox(), outbox) << "nothing stored";
        EXPECT_EQ(w.area().text(), text);
        EXPECT_EQ(w.area().selection().start, selection.start);
        EXPECT_EQ(w.area().selection().end, selection.end);
        EXPECT_EQ(w.area().modified(), modified);

        w.send();
        const ReadPacket p = w.stored();
        ASSERT_EQ(p.replies.size(), 1u) << "in the queued reply's place";
        const auto& lines = p.replies[0].lines;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "---"), 1) << "one footer";
    }
}

// With Check When Sending, the walk before a queued reply is sent again looks at its text, not
// at the footer that a new one replaces.
TEST(Sent, TheWalkBeforeSendingAQueuedReplyLeavesItsOldFooterOut) {
    // Knows no word: the walk asks about each.
    struct NoWords final : spelling::DictionarySource, spelling::Dictionary {
        std::unique_ptr<spelling::Dictionary> load(std::string&) override {
            return std::make_unique<NoWords>();
        }
        bool accepts(std::string_view) const override { return false; }
        std::vector<std::string> suggestions(std::string_view) const override { return {}; }
    } dictionary;
    Writer w;
    w.h.dictionary = &dictionary;
    Msg m;
    m.to = "JOHN DOE";
    w.openClassic({m});
    w.press(r::ctl::kNew);
    w.area().type("queued");
    w.send();
    w.chooseOutbox();
    w.h.window().run().spelling.checkWhenSending = true;
    std::vector<std::string> asked;
    w.h.ui.byDefault("SPELL", [&asked](Dialog& d) {
        asked.push_back(d.control(r::kSpellWord).text());
        d.clicked(r::kSpellSkip);
    });
    w.area().setSelection(0, 0);
    w.area().type("+");
    w.send();
    EXPECT_EQ(asked, std::vector<std::string>{"queued"});
    EXPECT_EQ(w.stored().replies.at(0).lines.at(0), "+queued");
}
