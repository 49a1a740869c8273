// SPDX-License-Identifier: GPL-3.0-or-later
// The word list, the spelling dialog and the word walk, through the main window on the scripted
// backend; one test against the system's dictionary.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "reader/MessageView.h"
#include "reader/WordWalk.h"
#include "resources/Ids.h"
#include "resources/templates/Reply.h"
#include "resources/templates/Spelling.h"
#include "spelling/Speller.h"
#include "tests/support/PacketHome.h"

using platform::Dialog;
using platform::test::RecordingCanvas;
using platform::test::ScriptedUi;
using namespace testing_support;
namespace r = resources;
using Lines = std::vector<std::string>;

namespace {

// A dictionary of a few words, or none at all.
class FakeDictionaries final : public spelling::DictionarySource {
  public:
    // Matching is exact, byte for byte and case included, so a test that sees case ignored sees
    // the work of the word list and not of this dictionary.
    struct Words final : spelling::Dictionary {
        std::set<std::string> known;
        std::map<std::string, Lines> offered;
        bool accepts(std::string_view w) const override { return known.count(std::string(w)) > 0; }
        Lines suggestions(std::string_view w) const override {
            const auto it = offered.find(std::string(w));
            // A word with nothing entered for it gets an empty list, so the dialog opens without
            // suggestions.
            return it == offered.end() ? Lines{} : it->second;
        }
    };
    // Counts failed attempts as well as good ones, which lets a test show that a missing
    // dictionary is looked for once and not at every walk.
    std::unique_ptr<spelling::Dictionary> load(std::string& note) override {
        ++loads;
        if (!installed) {
            note = "No dictionary for en_US is installed";
            return nullptr;
        }
        // The caller gets a copy, so a test must fill `words` before the first walk; later changes
        // do not reach a dictionary already loaded.
        return std::make_unique<Words>(words);
    }
    bool installed = true;
    Words words;
    int loads = 0;
};

// Ties the application harness to the fake dictionary. A test first sets the dictionary's words
// and writes any files into the home directory, then calls open(), and only then runs a walk or a
// command, since the files are read on the way up.
struct Spelling : ::testing::Test {
    Spelling() {
        h.dictionary = &dictionaries;
        readyForPackets(h, {"lotlearn.wav"});
    }
    // The message shown holds these lines; the area has one more, empty, after them.
    void open(const Lines& lines) {
        Msg m;
        m.lines = lines;
        openInbox(h, {m}, "JOHN DOE", {{"0", "Main"}});
    }
    void walk() { h.host->command(r::cmd::kAll); }
    // Every dialog of the walk answered by `script`; the words it opened for, in order.
    Lines walkAnswering(std::function<void(Dialog&)> script) {
        // Returns the unknown words in the order the dialog opened for them. Words that are known
        // open no dialog and so leave no trace here. An empty script just records the word.
        Lines asked;
        h.ui.byDefault("SPELL", [&asked, script](Dialog& d) {
            // The word is noted before the script runs, because the script may type over it or
            // pick a suggestion, and both change this control.
            asked.push_back(d.control(r::kSpellWord).text());
            if (script) script(d);
        });
        walk();
        return asked;
    }
    platform::TextEditBuffer& area() { return h.host->edit(); }
    app::RunState& run() { return h.window().run(); }
    static Lines suggestions(Dialog& d) { return d.list(r::kSpellSuggestions).items(); }

    // Declared before the harness, so it is destroyed after it: the harness holds a pointer to it.
    FakeDictionaries dictionaries;
    AppHarness h;
};

const ScriptedUi::Script skip = ScriptedUi::press(r::kSpellSkip);

// Personal mail, so that the start-up has nothing else to say.
Msg toJohn() {
    Msg m;
    m.to = "JOHN DOE";
    return m;
}

}  // namespace

// ---- the word list ---------------------------------------------------------------

TEST(WordList, EntriesAreTheLinesWithoutTheirBlanks) {
    // A zero byte ends the entry but not the list: "zero\0after" gives "zero" and the next line
    // still counts. The explicit length 18 carries that byte into the string. Bytes above 127 stay
    // as they are, and 300 letters are cut to 255.
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"zebra\r\napple\nmango", {"zebra", "apple", "mango"}},
        {"  padded  \r\n    \r\n\r\n", {"padded"}},
        {std::string("zero\0after\r\nnext\r\n", 18), {"zero", "next"}},
        {"caf\x82\r\n\xFF\r\n", {"caf\x82", "\xFF"}},
        {std::string(300, 'w') + "\r\n", {std::string(255, 'w')}},
    };
    for (const auto& [bytes, entries] : cases)
        EXPECT_EQ(spelling::Speller::entriesOf(bytes), entries) << bytes;
}

TEST_F(Spelling, TheStartUpLooksForTheWordListAndLoadsIt) {
    std::filesystem::remove(h.home / "qv.spl");
    // The name is written in capitals on purpose: the list must be found whatever the case of its
    // file name. The lower-case file is removed first so that it cannot be the one loaded.
    h.home.write("QV.SPL", "zebra\r\napple\r\n   \r\nMango\r\n");
    writeInbox(h.home, controlFile(), messageFile({toJohn()}));
    ASSERT_TRUE(h.start());
    // The text after << is evaluated only when the check fails, that is when there is a box, so
    // index 0 exists whenever it is read.
    EXPECT_TRUE(h.ui.boxes().empty()) << h.ui.boxTexts()[0];
    // Sorted with case ignored; in plain byte order "Mango" would come before "apple". The line of
    // blanks gives no entry.
    EXPECT_EQ(run().lists.dictionary.items(), (Lines{"apple", "Mango", "zebra"}));
    EXPECT_EQ(dictionaries.loads, 0) << "the dictionary is not loaded at start-up";
}

