// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "packet/HeaderRecord.h"
#include "platform/test/RecordingCanvas.h"
#include "reader/MessageView.h"
#include "resources/Ids.h"
#include "tests/support/PacketHome.h"

using platform::Dialog;
using platform::Point;
using platform::Rgb;
using platform::test::RecordingCanvas;
using platform::test::ScriptedUi;
using namespace testing_support;
namespace r = resources;

namespace {

constexpr Rgb kNavy{0, 0, 128};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kYellow{255, 255, 0};

struct Reader : ::testing::Test {
    Reader() { readyForPackets(h, {"redalert.wav", "hugearpg.wav", "bigcukoo.wav", "hum.wav"}); }
    // An unpacked inbox of these messages, opened at start.
    void open(const std::vector<Msg>& msgs, const std::string& user = "JOHN DOE",
              const std::vector<Conf>& confs = {
                  {"0", "Main"}, {"1", "Chat"}, {"5", "Five"}, {"7", "Seven"}}) {
        openRaw(messageFile(msgs), user, confs);
    }
    void openRaw(const std::string& messages, const std::string& user = "JOHN DOE",
                 const std::vector<Conf>& confs = {{"0", "Main"}, {"1", "Chat"}}) {
        writeInbox(h.home, controlFile(user, confs), messages);
        ASSERT_TRUE(h.start());
    }
    std::vector<std::string> areaLines() { return linesOf(h.host->edit()); }
    packet::Place& state() { return h.window().run().place; }
    reader::ReaderState& view() { return h.window().run().reader; }
    void press(int id) { h.host->command(id); }
    std::vector<std::string> played() { return h.sound.played(); }

    AppHarness h;
};

Msg withLines(std::vector<std::string> lines) {
    Msg m;
    m.lines = std::move(lines);
    return m;
}

// A message file with one message whose body is exactly these bytes (padded to blocks).
std::string rawBody(const std::string& body, int blocks = 0) {
    std::string file = messageFile({withLines({"x"})});
    file.resize(256);
    std::string padded = body;
    padded.resize(((body.size() + 127) / 128) * 128, ' ');
    if (padded.empty()) padded.assign(128, ' ');
    file += padded;
    setBlockField(file, 128, std::to_string(blocks ? blocks : static_cast<int>(padded.size() / 128) + 1));
    return file;
}

}  // namespace

// The area holds the message's lines as they are, however long: the views wrap them for the
// eye alone. The message opens at its top.
TEST_F(Reader, LinesAreSplitAtTheSeparatorAndKeptWhole) {
    const std::string hundred(100, 'h');
    const std::string words = "one two three " + std::string(70, 'w') + " tail";
    open({withLines({hundred, words, "", "last"})}, "NOBODY");
    EXPECT_EQ(areaLines(), (std::vector<std::string>{hundred, words, "", "last", ""}));
    EXPECT_EQ(h.host->edit().selection().start, 0) << "the caret at the start";
    EXPECT_EQ(h.host->edit().selection().end, 0);
    EXPECT_TRUE(h.host->edit().visible() == !view().colourView);
}

TEST_F(Reader, AMessageOfAnyLengthIsShownWhole) {
    // 1,500 lines of 60 characters: 720 blocks, far beyond the 150 of the old body buffer.
    std::vector<std::string> lines;
    for (int i = 0; i < 1500; ++i) lines.push_back("line " + std::to_string(i) + " " + std::string(50, 'b'));
    open({withLines(lines)}, "NOBODY");
    const auto shown = areaLines();
    ASSERT_EQ(shown.size(), 1501u);
    EXPECT_EQ(shown[1499], lines[1499]);
    for (const std::string& b : h.ui.boxTexts()) EXPECT_EQ(b.find("longer"), std::string::npos);
}

TEST_F(Reader, TheFirstSearchStartsAtTheSecondByte) {
    openRaw(rawBody("\xE3"
                    "first\xE3second\xE3 filler after the last separator"),
            "NOBODY");
    EXPECT_EQ(areaLines(), (std::vector<std::string>{"\xE3"
                                                     "first",
                                                     "second", ""}));
}

TEST_F(Reader, AZeroAfterTheFirstSeparatorEndsTheTextQuietly) {
    openRaw(rawBody(std::string("one\xE3two\xE3th\0ree\xE3"
                                "four\xE3",
                                19)),
            "NOBODY");
    EXPECT_EQ(areaLines(), (std::vector<std::string>{"one", "two", ""}));
    for (const std::string& b : h.ui.boxTexts()) EXPECT_EQ(b.find("null"), std::string::npos);
}

