// SPDX-License-Identifier: GPL-3.0-or-later
#include "taglines/TaglineStore.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/DiskFiles.h"
#include "platform/test/FaultyFiles.h"
#include "platform/test/ScriptedUi.h"
#include "taglines/BestMatch.h"
#include "taglines/Taglines.h"
#include "tests/support/TempHome.h"

using taglines::TaglineStore;
using testing_support::TempHome;

namespace {
// The message a reply would answer.
struct Shown final : taglines::TaglineHost {
    int shownConference() override { return message.conference; }
    taglines::ShownMessage shownMessage() override { return message; }
    taglines::ShownMessage message;
};

// Members are built in the order written and destroyed in reverse, so everything handed to the
// store exists before it and outlives it. The tests change `shown` and the options after
// construction and the next pick follows them, so keep `store` last.
struct Store {
    TempHome home;
    platform::test::ScriptedUi ui;
    platform::DiskFiles files;
    taglines::TaglineState state;
    Shown shown;
    TaglineStore store{ui, files, state, shown};
    Store() { store.reset(home.path(), 1234); }
};
}  // namespace

TEST(Taglines, AMissingFileIsAnnouncedAndWrittenWithTwelveDefaults) {
    Store s;
    // The default tagline is in force from reset on, before any pick has looked for a file.
    EXPECT_EQ(s.store.current(), TaglineStore::defaultTagline());
    s.store.randomPick();
    // An assertion that stops the test is needed here, since the next lines index the first box.
    ASSERT_EQ(s.ui.boxes().size(), 1u);
    EXPECT_EQ(s.ui.boxes()[0].text, "Tagline file 'qv.tag' not found.\r\nCreating default tagline file!");
    EXPECT_EQ(s.ui.boxes()[0].caption, "Quorvale");
    const auto defaults = TaglineStore::defaultLines();
    ASSERT_EQ(defaults.size(), 12u);
    std::string expected;
    for (const std::string& l : defaults) {
        EXPECT_GE(l.size(), 30u);
        EXPECT_LE(l.size(), 50u);
        expected += l + "\r\n";
    }
    // The file must match byte for byte: each default line, the last one too, ends in CR LF.
    EXPECT_EQ(s.home.read("qv.tag"), expected);
    // The call that makes the file also goes on to pick from it, so the current tagline is now one
    // of the twelve.
    EXPECT_NE(std::find(defaults.begin(), defaults.end(), s.store.current()), defaults.end());
    s.store.randomPick();
    EXPECT_EQ(s.ui.boxes().size(), 1u) << "made once";
}

TEST(Taglines, EveryLineCanBePickedAndLinesAreCut) {
    Store s;
    // The name is in upper case on purpose. That no box appears below shows the file was found
    // whatever its case and no default file was made.
    s.home.write("QV.TAG", "first\r\n\r\nthird\r\n" + std::string(300, 'x') + "\r\n");
    std::set<std::string> seen;
    // With four lines about equally likely, the chance that 400 picks miss a given one is 0.75 to
    // the power 400, near 10 to the power -50, so the full set can be demanded.
    for (int i = 0; i < 400; ++i) {
        s.store.randomPick();
        seen.insert(s.store.current());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"first", "", "third", std::string(255, 'x')}))
        << "an empty line is a line like any other";
    EXPECT_TRUE(s.ui.boxes().empty());
}

TEST(Taglines, OneLineEmptyFileAndDontChange) {
    Store s;
    s.home.write("qv.tag", "only one\r\n");
    s.store.randomPick();
    EXPECT_EQ(s.store.current(), "only one");
    // An empty file still counts as present, so no defaults are written. A pick reads it as one
    // empty line, while loadLines gives an empty list for the same bytes.
    s.home.write("qv.tag", "");
    s.store.randomPick();
    EXPECT_EQ(s.store.current(), "") << "an empty file reads as one empty line";
    s.home.write("qv.tag", "changes nothing\r\n");
    s.store.options().mode = taglines::SelectionMode::DontChange;
    // The file now holds a different line, so "kept" can survive only if this mode leaves the
    // current tagline alone.
    s.store.setCurrent("kept");
    s.store.applySelectionMode();
    EXPECT_EQ(s.store.current(), "kept");
    s.store.options().mode = taglines::SelectionMode::AtRandom;
    s.store.applySelectionMode();
    EXPECT_EQ(s.store.current(), "changes nothing");
    s.store.reset(s.home.path(), 1);
    EXPECT_EQ(s.store.options().mode, taglines::SelectionMode::AtRandom)
        << "every start begins with the defaults";
    EXPECT_TRUE(s.store.options().autoGrab);
    EXPECT_TRUE(s.store.options().askWhenGrabbing);
    EXPECT_FALSE(s.store.options().conferenceSpecific);
}