// Three ways to be without a list. A directory of that name is treated like a missing file, while
// a name that is there but cannot be opened gets a message of its own. In each case the start-up
// goes on with an empty list.
TEST(WordList, WithoutOneTheStartUpSaysSo) {
    for (const char* kind : {"missing", "a directory", "unreadable"}) {
        FakeDictionaries dictionaries;
        AppHarness g;
        g.dictionary = &dictionaries;
        readyForPackets(g);
        std::filesystem::remove(g.home / "qv.spl");
        if (std::string(kind) == "a directory") g.home.makeDir("qv.spl");
        if (std::string(kind) == "unreadable")
            std::filesystem::create_symlink(g.home / "gone", g.home / "qv.spl");
        writeInbox(g.home, controlFile(), messageFile({toJohn()}));
        ASSERT_TRUE(g.start());
        ASSERT_EQ(g.ui.boxes().size(), 1u) << kind << ": " << g.ui.boxTexts()[0];
        const std::string said = g.ui.boxes()[0].text;
        if (std::string(kind) == "unreadable") {
            EXPECT_NE(said.find("could not be read"), std::string::npos) << said;
        } else {
            EXPECT_EQ(said, "No spellcheck file found!") << kind;
        }
        EXPECT_EQ(g.ui.boxes()[0].caption, "Quorvale");
        EXPECT_TRUE(g.window().run().lists.dictionary.empty());
    }
}

TEST_F(Spelling, HalfAMillionWordsAreAllListed) {
    std::string words;
    for (int i = 0; i < 500000; ++i) words += "word" + std::to_string(i) + "\n";
    // Written before open(), because the list is read at start-up.
    h.home.write("qv.spl", words);
    open({"A line"});
    EXPECT_EQ(run().lists.dictionary.count(), 500000);
}

// ---- the walk ----------------------------------------------------------------------

TEST_F(Spelling, WithNothingKnownEveryWordOfEveryExaminedLineIsAsked) {
    dictionaries.installed = false;
    open({"I am here", "", "a second-line, 2 words"});
    EXPECT_EQ(walkAnswering(skip), (Lines{"I", "am", "here", "a", "second", "line", "words"}))
        << "one-letter words too";
    ASSERT_EQ(h.ui.boxes().size(), 1u);
    EXPECT_NE(h.ui.boxes()[0].text.find("No dictionary for en_US"), std::string::npos);
    EXPECT_EQ(walkAnswering(skip).size(), 7u);
    EXPECT_EQ(h.ui.boxes().size(), 1u) << "the note comes once";
    // Two walks, one attempt to load: the failure is remembered along with the note already shown.
    EXPECT_EQ(dictionaries.loads, 1);
}

// The test runs from the word to the entry: "Quorvalesque" begins with "Quorvale" and with
// "QUORV", so both are known although neither is an entry itself. "is" and "a" come from the
// dictionary, which leaves "reader".
TEST_F(Spelling, AWordIsKnownByTheListsEntriesThatBeginWithItOrByTheDictionary) {
    h.home.write("qv.spl", "Quorvalesque\r\n");
    dictionaries.words.known = {"is", "a"};
    open({"Quorvale is a QUORV reader"});
    EXPECT_EQ(walkAnswering(skip), Lines{"reader"}) << "an entry that begins with the word, case ignored";
}

// Known words are framed as well as unknown ones. Only "and" opens the dialog, and by then "Two"
// and "words" have their frames, so one dialog sees all three.
TEST_F(Spelling, TheWalkFramesEachWordAtTheColourViewsCells) {
    dictionaries.words.known = {"Two", "words"};
    open({"Two words", "  and"});
    RecordingCanvas& canvas = h.host->recorded();
    std::vector<platform::Rect> framed;
    std::vector<platform::Rect> repainted;
    // Picks the walk's frames out of everything recorded since the last clear, by their blue pen.
    // The canvas must therefore be cleared before each stage that is to be looked at alone.
    const auto frames = [&canvas] {
        std::vector<platform::Rect> out;
        for (const auto& e : canvas.entries()) {
            if (e.op == RecordingCanvas::Op::Frame && e.pen == platform::Rgb{0, 0, 255}) {
                out.push_back(e.rect);
                EXPECT_EQ(e.penWidth, 1);
            }
        }
        return out;
    };
    std::vector<platform::Rect> filledBlue;
    h.ui.byDefault("SPELL", [&](Dialog& d) {
        framed = frames();
        for (const auto& e : canvas.entries()) {
            if ((e.op == RecordingCanvas::Op::Rectangle || e.op == RecordingCanvas::Op::Fill) &&
                e.colour == platform::Rgb{0, 0, 255})
                filledBlue.push_back(e.rect);
        }
        // The window is painted afresh while the dialog is open, as a desktop may.
        canvas.clear();
        h.window().paint();
        repainted = frames();
        d.clicked(r::kSpellSkip);
    });
    canvas.clear();
    walk();
    // "words" starts in column 4 and has 5 letters: 6 + 4 * 8 = 38 to 38 + 5 * 8 = 78. "and" is on
    // the second line in column 2: 6 + 2 * 8 = 22 to 46, with its top at 71 + 12 = 83.
    const std::vector<platform::Rect> expected{{6, 71, 30, 83}, {38, 71, 78, 83}, {22, 83, 46, 95}};
    EXPECT_EQ(framed, expected) << "8 pixels a column from x 6, 12 a line from y 71";
    EXPECT_TRUE(filledBlue.empty()) << "outlines only: the words are read through them";
    EXPECT_EQ(repainted, expected) << "a painting keeps the frames";
    canvas.clear();
    h.window().paint();
    EXPECT_TRUE(frames().empty()) << "after the walk they are gone";
    // The marks belong to the view that is shown. The editor lies behind the colour view here, so
    // it gets none.
    EXPECT_TRUE(area().outlines().empty()) << "the hidden editor is not marked";
}