TEST_F(Reader, AZeroBeforeTheFirstSeparatorIsCleanedAndToldOnce) {
    std::string body(256, 'a');
    body[3] = '\0';
    body[130] = static_cast<char>(0xE3);
    body[255] = '\0';  // the very last place becomes a separator
    openRaw(rawBody(body), "NOBODY");
    int told = 0;
    for (const std::string& b : h.ui.boxTexts()) told += b.rfind("This message contains one or more", 0) == 0;
    EXPECT_EQ(told, 1);
    const auto lines = areaLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "aaa " + std::string(126, 'a')) << "zeros become blanks";
    EXPECT_EQ(lines[1], std::string(124, 'a')) << "and the last byte ended the last line";
}

TEST_F(Reader, ABodyWithoutSeparatorsIsOneLineAndNoNullMessage) {
    openRaw(rawBody("a body from a board that ends lines some other way"), "NOBODY");
    EXPECT_EQ(areaLines(),
              (std::vector<std::string>{
                  "a body from a board that ends lines some other way" + std::string(78, ' '), ""}))
        << "the whole block, its blanks too";
    for (const std::string& b : h.ui.boxTexts()) EXPECT_EQ(b.find("null"), std::string::npos);
}

TEST_F(Reader, AOneBlockMessageShowsAnEmptyArea) {
    std::string file = messageFile({withLines({"x"})});
    file.resize(256);
    setBlockField(file, 128, "1");
    file += std::string(128, ' ');  // a one-block neighbour keeps the file in shape
    setBlockField(file, 256, "1");
    openRaw(file, "NOBODY");
    EXPECT_EQ(areaLines(), std::vector<std::string>{""});
    for (const std::string& b : h.ui.boxTexts()) EXPECT_EQ(b.find("null"), std::string::npos);
}

TEST_F(Reader, ABlockCountPastTheEndReadsOnlyWhatIsInTheFile) {
    std::string file = rawBody("one\xE3two\xE3", 999);
    openRaw(file, "NOBODY");
    EXPECT_EQ(state().messageCount(), 0) << "the scan does not list a message cut short";
    // Loading it directly (as a later change of the file might) reads what is there.
    h.home.write("WORK/MESSAGES.DAT", file);
    packet::MessageRecord listed;
    listed.block = 1;  // at offset 128
    h.window().run().lists.index.add(listed);
    state().setMessageCount(1);
    state().switchView(false);
    h.window().reader().loadCurrentMessage();
    EXPECT_EQ(areaLines(), (std::vector<std::string>{"one", "two", ""}));
}

TEST_F(Reader, TheAreaHoldsAMebibyteAndSaysWhenAMessageIsLonger) {
    // 14,000 lines of 78 characters and their line breaks: more than 1 MiB.
    Msg big = withLines(std::vector<std::string>(14000, std::string(78, 'q')));
    open({big}, "NOBODY");
    const int shown = (platform::EditArea::kLimit / 80) * 80;
    EXPECT_EQ(h.host->edit().length(), shown) << "whole lines, as many as fit";
    EXPECT_EQ(h.host->edit().line(shown / 80 - 1), std::string(78, 'q'));
    ASSERT_EQ(h.ui.boxTexts().size(), 2u);
    EXPECT_EQ(h.ui.boxTexts()[1],
              "This message is longer than the message area holds:\r\nit is shown up to its first " +
                  std::to_string(shown) + " characters.");
}

TEST_F(Reader, TheHeaderPanelShowsLabelsValuesAndStatus) {
    Msg m;
    m.number = "1234";
    m.from = "JOHN SMITH";
    m.to = "JOHN DOE";
    m.subject = "Hello";
    m.status = '*';
    m.reference = "77";
    open({Msg{}, m, Msg{}, Msg{}}, "NOBODY");
    h.host->recorded().clear();
    press(r::ctl::kNext);
    const RecordingCanvas& c = h.host->recorded();
    const auto* date = c.textAt({10, 7});
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->text, "Date");
    EXPECT_EQ(date->colour, kWhite);
    EXPECT_EQ(date->background, kNavy);
    for (const auto& [at, label] : std::vector<std::pair<Point, std::string>>{{{10, 21}, "To"},
                                                                              {{10, 35}, "From"},
                                                                              {{10, 49}, "Subj"},
                                                                              {{300, 7}, "Num"},
                                                                              {{300, 21}, "Conf"},
                                                                              {{300, 35}, "Ref"},
                                                                              {{300, 49}, "Status"}}) {
        ASSERT_NE(c.textAt(at), nullptr) << label;
        EXPECT_EQ(c.textAt(at)->text, label);
    }
    EXPECT_EQ(c.textAt({365, 7})->text, "1234   2 of 4");
    EXPECT_EQ(c.textAt({365, 7})->colour, kYellow);
    EXPECT_EQ(c.textAt({75, 35})->text, "JOHN SMITH" + std::string(15, ' ')) << "slots are drawn untrimmed";
    EXPECT_EQ(c.textAt({75, 7})->text, "12-22-26");
    EXPECT_EQ(c.textAt({150, 7})->text, "09:00");
    EXPECT_EQ(c.textAt({365, 21})->text, "Main - 0");
    EXPECT_EQ(c.textAt({365, 35})->text, "77      ");
    EXPECT_EQ(c.textAt({365, 49})->text, "Private, Read");
    const auto& frame = c.entries()[0];
    EXPECT_EQ(frame.op, RecordingCanvas::Op::Rectangle);
    EXPECT_EQ(frame.rect, (platform::Rect{0, 0, 572, 66}));
    EXPECT_EQ(frame.penWidth, 3);
}