namespace {
// A file system on which the tagline file loses lines between the two readings of a pick.
class ShrinkingFiles final : public platform::DiskFiles {
  public:
    explicit ShrinkingFiles(std::string path) : m_path(std::move(path)) {}
    // Opens of other paths pass straight through. The second open of the tagline file empties it
    // first, so a caller that counted its lines on the first open finds none of them on the
    // second.
    std::unique_ptr<platform::InFile> openRead(const std::string& path, std::string& why) override {
        // The count rises only when the path matches, and before the write below: if writing
        // opened the same path again the count would be 3, and the file would not be emptied from
        // within itself.
        if (path == m_path && ++m_reads == 2) {
            std::string ignored;
            platform::writeWhole(*this, path, "", ignored);
        }
        // The qualified call goes to the real file system; an unqualified one would come back to
        // this override without end.
        return DiskFiles::openRead(path, why);
    }

  private:
    std::string m_path;
    int m_reads = 0;
};
}  // namespace

TEST(Taglines, AFileThatShrinksBetweenTheReadingsGivesTheFallback) {
    TempHome home;
    std::string many;
    for (int i = 0; i < 50; ++i) many += "line " + std::to_string(i) + "\r\n";
    home.write("qv.tag", many);
    platform::test::ScriptedUi ui;
    // The path is compared exactly, so it has to be spelled just as the store builds it from its
    // home directory.
    ShrinkingFiles files(home / "qv.tag");
    taglines::TaglineState state;
    Shown shown;
    TaglineStore store(ui, files, state, shown);
    store.reset(home.path(), 99);
    store.randomPick();
    EXPECT_EQ(store.current(), "The tagline logic has failed!");
}

namespace {
// The taglines that `picks` applications of the mode give, in order.
std::vector<std::string> picks(Store& s, taglines::SelectionMode mode, int picks) {
    // Only the mode is set here. The current tagline is left as the last pick or setCurrent made
    // it, so one call to this helper carries on where the one before stopped.
    s.store.options().mode = mode;
    std::vector<std::string> out;
    for (int i = 0; i < picks; ++i) {
        s.store.applySelectionMode();
        out.push_back(s.store.current());
    }
    return out;
}
}  // namespace

TEST(Taglines, PickInSequenceTakesTheNextLineAndWraps) {
    Store s;
    s.home.write("qv.tag", "alpha\r\nbeta\r\ngamma\r\n");
    using V = std::vector<std::string>;
    // The mode looks up the current tagline among the lines and takes the one after it: alpha,
    // beta, gamma, then round to alpha.
    EXPECT_EQ(picks(s, taglines::SelectionMode::InSequence, 4), (V{"alpha", "beta", "gamma", "alpha"}))
        << "the default tagline is not in the file: the first line comes first";
    s.store.setCurrent("gamma");
    EXPECT_EQ(picks(s, taglines::SelectionMode::InSequence, 1), V{"alpha"});
    // A line listed twice keeps its place in the sequence.
    s.home.write("qv.tag", "x\r\ny\r\nx\r\nz\r\n");
    // A text found nowhere in the file starts the sequence at its first line.
    s.store.setCurrent("nothing like it");
    // After the second x comes z. A search for the text alone would stop at the first x each time
    // and give x, y, x, y for ever.
    EXPECT_EQ(picks(s, taglines::SelectionMode::InSequence, 5), (V{"x", "y", "x", "z", "x"}));
    // The manager keeps 77 characters of a longer line: that line is still the place.
    const std::string longLine(120, 'L');
    s.home.write("qv.tag", "first\r\n" + longLine + "\r\nlast\r\n");
    // The 77 characters match the 120-character line by its beginning, so the next pick is the
    // line after it.
    s.store.setCurrent(longLine.substr(0, 77));
    EXPECT_EQ(picks(s, taglines::SelectionMode::InSequence, 1), V{"last"});
    // A tagline stolen at the end is next in turn after the last one.
    s.store.appendLine("stolen");
    // The current tagline is still "last" from the check above, so the appended line follows it
    // and then the sequence wraps to "first".
    EXPECT_EQ(picks(s, taglines::SelectionMode::InSequence, 2), (V{"stolen", "first"}));
}