TEST_F(Spelling, InAUtf8MessageTheFramesStandOnTheCellsOfTheCharacters) {
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows it; joined up, \x9Fe would be read as one escape.
    dictionaries.words.known = {
        "Gr\xC3\xBC\xC3\x9F"
        "e"};
    // "Grüße an": two letters of two bytes each, drawn in one cell each.
    h.home.write("WORK/HEADERS.DAT", "[80]\r\nUtf8: true\r\n");
    const std::string line =
        "Gr\xC3\xBC\xC3\x9F"
        "e an";
    open({line});
    // Makes sure that the header file took effect. Read as single bytes, the text would have other
    // cells and the frames below would prove nothing.
    ASSERT_EQ(area().encoding(), platform::Encoding::Utf8);
    std::vector<platform::Rect> framed;
    h.ui.byDefault("SPELL", [&](Dialog& d) {
        for (const auto& e : h.host->recorded().entries()) {
            if (e.op == RecordingCanvas::Op::Frame && e.pen == platform::Rgb{0, 0, 255})
                framed.push_back(e.rect);
        }
        d.clicked(r::kSpellSkip);
    });
    h.host->recorded().clear();
    walk();
    // The arguments are row, first cell and number of cells. The first word has 7 bytes but 5
    // cells; with the blank after it, the next word starts at cell 6.
    const std::vector<platform::Rect> expected{reader::view::wordMarkAt(0, 0, 5),
                                               reader::view::wordMarkAt(0, 6, 2)};
    EXPECT_EQ(framed, expected) << "one word of five cells; \"an\" begins in cell 6, at byte 8";
}

TEST_F(Spelling, ALineBelowTheColourViewIsScrolledIntoIt) {
    Lines many(40, "known");
    many.push_back("oddword");
    dictionaries.words.known = {"known"};
    open(many);
    int top = -1;
    platform::Rect frame;
    h.ui.byDefault("SPELL", [&](Dialog&) {
        top = run().reader.colourTop;
        for (const auto& e : h.host->recorded().entries()) {
            // Each frame overwrites the one before, so what remains is the last one drawn, that of
            // the word asked about.
            if (e.op == RecordingCanvas::Op::Frame && e.pen == platform::Rgb{0, 0, 255}) frame = e.rect;
        }
    });
    walk();
    EXPECT_EQ(top, 40 - 27) << "line 40 is the view's last";
    EXPECT_EQ(frame, reader::view::wordMarkAt(27, 0, 7));
}

// A line the colour view wraps: a word on its second row is framed on that row, where it is painted.
TEST_F(Spelling, AWordOnAWrappedRowIsFramedOnThatRow) {
    std::string line;
    for (int i = 0; i < 12; ++i) line += "known ";
    line += "oddword";
    dictionaries.words.known = {"known"};
    open({line});
    platform::Rect frame;
    h.ui.byDefault("SPELL", [&](Dialog&) {
        for (const auto& e : h.host->recorded().entries()) {
            if (e.op == RecordingCanvas::Op::Frame && e.pen == platform::Rgb{0, 0, 255}) frame = e.rect;
        }
    });
    walk();
    // Row 0 ends after the eleventh "known ", at byte 66; the word is at byte 72.
    EXPECT_EQ(frame, reader::view::wordMarkAt(1, 6, 7));
}