TEST_F(Reader, StatusTextsAndNoValuesWithoutMessages) {
    const std::pair<char, const char*> cases[] = {{'-', "Public, Read"},
                                                  {'+', "Private, Unread"},
                                                  {'*', "Private, Read"},
                                                  {' ', "Public, Unread"},
                                                  {'x', "Public, Unread"}};
    std::vector<Msg> msgs;
    for (const auto& [status, text] : cases) {
        Msg m;
        m.status = status;
        msgs.push_back(m);
    }
    open(msgs, "NOBODY");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        if (i > 0) press(r::ctl::kNext);
        EXPECT_EQ(h.host->recorded().textAt({365, 49})->text, cases[i].second) << cases[i].first;
    }
    // An empty source: the eight labels, no values.
    h.home.write("Empty.db", packet::titleBlock("Empty"));
    h.window().intake().buildSourceList();
    h.host->choose(r::ctl::kSourceList, h.window().run().lists.sources.indexOfExact("Empty"));
    EXPECT_EQ(h.ui.boxes().back().text, "That database has no messages yet!!");
    h.host->recorded().clear();
    h.host->invalidate();
    int texts = 0;
    for (const auto* t : h.host->recorded().texts()) texts += t->colour == kWhite;
    EXPECT_EQ(h.host->recorded().texts().size(), 8u);
    EXPECT_EQ(texts, 8);
}

TEST_F(Reader, TheColourViewPaintsEachKindOfLineInItsColour) {
    Msg m;
    m.to = "JOHN SMITH";
    m.lines = {"plain text",    "JS> quoted by initials", "a > quote mark", "<b>tag</b> > not a quote",
               "we at JS said", "----- five dashes",      "--- tagline",    "after the tagline"};
    open({m}, "NOBODY");
    h.host->recorded().clear();
    h.host->invalidate();
    const auto texts = h.host->recorded().texts();
    // The panel's 17 texts first, then the lines.
    std::vector<const RecordingCanvas::Entry*> lines;
    for (const auto* t : texts) {
        if (t->at.x == 6) lines.push_back(t);
    }
    ASSERT_EQ(lines.size(), 9u) << "eight lines and the empty last line";
    const Rgb white = platform::Palette::colour(7), quote = platform::Palette::colour(14),
              tags = platform::Palette::colour(9);
    const Rgb expected[] = {white, quote, quote, white, quote, white, tags, tags, tags};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]->at.y, 71 + 12 * static_cast<int>(i));
        EXPECT_EQ(lines[i]->colour, expected[i]) << i << ": " << lines[i]->text;
        EXPECT_FALSE(lines[i]->background) << "text is drawn transparently";
    }
    const auto& bg = h.host->recorded().entries()[0];
    EXPECT_EQ(bg.op, RecordingCanvas::Op::Rectangle);
}

// The view paints the loaded message's lines, which the area is given too; what the area comes
// to hold instead (here a text typed over it) takes their place.
TEST_F(Reader, TheColourViewPaintsTheLoadedMessagesLinesAndTheAreaHoldsTheSame) {
    Msg m;
    m.lines = {"first line", "second line"};
    open({m}, "NOBODY");
    const reader::ReaderState::ShownLines& shown = view().shown;
    EXPECT_EQ(shown.lines, (std::vector<std::string>{"first line", "second line", ""}));
    EXPECT_EQ(shown.encoding, platform::Encoding::Cp437);
    EXPECT_EQ(areaLines(), shown.lines) << "the area holds the same lines";
    view().shown = reader::view::shownLinesOf("laid out anew\r\nsecond line\r\n", platform::Encoding::Cp437);
    h.host->recorded().clear();
    h.host->invalidate();
    ASSERT_NE(h.host->recorded().textAt({6, 71}), nullptr);
    EXPECT_EQ(h.host->recorded().textAt({6, 71})->text, "laid out anew")
        << "painted from the lines, not the area";
    h.host->edit().setSelection(0, 5);
    h.host->edit().type("typed");
    h.host->recorded().clear();
    h.host->invalidate();
    EXPECT_EQ(h.host->recorded().textAt({6, 71})->text, "typed line");
    EXPECT_EQ(view().shown.lines[0], "typed line");
}