TEST(Taglines, GuessBestMatchTakesTheLineThatSharesTheMostWords) {
    Store s;
    s.home.write("qv.tag",
                 "Modems sing at midnight\r\n"
                 "Coffee keeps the sysop awake\r\n"
                 "COFFEE, MODEM and the sysop's diet\r\n"
                 "modem modem modem modem\r\n"
                 "Cats sit on keyboards\r\n");
    // Of the words here, coffee, modem and sysop occur in the lines. The third line has all three,
    // the second has coffee and sysop, the fourth only modem. The first scores nothing, for
    // "midnight" is not "night" either.
    s.shown.message = {0, "Late night coffee", "The modem died, so the sysop needs help."};
    using V = std::vector<std::string>;
    EXPECT_EQ(picks(s, taglines::SelectionMode::GuessBestMatch, 3),
              (V(3, "COFFEE, MODEM and the sysop's diet")))
        << "coffee, modem and sysop, case ignored; a word said four times counts once, and modems "
           "is not modem";
    // Words shorter than four letters never count; a tie is settled by chance among the tied.
    s.home.write("qv.tag", "the cat sat\r\nWinter is long\r\nlong winter nights\r\nWINTER LONG\r\n");
    // The words that count are long and winter. Three lines hold both and tie at two; "the cat
    // sat" shares three words, but all are too short.
    s.shown.message = {0, "", "A long, long winter: the cat sat and sat."};
    std::set<std::string> seen;
    for (const std::string& t : picks(s, taglines::SelectionMode::GuessBestMatch, 200)) seen.insert(t);
    EXPECT_EQ(seen, (std::set<std::string>{"Winter is long", "long winter nights", "WINTER LONG"}));
    // No line shares a word: any line may come.
    s.shown.message = {0, "", "Nothing alike here"};
    seen.clear();
    for (const std::string& t : picks(s, taglines::SelectionMode::GuessBestMatch, 200)) seen.insert(t);
    // With nothing shared all four lines stand equal, so every one of them has to turn up in the
    // 200 picks.
    EXPECT_EQ(seen.size(), 4u);
    // The subject typed so far stands for the shown one.
    s.shown.message = {0, "Coffee", ""};
    s.home.write("qv.tag", "winter\r\ncoffee time\r\n");
    // The typed subject replaces "Coffee" and is not added to it. With both in play the two lines
    // would tie at one word each and chance would decide.
    s.store.applySelectionMode("Long winter");
    EXPECT_EQ(s.store.current(), "winter");
}

TEST(Taglines, BestMatchesCountsDistinctWordsOfFourLetters) {
    const std::vector<std::string_view> lines = {"abcd abcd abcd", "abcd efgh", "abc efg", "", "ABCDEFGH"};
    EXPECT_EQ(taglines::bestMatches(lines, "abcd", "EFGH xyz"), (std::vector<std::size_t>{1}));
    // No usable word gives an empty list, not a list of all lines, so a caller has to choose its
    // own fallback; the store then picks from any line.
    EXPECT_EQ(taglines::bestMatches(lines, "abc efg", ""), std::vector<std::size_t>{})
        << "three letters are not a word to match";
    EXPECT_EQ(taglines::bestMatches(lines, "", "abcdefgh"), (std::vector<std::size_t>{4}))
        << "a whole word, not a part of one";
    EXPECT_EQ(taglines::bestMatches(lines,
                                    "x\xE9"
                                    "abcd",
                                    ""),
              (std::vector<std::size_t>{0, 1}))
        << "bytes from 128 up separate words";
}

TEST(Taglines, ConferenceSpecificReadsTheConferencesOwnFile) {
    Store s;
    s.home.write("qv.tag", "general\r\n");
    s.home.write("QV5.TAG", "for five\r\n");
    s.store.options().conferenceSpecific = true;
    s.shown.message.conference = 5;
    s.store.randomPick();
    EXPECT_EQ(s.store.current(), "for five");
    // The path comes back in the case the file has on disk, not in the lower case of a name put
    // together from the number.
    EXPECT_EQ(s.store.fileInForce(), s.home / "QV5.TAG");
    s.shown.message.conference = 6;
    s.store.randomPick();
    EXPECT_EQ(s.store.current(), "general") << "no qv6.tag: qv.tag serves";
    s.store.options().conferenceSpecific = false;
    s.shown.message.conference = 5;
    s.store.randomPick();
    EXPECT_EQ(s.store.current(), "general") << "off: qv.tag only";
    // Neither file: the default qv.tag is made, as always.
    Store t;
    t.store.options().conferenceSpecific = true;
    t.shown.message.conference = 5;
    t.store.randomPick();
    EXPECT_TRUE(t.home.exists("qv.tag"));
    EXPECT_FALSE(t.home.exists("qv5.tag"));
}