// ANSI art fills the view with 80 columns of 573 / 80 pixels, in rows 1.5 times as high (10.74),
// each edge at the pixel its exact place falls in. The frames lie on the cells the art shows.
TEST_F(Spelling, OnAnsiArtTheFramesStandOnTheCellsOfTheArt) {
    struct Case {
        const char* what;
        Lines lines;
        std::vector<platform::Rect> frames;  // at the dialog of "oddword", and every frame before
        int top;                             // the view's first row then
    };
    const Lines below = [] {
        Lines l(45, "\x1B[32mknown");
        l.push_back("oddword");
        return l;
    }();
    // The art starts at y 67. Row 4, column 11 of the escape code is cell row 3, column 10: x is
    // 10 * 573 / 80 = 71.6, so 71, and y is 67 + 3 * 10.74 = 99.2, so 99. In the third case the
    // word starts in column 78: two letters fit before column 80 and five go to the next row, so
    // one word has two frames.
    const std::vector<Case> cases{
        {"the cursor moved to row 4, column 11",
         {"\x1B[2J\x1B[4;11H\x1B[1;31moddword\x1B[0m"},
         {{71, 99, 121, 109}},
         0},
        {"a row of all 80 columns, which the message area wraps at 79, keeps the word on the row",
         {"\x1B[H" + std::string(72, '-') + " oddword"},
         {{522, 67, 573, 77}},
         0},
        {"a line of colour longer than 80 columns wraps, and the next line starts below it",
         {"\x1B[31m" + std::string(77, '-') + " oddword", "next"},
         {{558, 67, 573, 77}, {0, 77, 35, 88}},
         0},
        {"a kludge line hidden is no row of the art",
         {"@MSGID: 1:2/3 0badf00d", "\x1B[33mnext oddword"},
         {{0, 67, 28, 77}, {35, 67, 85, 77}},
         0},
        {"a row below the view is scrolled into it: the last of 32", below, {{0, 400, 50, 410}}, 46 - 32},
    };
    dictionaries.words.known = {"next", "known"};
    // All cases are messages of one packet, opened once. Their order here is the order in which
    // the Next command reaches them.
    std::vector<Msg> messages;
    for (const Case& c : cases) {
        Msg m;
        m.lines = c.lines;
        messages.push_back(m);
    }
    openInbox(h, messages, "JOHN DOE", {{"0", "Main"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first message is already shown after opening, so only the later cases step on.
        if (&c != &cases.front()) h.host->command(r::ctl::kNext);
        RecordingCanvas& canvas = h.host->recorded();
        const auto frames = [&canvas] {
            std::vector<platform::Rect> out;
            for (const auto& e : canvas.entries()) {
                if (e.op == RecordingCanvas::Op::Frame && e.pen == platform::Rgb{0, 0, 255})
                    out.push_back(e.rect);
            }
            return out;
        };
        std::vector<platform::Rect> framed, repainted;
        int top = -1;
        h.ui.byDefault("SPELL", [&](Dialog& d) {
            framed = frames();
            top = run().reader.colourTop;
            canvas.clear();
            h.window().paint();
            repainted = frames();
            d.clicked(r::kSpellSkip);
        });
        canvas.clear();
        walk();
        ASSERT_NE(canvas.lastGrid(), nullptr) << "the view shows the art";
        // Guards the slice below: with fewer frames than expected, its start would lie before the
        // beginning of the vector.
        ASSERT_GE(framed.size(), c.frames.size());
        // The case of 45 rows above frames each "known" on its way; the last ones count here.
        EXPECT_EQ(std::vector<platform::Rect>(framed.end() - static_cast<std::ptrdiff_t>(c.frames.size()),
                                              framed.end()),
                  c.frames);
        EXPECT_EQ(top, c.top);
        // Left out for the scrolled case: there `framed` has gathered the frames of the whole way
        // down, while a painting shows only the rows in view.
        if (c.top == 0) {
            EXPECT_EQ(repainted, framed) << "a painting of the art keeps the frames";
        }
    }
}

// In this view the marks are ranges of text in the editor, not rectangles on the canvas. They pile
// up as the walk goes on: at the dialog for "bad", the known word "good" is marked too.
TEST_F(Spelling, InTheEditBoxViewTheWordsAreFramedOnTheEditorsText) {
    dictionaries.words.known = {"good"};
    open({"good bad"});
    h.host->command(r::cmd::kEditBox);
    std::vector<platform::EditArea::Selection> marked;
    walkAnswering([&](Dialog&) { marked = area().outlines(); });
    ASSERT_EQ(marked.size(), 2u);
    EXPECT_EQ(area().textBetween(marked[0].start, marked[0].end), "good");
    EXPECT_EQ(area().textBetween(marked[1].start, marked[1].end), "bad");
    EXPECT_TRUE(area().outlines().empty()) << "the walk's end takes them away";
}

// As the dialog's Help says, OK leaves the word unchanged and goes on, as Skip does; Escape and
// the close box end the walk.
TEST_F(Spelling, OkAndSkipGoOnEscapeAndTheCloseBoxEndTheWalk) {
    dictionaries.installed = false;
    open({"one two", "three"});
    for (const int button : {1, r::kSpellSkip}) {
        // Clears the flag for each button, so that the check below speaks of this walk alone.
        area().setModified(false);
        EXPECT_EQ(walkAnswering(ScriptedUi::press(button)), (Lines{"one", "two", "three"})) << button;
        EXPECT_EQ(area().line(0), "one two") << button;
        EXPECT_FALSE(area().modified()) << button;
    }
    for (const bool closeBox : {false, true}) {
        int opened = 0;
        h.ui.byDefault("SPELL", [&](Dialog& d) {
            ++opened;
            closeBox ? d.closeBoxPressed() : d.escapePressed();
        });
        walk();
        // Three words are unknown, but the dialog opens once: the walk ends at "one" and does not
        // go on to the next word or line.
        EXPECT_EQ(opened, 1) << closeBox;
        EXPECT_TRUE(area().outlines().empty()) << "the frames go with the walk";
    }
}

// Picking a suggestion copies it into the word field, and Use puts that field into the text. Each
// replacement makes the line one letter longer, so the walk must go on from the end of the new
// word to find the second "mesage" at its right place.
TEST_F(Spelling, TheDialogOffersTheDictionarysSuggestionsAndUseReplacesTheWord) {
    dictionaries.words.known = {"A", "message", "here"};
    dictionaries.words.offered = {{"mesage", {"message", "menage", "massage"}}};
    open({"A mesage here mesage"});
    Lines offered;
    std::string picked;
    h.ui.byDefault("SPELL", [&](Dialog& d) {
        offered = suggestions(d);
        const int at = d.list(r::kSpellSuggestions).indexOfExact("message");
        d.selected(r::kSpellSuggestions, at);
        picked = d.control(r::kSpellWord).text();
        d.clicked(r::kSpellUse);
    });
    walk();
    EXPECT_EQ(offered, (Lines{"message", "menage", "massage"})) << "the dictionary's order, best first";
    EXPECT_EQ(picked, "message");
    EXPECT_EQ(area().line(0), "A message here message") << "each one replaced, and the walk went on";
    EXPECT_TRUE(area().modified()) << "a change of the user's own";
}

// The dictionary reads and offers UTF-8; a CP437 message gets the suggestions it can hold.
TEST_F(Spelling, SuggestionsInAnyLettersComeInTheMessagesCharacterSet) {
    const std::string gruesse =
        "Gr\xC3\xBC\xC3\x9F"
        "e";  // UTF-8
    dictionaries.words.known = {
        "sch\xC3\xB6"
        "ne"};
    dictionaries.words.offered = {
        {"Gr\xC3\xBC"
         "se",
         {gruesse, "G\xC5\x82owa",
          "Gr\xC3\xBC"
          "tze",
          "Growe"}}};
    struct Case {
        const char* what;
        bool utf8;
        std::string line;
        Lines offered;
        std::string replaced;
    };
    // In CP437 the byte 94 hex is ö, 81 is ü and E1 is ß, so both cases hold the same two words in
    // different bytes. The first word has to be found known in both, or the dialog would open for
    // it as well.
    const Case cases[] = {
        {"CP437: \xC5\x82 has no byte there",
         false,
         "sch\x94ne Gr\x81se",
         {"Gr\x81\xE1"
          "e",
          "Gr\x81tze", "Growe"},
         "sch\x94ne Gr\x81\xE1"
         "e"},
        {"UTF-8: every one",
         true,
         "sch\xC3\xB6ne Gr\xC3\xBCse",
         {gruesse, "G\xC5\x82owa", "Gr\xC3\xBCtze", "Growe"},
         "sch\xC3\xB6ne " + gruesse},
    };
    // Each case has an application of its own, because the header file that makes a message UTF-8
    // must be in place before the packet is opened.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppHarness g;
        g.dictionary = &dictionaries;
        readyForPackets(g);
        if (c.utf8) g.home.write("WORK/HEADERS.DAT", "[80]\r\nUtf8: true\r\n");
        Msg m;
        m.lines = {c.line};
        openInbox(g, {m}, "JOHN DOE", {{"0", "Main"}});
        Lines offered;
        std::vector<platform::Encoding> encodings;
        platform::Encoding wordEncoding{};
        g.ui.byDefault("SPELL", [&](Dialog& d) {
            offered = suggestions(d);
            // The character set is kept with each item of the list, so every one is looked at, and
            // the word field besides.
            for (int i = 0; i < d.list(r::kSpellSuggestions).count(); ++i)
                encodings.push_back(d.list(r::kSpellSuggestions).encodingAt(i));
            wordEncoding = d.control(r::kSpellWord).encoding();
            d.selected(r::kSpellSuggestions, 0);
            d.clicked(r::kSpellUse);
        });
        g.host->command(r::cmd::kAll);
        const platform::Encoding e = c.utf8 ? platform::Encoding::Utf8 : platform::Encoding::Cp437;
        EXPECT_EQ(offered, c.offered) << "\"sch\xC3\xB6ne\" is known in either";
        EXPECT_EQ(encodings, std::vector<platform::Encoding>(c.offered.size(), e));
        EXPECT_EQ(wordEncoding, e);
        EXPECT_EQ(g.host->edit().line(0), c.replaced);
    }
}

// The walk goes on behind the text put in, so "big" is not asked about although no word is known
// here.
TEST_F(Spelling, UseTakesWhatIsTypedAndTheWalkGoesOnAfterIt) {
    dictionaries.installed = false;
    open({"teh cat"});
    const Lines asked = walkAnswering([](Dialog& d) {
        if (d.control(r::kSpellWord).text() == "teh") {
            d.edited(r::kSpellWord, "the big");
            d.clicked(r::kSpellUse);
        } else {
            d.clicked(r::kSpellSkip);
        }
    });
    EXPECT_EQ(asked, (Lines{"teh", "cat"})) << "what was put in is not looked at again";
    EXPECT_EQ(area().line(0), "the big cat");
    // The first walk did change the text, so the flag is cleared before the second shows that Use
    // with an untouched word leaves it clear.
    area().setModified(false);
    walkAnswering(ScriptedUi::press(r::kSpellUse));
    EXPECT_FALSE(area().modified()) << "the word put back as it was is no change";
}

// Adding takes effect within the same walk: the second "zork" no longer opens the dialog. The file
// and the list in memory are changed together, both by Add and by Erase.
TEST_F(Spelling, AddKeepsTheWordAndLaterOnesAreKnownEraseTakesItBack) {
    dictionaries.installed = false;
    h.home.write("qv.spl", "first");
    open({"zork and zork"});
    const Lines asked = walkAnswering([](Dialog& d) {
        d.clicked(d.control(r::kSpellWord).text() == "zork" ? r::kSpellAdd : r::kSpellSkip);
    });
    EXPECT_EQ(asked, (Lines{"zork", "and"}));
    // The file had no line end after "first". One is written before the new word, or the two would
    // run together as "firstzork".
    EXPECT_EQ(h.home.read("qv.spl"), "first\r\nzork\r\n") << "a line of its own";
    EXPECT_EQ(run().lists.dictionary.items(), (Lines{"first", "zork"}));
    h.ui.onDialog("SPELL", [](Dialog& d) {
        // An empty field and an unknown word each bring a message. "ZORK" brings none: it erases
        // "zork", case ignored.
        for (const char* w : {"", "nothere", "ZORK"}) {
            d.edited(r::kSpellWord, w);
            d.clicked(r::kSpellErase);
        }
        d.edited(r::kSpellWord, "first");
        d.clicked(r::kSpellAdd);
        d.edited(r::kSpellWord, "  ");
        d.clicked(r::kSpellAdd);
        d.clicked(1);
    });
    h.host->command(r::cmd::kSetupSpelling);
    // The first box is the note from the walk above; the other four follow the script's clicks in
    // order, with nothing said for the erase that worked.
    EXPECT_EQ(h.ui.boxTexts(),
              (Lines{"No dictionary for en_US is installed.\r\nOnly the words of your spellcheck "
                     "file qv.spl are known.",
                     "Nothing to erase!", "That word is not in the dictionary!",
                     "That word is already in the dictionary!", "Nothing to add!"}));
    EXPECT_EQ(h.home.read("qv.spl"), "first\r\n");
    EXPECT_EQ(run().lists.dictionary.items(), Lines{"first"});
}

// When the write fails, neither the file nor the list in memory takes the word, so the two still
// agree.
TEST_F(Spelling, AddWritesTheWholeLineOrNothing) {
    dictionaries.installed = false;
    h.home.write("qv.spl", "kept\r\n");
    open({"newword"});
    h.files.failWritesAfter(2);
    walkAnswering([](Dialog& d) {
        d.clicked(r::kSpellAdd);
        // The failed Add leaves the dialog open on the same word, so the script has to skip it; an
        // Add that works moves on by itself.
        d.clicked(r::kSpellSkip);
    });
    EXPECT_EQ(h.home.read("qv.spl"), "kept\r\n");
    EXPECT_EQ(run().lists.dictionary.items(), Lines{"kept"});
    EXPECT_NE(h.ui.boxTexts().back().find("could not be written"), std::string::npos);
}

TEST_F(Spelling, ALongLineIsLookedAtWholeAndOneHugeWordIsOneWord) {
    dictionaries.installed = false;
    open({"x"});
    // Sets the editor's text directly, which lets the test give lines of a length no message has
    // to carry. The word stands behind 280 blanks, past the 255 characters that limit a single
    // word.
    area().setText(std::string(280, ' ') + "far\r\n");
    EXPECT_EQ(walkAnswering(skip), Lines{"far"});
    // A word of 19197 letters and its line end. It is asked about once, not in pieces of 255, and
    // Use replaces all of it by the 255 the dialog was given.
    area().setText(std::string(19199 - 2, 'w') + "\r\n");
    const Lines asked = walkAnswering([](Dialog& d) { d.clicked(r::kSpellUse); });
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::string(255, 'w')) << "the dialog is given 255 characters of it";
    EXPECT_EQ(area().line(0), std::string(255, 'w')) << "Use puts those in the whole word's place";
    area().setText("only one line, no break");
    EXPECT_EQ(walkAnswering(skip), (Lines{"only", "one", "line", "no", "break"}))
        << "a single line is looked at, as the last line of any text is";
}