// Lines of 77 columns in a view of 70: each on two rows, nothing cut, 28 rows a page.
TEST_F(Reader, TheColourViewShows28RowsOf70AndInitialsZeroZForAll) {
    Msg m;
    m.to = "WALLY";
    m.lines.clear();
    for (int i = 0; i < 40; ++i) m.lines.push_back(std::string(75, static_cast<char>('A' + i % 26)) + " W");
    open({m}, "NOBODY");
    h.host->recorded().clear();
    h.host->invalidate();
    std::vector<std::string> rows;
    for (const auto* t : h.host->recorded().texts()) {
        if (t->at.x != 6) continue;
        EXPECT_EQ(t->at.y, 71 + 12 * static_cast<int>(rows.size()));
        EXPECT_LE(t->text.size(), 70u);
        EXPECT_EQ(t->colour, platform::Palette::colour(7)) << "0Z matches nothing";
        rows.push_back(t->text);
    }
    ASSERT_EQ(rows.size(), 28u);
    for (std::size_t i = 0; i < rows.size(); i += 2)
        EXPECT_EQ(rows[i] + rows[i + 1], m.lines[i / 2]) << "a line on two rows, broken at the edge";
    EXPECT_EQ(h.host->edit().lineCount(), 41) << "the edit box holds them all";
    ASSERT_NE(h.host->recorded().textAt({566, 71 + 27 * 12}), nullptr) << "more rows below";
}

TEST_F(Reader, TheColourViewMarksMoreLinesAndScrollsByWheelAndPage) {
    Msg m;
    m.lines.clear();
    for (int i = 0; i < 40; ++i) m.lines.push_back("line " + std::to_string(i));
    m.lines[2] = "---";  // the tagline part starts above what is scrolled to
    open({m}, "NOBODY");
    // What the view shows now: its first line, its last, and the marks at the right edge.
    struct Shown {
        std::string first, last;
        bool up = false, down = false;
        platform::Rgb lastColour;
    };
    const auto shown = [&] {
        Shown s;
        for (const auto* t : h.host->recorded().texts()) {
            if (t->at == platform::Point{6, 71}) s.first = t->text;
            if (t->at == platform::Point{6, 71 + 27 * 12}) {
                s.last = t->text;
                s.lastColour = t->colour;
            }
            if (t->at == platform::Point{566, 71}) s.up = t->text == "\x1E";
            if (t->at == platform::Point{566, 71 + 27 * 12}) s.down = t->text == "\x1F";
        }
        h.host->recorded().clear();
        return s;
    };
    h.host->recorded().clear();
    h.host->invalidate();
    Shown s = shown();
    EXPECT_EQ(s.first, "line 0");
    EXPECT_EQ(s.last, "line 27");
    EXPECT_FALSE(s.up);
    EXPECT_TRUE(s.down) << "40 lines: more below";

    h.host->key(platform::Key::PageDown);
    s = shown();
    EXPECT_EQ(s.first, "line 12") << "as far as the last line goes";
    EXPECT_EQ(s.last, "line 39");
    EXPECT_TRUE(s.up);
    EXPECT_FALSE(s.down);
    EXPECT_EQ(s.lastColour, platform::Palette::colour(9)) << "still in the tagline part";

    h.host->wheel({300, 200}, 1);
    EXPECT_EQ(shown().first, "line 9") << "a notch away from the user: three lines up";
    h.host->wheel({300, 30}, 1);
    EXPECT_TRUE(h.host->recorded().texts().empty()) << "over the header panel the wheel does nothing";
    h.host->key(platform::Key::PageUp);
    s = shown();
    EXPECT_EQ(s.first, "line 0");
    EXPECT_TRUE(s.down);

    h.host->key(platform::Key::PageDown);
    press(r::cmd::kEditBox);
    h.host->recorded().clear();
    h.host->key(platform::Key::PageUp);
    EXPECT_TRUE(h.host->recorded().texts().empty()) << "the edit box scrolls itself";
    press(r::cmd::kColorText);
    press(r::ctl::kLast);  // the end cue; the message stays
    h.host->invalidate();
    EXPECT_EQ(shown().first, "line 12") << "the place is kept until a message is loaded";
    h.window().reader().loadCurrentMessage();
    EXPECT_EQ(shown().first, "line 0");
}

TEST_F(Reader, ViewsSwitchByMenuAndMouse) {
    open({Msg{}}, "NOBODY");
    EXPECT_TRUE(view().colourView);
    EXPECT_FALSE(h.host->edit().visible());
    h.host->press(platform::MouseButton::Left, {100, 30});
    EXPECT_FALSE(view().colourView);
    EXPECT_TRUE(h.host->edit().visible());
    const std::string text = h.host->edit().text();
    h.host->press(platform::MouseButton::Right, {100, 30});
    EXPECT_TRUE(view().colourView);
    EXPECT_FALSE(h.host->edit().visible());
    EXPECT_EQ(h.host->edit().text(), text) << "switching never changes the text";
    press(r::cmd::kEditBox);
    EXPECT_TRUE(h.host->edit().visible());
    press(r::cmd::kColorText);
    EXPECT_FALSE(h.host->edit().visible());
}