TEST(Taglines, TheFileAsTheManagerReadsIt) {
    Store s;
    // Unlike a pick, loading neither writes the default file nor shows a box.
    EXPECT_TRUE(s.store.loadLines().empty()) << "no file is an empty list, not a fatal error";
    EXPECT_TRUE(s.ui.boxes().empty());
    // Either LF or CR LF ends a line, and a last line without a break still counts. Past 255
    // characters the rest is dropped up to the break and does not become a line of its own. A zero
    // byte ends the text of its line; the length 18 is given because a plain literal would stop at
    // that byte.
    const std::map<std::string, std::vector<std::string>> cases = {
        {"", {}},
        {"lf\nonly\n", {"lf", "only"}},
        {"no\r\nfinal break", {"no", "final break"}},
        {std::string(300, 'w') + "\r\nnext\r\n", {std::string(255, 'w'), "next"}},
        {std::string("zero\0byte\r\nafter\r\n", 18), {"zero", "after"}},
        {"\r\n\r\nblank lines count\r\n", {"", "", "blank lines count"}},
    };
    for (const auto& [bytes, lines] : cases) {
        s.home.write("qv.tag", bytes);
        EXPECT_EQ(s.store.loadLines(), lines) << bytes.substr(0, 20);
    }
    std::string many;
    for (int i = 0; i < 100000; ++i) many += "tagline number " + std::to_string(i) + "\r\n";
    s.home.write("qv.tag", many);
    EXPECT_EQ(s.store.loadLines().size(), 100000u);
}

TEST(Taglines, AnAppendedLineStaysALineAndAFailedWriteKeepsTheFile) {
    TempHome home;
    platform::test::ScriptedUi ui;
    platform::test::FaultyFiles files;
    taglines::TaglineState state;
    Shown shown;
    TaglineStore store(ui, files, state, shown);
    store.reset(home.path(), 7);
    // Appending to a missing file makes it with this one line, without the twelve defaults.
    ASSERT_TRUE(store.appendLine("made by the first append"));
    EXPECT_EQ(home.read("qv.tag"), "made by the first append\r\n");
    home.write("qv.tag", "no final break");
    // The missing break is written first; without it the two taglines would run together as "no
    // final breakstolen".
    ASSERT_TRUE(store.appendLine("stolen"));
    EXPECT_EQ(home.read("qv.tag"), "no final break\r\nstolen\r\n");
    files.failWritesAfter(3);
    EXPECT_FALSE(store.appendLine("this does not fit"));
    EXPECT_EQ(home.read("qv.tag"), "no final break\r\nstolen\r\n") << "whole or nothing";
    EXPECT_FALSE(store.saveLines({"a", "b"}));
    EXPECT_EQ(home.read("qv.tag"), "no final break\r\nstolen\r\n") << "the old file stays";
    // Each of the two failed writes shows one box, and the appends that worked show none.
    ASSERT_EQ(ui.boxes().size(), 2u);
    EXPECT_NE(ui.boxes()[0].text.find("could not be written"), std::string::npos);
    EXPECT_EQ(ui.boxes()[1].caption, "Quorvale");
    // A negative count ends the failures, as the save that follows shows.
    files.failWritesAfter(-1);
    EXPECT_TRUE(store.saveLines({"a", "b"}));
    EXPECT_EQ(home.read("qv.tag"), "a\r\nb\r\n");
}

TEST(Taglines, TheTaglineAMessageEndsWith) {
    // 0xFE does not fit a signed char, hence the cast.
    const char sep = static_cast<char>(0xFE);
    // Only the last line that is not blank is looked at. It has to open with three dots or, after
    // a space, with the separator. Where the separator stands twice the text after the last one is
    // taken, and blanks at the end are trimmed. Anything else gives an empty string.
    const std::pair<std::string, std::string> cases[] = {
        {"Hello\r\n... Why is the sky blue?\r\n", "Why is the sky blue?"},
        {"Hello\r\n...Packed tight   \r\n\r\n   \r\n", "Packed tight"},
        {"body\r\n---\r\n \xFE QV 0.25\xE0 \xFE Our own footer\r\n", "Our own footer"},
        {"body\r\n \xFE Only one mark\r\n", "Only one mark"},
        {"... not the last line\r\nthe last line\r\n", ""},
        {"......\r\n", ""},
        {"", ""},
        {"a line with \xFE in it\r\n", ""},
        {"no line break at the end\r\n... last", "last"},
    };
    for (const auto& [message, tagline] : cases)
        EXPECT_EQ(taglines::endingTagline(message, sep), tagline) << message;
    EXPECT_EQ(taglines::endingTagline(" * QV * text\r\n", '*'), "text") << "the separator is a setting";
}