// ---- the dialog on its own -------------------------------------------------------

TEST_F(Spelling, CheckCollectsTheWordsTheListHasNoEntryFor) {
    open({"I the there x", "there the", "abc123def snake_case na\x82ve 42", "last line"});
    std::string last;
    Lines collected;
    h.ui.onDialog("SPELL", [&](Dialog& d) {
        d.clicked(r::kSpellCheck);
        collected = suggestions(d);
        last = d.control(r::kSpellWord).text();
        d.clicked(1);
    });
    h.host->command(r::cmd::kSetupSpelling);
    // A word is passed over when an entry already gathered begins with it. "the" comes first and
    // does not begin with "there", so "there" is added; the later "the" finds "there" and itself,
    // and is not.
    EXPECT_EQ(collected, (Lines{"abc123def", "last", "line", "na\x82ve", "snake_case", "the", "there"}))
        << "two characters and more, in sorted order; \"there\" after \"the\" is added, \"the\" after "
           "\"there\" is not";
    // The word field shows the word found last in the text, not the last one of the sorted list,
    // which is "there".
    EXPECT_EQ(last, "line");
    EXPECT_EQ(dictionaries.loads, 0) << "Check does not need the dictionary";
    const auto checked = [&](const std::string& text) {
        area().setText(text);
        h.ui.onDialog("SPELL", [&](Dialog& d) {
            d.clicked(r::kSpellCheck);
            collected = suggestions(d);
        });
        h.host->command(r::cmd::kSetupSpelling);
        return collected;
    };
    // With "there" first, "the" counts as known by it, so the outcome depends on the order of the
    // words in the text.
    EXPECT_EQ(checked("there the\r\n"), Lines{"there"});
    EXPECT_EQ(checked("one line alone"), (Lines{"alone", "line", "one"})) << "the last line counts";
}