TEST_F(Reader, NextAndLastMoveAndStopWithTheEndCue) {
    open({Msg{}, Msg{}, Msg{}}, "NOBODY");
    EXPECT_FALSE(state().personalView());
    press(r::ctl::kLast);
    EXPECT_EQ(played().back(), "bigcukoo.wav");
    EXPECT_EQ(state().position(), 1);
    press(r::ctl::kNext);
    press(r::ctl::kNext);
    EXPECT_EQ(state().position(), 3);
    const std::size_t cues = played().size();
    press(r::ctl::kNext);
    EXPECT_EQ(state().position(), 3);
    EXPECT_EQ(played().size(), cues + 1);
    EXPECT_EQ(h.window().run().lists.messages.selectedIndex(), 2);
}

TEST_F(Reader, ThePersonalViewWalksPersonalMailThenTheWholePacket) {
    std::vector<Msg> msgs(5);
    msgs[1].to = "JOHN DOE";
    msgs[3].to = "JOHN DOE";
    msgs[4].to = "JOHN DOE";
    open(msgs);
    EXPECT_TRUE(state().personalView());
    EXPECT_EQ(h.window().run().lists.messages.selectedIndex(), 1) << "its line among all messages";
    press(r::ctl::kNext);
    EXPECT_EQ(h.window().run().lists.messages.selectedIndex(), 3);
    EXPECT_EQ(h.host->recorded().textAt({365, 7})->text, "1      2 of 3");
    press(r::ctl::kNext);
    h.ui.forget();
    press(r::ctl::kNext);
    EXPECT_EQ(h.ui.boxTexts(), std::vector<std::string>{"End of personal messages."});
    EXPECT_FALSE(state().personalView());
    EXPECT_EQ(state().position(), 1);
    EXPECT_EQ(h.window().run().lists.messages.selectedIndex(), 0);
    press(r::ctl::kPersonalButton);
    EXPECT_TRUE(state().personalView());
    EXPECT_EQ(state().position(), 1);
    press(r::ctl::kOtherButton);
    EXPECT_FALSE(state().personalView());
}

TEST_F(Reader, NoPersonalMailAndAnAButtonWithoutAnswersChangeNothing) {
    open({Msg{}, Msg{}}, "NOBODY");
    press(r::ctl::kNext);
    h.ui.forget();
    const std::size_t cues = played().size();
    press(r::cmd::kPersonal);
    press(r::ctl::kAllButton);  // no message answers this one: the end cue
    press(r::cmd::kAll);
    ASSERT_EQ(h.ui.boxes().size(), 1u);
    EXPECT_EQ(h.ui.boxes()[0].text, "No Personal Mail!");
    EXPECT_EQ(played().size(), cues + 1);
    EXPECT_EQ(played().back(), "bigcukoo.wav");
    EXPECT_EQ(state().position(), 2);
}

TEST_F(Reader, CuesForPersonalMailAndANewConference) {
    std::vector<Msg> msgs(5);
    msgs[1].conference = 5;
    msgs[2].conference = 7;
    msgs[2].to = "JOHN DOE";  // personal, met in the all view
    msgs[3].conference = 7;
    msgs[4].conference = 7;
    open(msgs, "JOHN DOE");
    press(r::cmd::kOther);
    const std::size_t base = played().size();
    press(r::ctl::kNext);  // conference 5
    press(r::ctl::kNext);  // conference 7, personal
    press(r::ctl::kNext);  // conference 7, and 7 was never stored: the personal cue took its place
    press(r::ctl::kNext);  // conference 7
    const std::vector<std::string> all = played();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(base), all.end()),
              (std::vector<std::string>{"hugearpg.wav", "redalert.wav", "hugearpg.wav"}));
    press(r::cmd::kPersonal);
    EXPECT_EQ(played().back(), "hugearpg.wav") << "position 1 plays nothing";
}

TEST_F(Reader, TheGraphicsCheckTellsTheKindFoundLast) {
    Msg ansiLast;
    ansiLast.lines = {"a", "b", "@X07PCB colour", "d", "e", "f", "g", "h", "i", "[1mbold"};
    Msg both;
    both.lines = {"[0m and @X and !| on one line"};
    Msg rip;
    rip.lines = {"!|1K"};
    open({ansiLast, both, rip}, "NOBODY");
    press(r::ctl::kNext);
    press(r::ctl::kNext);
    std::vector<std::string> found;
    for (const auto& b : h.ui.boxes()) {
        if (b.text.find("detected!") != std::string::npos) {
            found.push_back(b.text);
            EXPECT_EQ(b.caption, "");
        }
    }
    EXPECT_EQ(found, (std::vector<std::string>{"ANSI detected!", "PCBoard detected!", "RIP detected!"}));
}