// Opened from the setup command, the dialog has no place in the text to go with it. It starts on
// the word of the last walk, and later on the word last picked.
TEST_F(Spelling, SetupSpellingShowsTheLastWordAndAPickIsCutTo25) {
    dictionaries.installed = false;
    open({"walked"});
    walkAnswering(skip);
    std::string shown;
    bool canSkip = true;
    h.ui.onDialog("SPELL", [&](Dialog& d) {
        shown = d.control(r::kSpellWord).text();
        canSkip = d.control(r::kSpellSkip).enabled() || d.control(r::kSpellUse).enabled();
        // The list has nothing in it that is long enough, so the test adds a line of 30 letters
        // itself and picks it.
        d.list(r::kSpellSuggestions).add(std::string(30, 'p'));
        d.selected(r::kSpellSuggestions, 0);
        d.clicked(r::kSpellHelp);
    });
    h.host->command(r::cmd::kSetupSpelling);
    EXPECT_EQ(h.sound.played().back(), "lotlearn.wav");
    EXPECT_EQ(h.ui.dialogs().back().caption, "Setup SpellCheck");
    EXPECT_EQ(shown, "walked");
    EXPECT_FALSE(canSkip) << "no walked word to skip or replace";
    std::string next;
    h.ui.onDialog("SPELL", [&](Dialog& d) { next = d.control(r::kSpellWord).text(); });
    h.host->command(r::cmd::kSetupSpelling);
    EXPECT_EQ(next, std::string(25, 'p')) << "the next Setup, Spelling starts on the word picked, cut to 25";
    EXPECT_EQ(
        h.ui.boxTexts().back(),
        "If you know the unknown word is correct, click on ADD.\r\nIf you see the correct word in the list, "
        "click on it.\r\nTo delete a word from dictionary, type it and then ERASE\r\nTo skip the operation "
        "and leave the word unchanged, just click OK.");
}

TEST_F(Spelling, CheckWhenSendingWalksTheReplyBeforeTheSendDialog) {
    dictionaries.installed = false;
    open({"hello"});
    h.ui.onDialog("SPELL", [](Dialog& d) {
        // The box starts unticked; the click below therefore turns the check on.
        EXPECT_EQ(d.control(r::kSpellWhenSending).checked(), 0);
        d.clicked(r::kSpellWhenSending);
        d.clicked(1);
    });
    h.host->command(r::cmd::kSetupSpelling);
    EXPECT_TRUE(run().spelling.checkWhenSending);
    // Drops the record of the setup dialog, so that the names gathered below are those of the
    // sending alone.
    h.ui.forget();
    h.ui.byDefault("SPELL", skip);
    h.ui.onDialog("MESSAGE", ScriptedUi::press(2));
    h.host->command(r::ctl::kSend);
    Lines order;
    for (const auto& d : h.ui.dialogs()) order.push_back(d.name);
    // The check comes first, so the text is corrected before the send dialog is shown.
    EXPECT_EQ(order, (Lines{"SPELL", "MESSAGE"}));
    // A restart brings the option back to off, which shows that it is not written to any settings
    // file.
    h.restart();
    EXPECT_FALSE(h.window().run().spelling.checkWhenSending) << "kept for the run only";
}

// ---- the system's dictionary ------------------------------------------------------

TEST(SystemDictionary, FindsAMisspeltWordOffersASuggestionAndUseReplacesIt) {
    AppHarness h;
    spelling::SystemDictionarySource system("en_US.UTF-8");
    h.dictionary = &system;
    readyForPackets(h);
    Msg m;
    m.lines = {"This is a mesage, with other words spelled well."};
    openInbox(h, {m}, "JOHN DOE", {{"0", "Main"}});
    Lines asked;
    Lines offered;
    h.ui.byDefault("SPELL", [&](Dialog& d) {
        asked.push_back(d.control(r::kSpellWord).text());
        offered = d.list(r::kSpellSuggestions).items();
        d.selected(r::kSpellSuggestions, d.list(r::kSpellSuggestions).indexOfExact("message"));
        d.clicked(r::kSpellUse);
    });
    h.host->command(r::cmd::kAll);
    EXPECT_TRUE(h.ui.boxes().empty())
        << "the dictionary of hunspell-en-us is there: " << h.ui.boxTexts().at(0);
    EXPECT_EQ(asked, Lines{"mesage"});
    // Only the presence of the word is checked, not its place or its neighbours, as those depend
    // on the dictionary installed.
    EXPECT_NE(std::find(offered.begin(), offered.end(), "message"), offered.end());
    EXPECT_EQ(h.host->edit().line(0), "This is a message, with other words spelled well.");
}

// A locale is cut at its dot or at sign to give the language. C and POSIX name no language and
// give an empty string, as an empty locale does.
TEST(SystemDictionary, TheLanguageComesFromLcAllThenLcMessagesThenLang) {
    using S = spelling::SystemDictionarySource;
    EXPECT_EQ(S::languageOf("de_DE.UTF-8"), "de_DE");
    EXPECT_EQ(S::languageOf("fr_FR@euro"), "fr_FR");
    EXPECT_EQ(S::languageOf("C.UTF-8"), "");
    EXPECT_EQ(S::languageOf("POSIX"), "");
    EXPECT_EQ(S::languageOf(""), "");
    struct Case {
        const char* all;  // nullptr: not set
        const char* messages;
        const char* lang;
        const char* locale;
    };
    // The first variable with a value wins. One that is set but empty is passed over like one not
    // set, whereas "C" is a value and hides the French one after it.
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "de_DE.UTF-8"},
        {nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"},
        {"pl_PL.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", "pl_PL.UTF-8"},
        {"", "fr_FR.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"},
        {"", "", "de_DE.UTF-8", "de_DE.UTF-8"},
        {nullptr, nullptr, nullptr, ""},
        {"C", "fr_FR.UTF-8", nullptr, "C"},
    };
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // Keeps "not set" apart from "set but empty", so that the environment can be put back just as
    // it was.
    std::vector<std::optional<std::string>> kept;
    for (const char* n : names)
        kept.push_back(std::getenv(n) ? std::optional<std::string>(std::getenv(n)) : std::nullopt);
    for (const Case& c : cases) {
        const char* values[] = {c.all, c.messages, c.lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i]) {
                setenv(names[i], values[i], 1);
            } else {
                unsetenv(names[i]);
            }
        }
        // An EXPECT and not an ASSERT: a failed ASSERT would leave the function here and skip the
        // restoring below.
        EXPECT_EQ(S::localeFromEnvironment(), c.locale)
            << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
    // The environment belongs to the whole process, so the tests that run after this one would see
    // whatever was left in it.
    for (int i = 0; i < 3; ++i) {
        if (kept[static_cast<std::size_t>(i)]) {
            setenv(names[i], kept[static_cast<std::size_t>(i)]->c_str(), 1);
        } else {
            unsetenv(names[i]);
        }
    }
}