TEST_F(Reader, ChoosingASourceScansItAndShowsItsFirstMessage) {
    open({Msg{}, Msg{}}, "NOBODY");
    Msg kept;
    kept.subject = "Kept";
    h.home.write("OLD_INBO.db", messageFile({kept, kept, kept}, "OLD INBOX"));
    h.home.write("Work.db", messageFile({kept}, "Work"));
    h.window().intake().buildSourceList();
    auto& sources = h.window().run().lists.sources;
    h.host->choose(r::ctl::kSourceList, sources.indexOfExact("Work"));
    EXPECT_EQ(state().source, packet::SourceKind::Folder);
    EXPECT_EQ(state().currentFile, "Work.db");
    EXPECT_EQ(state().messageCount(), 1);
    EXPECT_EQ(h.window().run().current.fields[packet::CurrentMessage::kSubject].substr(0, 4), "Kept");
    EXPECT_EQ(state().rememberedFolder, sources.indexOfExact("Work"));
    h.host->choose(r::ctl::kSourceList, sources.indexOfExact("OLD INBOX"));
    EXPECT_EQ(state().source, packet::SourceKind::Inbox) << "a name holding INBOX is the inbox";
    EXPECT_EQ(state().messageCount(), 2);
    h.host->choose(r::ctl::kSourceList, sources.indexOfExact("OUTBOX"));
    EXPECT_EQ(state().currentFile, "MYBOARD.MSG");
    EXPECT_EQ(h.ui.boxes().back().text, "That database has no messages yet!!");
}

TEST_F(Reader, TheListsGoToAConferenceOrAMessage) {
    std::vector<Msg> msgs(4);
    msgs[2].conference = 1;
    msgs[2].subject = "In chat";
    msgs[3].conference = 1;
    open(msgs, "NOBODY");
    auto& l = h.window().run().lists;
    h.host->choose(r::ctl::kConferenceList, l.conferences.indexOfExact("Chat - 1"));
    EXPECT_EQ(state().position(), 3);
    EXPECT_EQ(h.window().run().current.fields[packet::CurrentMessage::kSubject].substr(0, 7), "In chat");
    EXPECT_EQ(l.conferences.selectedText(), "Chat - 1");
    h.host->choose(r::ctl::kMessageList, 1);
    EXPECT_EQ(state().position(), 2);
    EXPECT_EQ(l.conferences.selectedText(), "Main - 0");
}

TEST_F(Reader, ViewOtherOnAnEmptySourceReadsNothing) {
    open({Msg{}}, "NOBODY");
    h.home.write("Empty.db", packet::titleBlock("Empty"));
    h.window().intake().buildSourceList();
    h.host->choose(r::ctl::kSourceList, h.window().run().lists.sources.indexOfExact("Empty"));
    press(r::cmd::kOther);
    EXPECT_EQ(h.host->edit().text(), "");
}

TEST_F(Reader, PacketInformationShowsTheNineTexts) {
    open({Msg{}, Msg{}}, "NOBODY");
    h.ui.onDialog("INFO", [&](Dialog& d) {
        EXPECT_EQ(played().back(), "hum.wav");
        EXPECT_EQ(d.caption(), "Mail Packet Info");
        EXPECT_EQ(d.control(701).text(), "Test Board");
        EXPECT_EQ(d.control(705).text(), "1234,MYBOARD");
        EXPECT_EQ(d.control(707).text(), "NOBODY");
        EXPECT_EQ(d.control(708).text(), "2");
        EXPECT_EQ(d.control(709).text(), "3");
        d.clicked(1);
    });
    press(r::cmd::kPacketInfo);
    EXPECT_TRUE(h.ui.allAnswersUsed());
}

// "messages.dat" and "MESSAGES.DAT" side by side: every command reads the same one.
TEST_F(Reader, TheInboxIsOneFileWhateverSpellingLiesBesideIt) {
    Msg stale;
    stale.subject = "Stale";
    h.home.write("WORK/messages.dat", messageFile({stale}));
    Msg fresh;
    fresh.subject = "Fresh";
    open({fresh, fresh}, "NOBODY");
    EXPECT_EQ(state().messageCount(), 2);
    EXPECT_EQ(h.window().run().current.fields[packet::CurrentMessage::kSubject].substr(0, 5), "Fresh");
    auto& sources = h.window().run().lists.sources;
    h.host->choose(r::ctl::kSourceList, sources.indexOfExact("INBOX"));
    EXPECT_EQ(state().messageCount(), 2);
    EXPECT_EQ(h.window().run().current.fields[packet::CurrentMessage::kSubject].substr(0, 5), "Fresh");
}

// A message file that is not there, or a work directory that does not exist, is named.
TEST_F(Reader, NextSaysWhatIsMissingInsteadOfShowingNothing) {
    open({Msg{}, Msg{}, Msg{}}, "NOBODY");
    std::filesystem::remove(h.home / "WORK/MESSAGES.DAT");
    h.ui.forget();
    press(r::ctl::kNext);
    ASSERT_EQ(h.ui.boxes().size(), 1u);
    EXPECT_EQ(h.ui.boxes()[0].text, "The message file\r\n" + (h.home / "WORK/MESSAGES.DAT") +
                                        "\r\nis not there: no message can be read from it.");
    h.window().run().paths.set(settings::Paths::kWork, h.home / "NOWHERE");
    h.ui.forget();
    press(r::ctl::kNext);
    ASSERT_EQ(h.ui.boxes().size(), 1u);
    EXPECT_EQ(
        h.ui.boxes()[0].text.rfind("The directory\r\n" + (h.home / "NOWHERE") + "\r\ndoes not exist", 0), 0u);
    EXPECT_EQ(h.ui.boxes()[0].caption, "Quorvale");
}

// Choosing INBOX scans the packet's message file anyway: its personal mail is there again.
TEST_F(Reader, ChoosingInboxAgainListsItsPersonalMail) {
    Msg mine;
    mine.to = "JOHN DOE";
    h.home.write("Work.db", messageFile({Msg{}}, "Work"));
    open({Msg{}, mine, mine});
    ASSERT_EQ(state().personalCount(), 2);
    auto& sources = h.window().run().lists.sources;
    h.host->choose(r::ctl::kSourceList, sources.indexOfExact("Work"));
    h.host->choose(r::ctl::kSourceList, sources.indexOfExact("INBOX"));
    EXPECT_FALSE(state().personalView()) << "a source comes up in the all view";
    h.ui.forget();
    press(r::cmd::kPersonal);
    EXPECT_TRUE(h.ui.boxes().empty()) << "no \"No Personal Mail!\"";
    EXPECT_TRUE(state().personalView());
    EXPECT_EQ(state().personalCount(), 2);
    EXPECT_EQ(state().position(), 1);
}

// Showing a message starts a fresh undo history: Edit, Undo never takes part of it away.
TEST_F(Reader, UndoNeverTakesAwayTheMessageShown) {
    open({withLines({"one", "two", "three"}), withLines({"other"})}, "NOBODY");
    const std::string shown = h.host->edit().text();
    press(r::cmd::kUndo);
    press(r::cmd::kUndo);
    EXPECT_EQ(h.host->edit().text(), shown);
    press(r::ctl::kNext);
    press(r::cmd::kUndo);
    EXPECT_EQ(h.host->edit().text(), "other\r\n");
    h.host->edit().type("mine");
    press(r::cmd::kUndo);
    EXPECT_EQ(h.host->edit().text(), "other\r\n") << "what the user typed is undone";
}

// A click on the coloured text gives the area the keyboard, its caret at the character there.
TEST_F(Reader, AClickOnTheColourViewPutsTheCaretUnderIt) {
    open({withLines({"first line", "second line", "third"})}, "NOBODY");
    ASSERT_TRUE(view().colourView);
    h.host->press(platform::MouseButton::Left, {6 + 8 * 4 + 3, 71 + 12 * 2 + 6});
    EXPECT_FALSE(view().colourView);
    EXPECT_TRUE(h.host->edit().focused());
    const int line2 = h.host->edit().lineIndex(2);
    EXPECT_EQ(h.host->edit().selection().start, line2 + 4);
    struct Case {
        Point at;
        int caret;
    };
    const int end = h.host->edit().length();
    for (const Case& c :
         {Case{{6 + 8 * 60, 71 + 2}, h.host->edit().lineLength(0)},  // past the end of the line
          Case{{20, 71 + 12 * 20}, end}}) {                          // below the last line
        press(r::cmd::kColorText);
        h.host->press(platform::MouseButton::Left, c.at);
        EXPECT_EQ(h.host->edit().selection().start, c.caret) << c.at.x << "," << c.at.y;
    }
    // A click on the panel shows the area with the caret where it stood.
    press(r::cmd::kColorText);
    h.host->edit().setSelection(3, 3);
    h.host->press(platform::MouseButton::Left, {100, 20});
    EXPECT_EQ(h.host->edit().selection().start, 3);
    EXPECT_TRUE(h.host->edit().focused());
}