// Some countries have a package of their own, others share one: Luxembourg gets that of Germany,
// Ireland that of the United States. For French, Polish and Spanish the package carries the
// language alone, and nb_NO maps to "no".
TEST(SystemDictionary, ALanguageNamesTheDebianPackageOfItsDictionary) {
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE", "hunspell-de-de"}, {"de_AT", "hunspell-de-at"}, {"de_LU", "hunspell-de-de"},
        {"en_GB", "hunspell-en-gb"}, {"en_US", "hunspell-en-us"}, {"en_IE", "hunspell-en-us"},
        {"pt_BR", "hunspell-pt-br"}, {"fr_CA", "hunspell-fr"},    {"pl_PL", "hunspell-pl"},
        {"nb_NO", "hunspell-no"},    {"es", "hunspell-es"},
    };
    for (const auto& [language, package] : cases)
        EXPECT_EQ(spelling::SystemDictionarySource::packageFor(language), package) << language;
}

namespace {

// A directory of tiny dictionaries in the system's format, one for each language named.
struct DictionaryDir {
    using Words = std::vector<std::pair<std::string, std::string>>;
    explicit DictionaryDir(const Words& words) {
        for (const auto& [language, word] : words) {
            dir.write(language + ".aff", "SET UTF-8\n");
            dir.write(language + ".dic", "1\n" + word + "\n");
        }
    }
    std::vector<std::filesystem::path> dirs() const { return {dir.path()}; }
    TempHome dir;
};

// The words the walk asked about, and the boxes shown, with this dictionary source.
struct Walked {
    Lines asked;
    Lines boxes;
};
// Runs the walk `times` times in one application with one source, so a notice meant to come once
// can be seen not to come again. Every dialog is skipped, which leaves the text unchanged and
// makes each walk meet the same words.
Walked walkWith(spelling::DictionarySource& source, const Lines& lines, int times = 1) {
    AppHarness h;
    h.dictionary = &source;
    readyForPackets(h);
    Msg m;
    m.lines = lines;
    openInbox(h, {m}, "JOHN DOE", {{"0", "Main"}});
    Walked w;
    h.ui.byDefault("SPELL", [&w](Dialog& d) {
        w.asked.push_back(d.control(r::kSpellWord).text());
        d.clicked(r::kSpellSkip);
    });
    for (int i = 0; i < times; ++i) h.host->command(r::cmd::kAll);
    w.boxes = h.ui.boxTexts();
    return w;
}

}  // namespace

// The only dictionary here is English. "hello" is known by it and "there" is not, so each of the
// two walks asks about "there", while the notice is shown in the first alone.
TEST(SystemDictionary, WithoutTheLanguagesDictionaryTheNoticeNamesItsPackageOnceAndEnglishServes) {
    const DictionaryDir english(DictionaryDir::Words{{"en_US", "hello"}});
    spelling::SystemDictionarySource german("de_DE.UTF-8", english.dirs());
    const Walked w = walkWith(german, {"hello there"}, 2);
    EXPECT_EQ(w.asked, (Lines{"there", "there"})) << "the English dictionary knows \"hello\"";
    EXPECT_EQ(w.boxes,
              Lines{"There is no spelling dictionary for de_DE here: the Debian package hunspell-de-de "
                    "brings it.\r\nUntil it is installed, words are checked in en_US."})
        << "once in the run";
}

// The order of choice is the exact language, then the same language of another country, then
// English. For de_AT the walk asks about "hello" but not "Zmorge", so the Swiss dictionary served,
// and the notice names it. A locale without a language uses English and says nothing, since no
// dictionary of its own is lacking.
TEST(SystemDictionary, TheLanguagesOwnServesSilentlyAndAnotherCountrysBeforeEnglish) {
    const DictionaryDir both(DictionaryDir::Words{{"en_US", "hello"},
                                                  {"de_DE",
                                                   "Gr\xC3\xBC\xC3\x9F"
                                                   "e"},
                                                  {"de_CH", "Zmorge"}});
    struct Case {
        const char* locale;
        Lines asked;
        Lines boxes;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", {"hello", "Zmorge"}, {}},
        {"de_CH.UTF-8",
         {"hello",
          "Gr\x81\xE1"
          "e"},
         {}},
        {"de_AT.UTF-8",
         {"hello",
          "Gr\x81\xE1"
          "e"},
         {"There is no spelling dictionary for de_AT here: the Debian package hunspell-de-at brings it.\r\n"
          "Until it is installed, words are checked in de_CH."}},
        {"C.UTF-8",
         {"Gr\x81\xE1"
          "e",
          "Zmorge"},
         {}},
    };
    for (const Case& c : cases) {
        spelling::SystemDictionarySource source(c.locale, both.dirs());
        // A CP437 message: "Grüße" reaches the dictionary in UTF-8.
        const Walked w = walkWith(source, {"hello Gr\x81\xE1"
                                           "e Zmorge"});
        // The words come back from the dialog in the message's CP437 bytes, although the
        // dictionary was asked in UTF-8.
        EXPECT_EQ(w.asked, c.asked) << c.locale;
        EXPECT_EQ(w.boxes, c.boxes) << c.locale;
    }
}

// With neither German nor English there, the walk still runs, on the word list alone. The notice
// names the package of either language, as each of them would help.
TEST(SystemDictionary, WithNoDictionaryAtAllBothPackagesAreNamed) {
    const DictionaryDir none(DictionaryDir::Words{});
    spelling::SystemDictionarySource german("de_DE.UTF-8", none.dirs());
    const Walked w = walkWith(german, {"hello"});
    EXPECT_EQ(w.asked, Lines{"hello"});
    EXPECT_EQ(w.boxes, Lines{"No dictionary for de_DE or en_US is installed (Debian's hunspell-de-de or "
                             "hunspell-en-us).\r\nOnly the words of your spellcheck file qv.spl are known."});
}