// A click on a row that continues a wrapped line puts the caret in that line, where the row shows.
TEST_F(Reader, AClickOnAWrappedRowFindsItsLineAndColumn) {
    const std::string wrapped = std::string(65, 'a') + " " + std::string(20, 'b');
    open({withLines({"first", wrapped, "last"})}, "NOBODY");
    const int line1 = h.host->edit().lineIndex(1);
    struct Case {
        Point at;
        int caret;
    };
    for (const Case& c : {Case{{6 + 8 * 3 + 2, 71 + 12 * 2 + 5}, line1 + 66 + 3},  // row 2: the b's
                          Case{{6 + 8 * 69, 71 + 12 * 1 + 5}, line1 + 65},         // past row 1's end
                          Case{{6 + 8 * 2, 71 + 12 * 3 + 5}, h.host->edit().lineIndex(2) + 2}}) {
        press(r::cmd::kColorText);
        h.host->press(platform::MouseButton::Left, c.at);
        EXPECT_EQ(h.host->edit().selection().start, c.caret) << c.at.x << "," << c.at.y;
    }
}

// With Setup, System's "Resizable window" on, a larger window widens the header panel and the
// colour view and heightens the view: at 80 columns a line of 79 stands on one row.
TEST_F(Reader, AGrownWindowShowsMoreColumnsAndRows) {
    h.home.write("qv.sys", "resizable-window=on\n");
    const std::string subject = "A subject longer than the panel's 27 columns";
    h.home.write("WORK/HEADERS.DAT", "[80]\r\nSubject: " + subject + "\r\n");
    Msg m;
    m.lines = {std::string(71, 'x') + std::string(8, '\xDB')};
    for (int i = 0; i < 100; ++i) m.lines.push_back("line " + std::to_string(i));
    open({m}, "NOBODY");
    const auto rowsPainted = [&] {
        std::vector<std::string> rows;
        for (const auto* t : h.host->recorded().texts()) {
            if (t->at.x == 6 && t->at.y >= 71) rows.push_back(t->text);
        }
        h.host->recorded().clear();
        return rows;
    };
    h.host->recorded().clear();
    h.host->invalidate();
    EXPECT_EQ(h.host->recorded().textAt({75, 49})->text, subject.substr(0, 26) + "\xC2\xBB");
    auto rows = rowsPainted();
    ASSERT_EQ(rows.size(), 28u);
    EXPECT_EQ(rows[0] + rows[1], m.lines[0]) << "79 columns on two rows of 70";

    h.host->resize({640 + 80, 480 + 120});
    EXPECT_EQ(view().colourArea, (platform::Rect{0, 67, 653, 532}));
    EXPECT_EQ(view().panel, (platform::Rect{0, 0, 652, 66}));
    rows = rowsPainted();
    ASSERT_EQ(rows.size(), 38u) << "rows of 12 pixels down to the view's new bottom";
    EXPECT_EQ(rows[0], m.lines[0]) << "all eight blocks on the line's one row";
    h.host->invalidate();
    const RecordingCanvas& c = h.host->recorded();
    ASSERT_NE(c.textAt({646, 71 + 37 * 12}), nullptr) << "the mark of more rows after the 80th column";
    EXPECT_EQ(c.textAt({340, 7})->text, "Num") << "the right half moves by half of what the panel won";
    EXPECT_EQ(c.textAt({75, 49})->text, subject.substr(0, 31) + "\xC2\xBB") << "and the fields have its room";
    h.host->recorded().clear();
    h.host->key(platform::Key::PageDown);
    EXPECT_EQ(rowsPainted().front(), "line 37") << "a page is the rows shown";
    h.host->resize({640, 480});
    EXPECT_EQ(view().colourArea, reader::view::kColourArea) << "back at the size it is made at";
    EXPECT_EQ(rowsPainted().front(), "line 37") << "the first line shown stays in view";
}

// On ANSI art a click finds the character through the art's cells, 80 across the view: here on
// the screen's third row, where the second line runs on past its 80th character.
TEST_F(Reader, AClickOnAnsiArtFindsTheCharacterItsCellShows) {
    open({withLines({"\x1B[31mred text\x1B[0m", "\x1B[32m" + std::string(100, 'g') + "\x1B[0m"})}, "NOBODY");
    ASSERT_EQ(areaLines()[1], std::string(100, 'g')) << "the edit box holds the text without its codes";
    const platform::Rect cell = reader::view::artMarkAt(2, 5, 1);
    h.host->press(platform::MouseButton::Left, {cell.left + 2, cell.top + 3});
    EXPECT_EQ(h.host->edit().selection().start, h.host->edit().lineIndex(1) + 80 + 5);
    press(r::cmd::kColorText);
    const platform::Rect first = reader::view::artMarkAt(0, 4, 1);
    h.host->press(platform::MouseButton::Left, {first.left + 1, first.top + 1});
    EXPECT_EQ(h.host->edit().selection().start, 4) << "\"red \": the t of text";
}
