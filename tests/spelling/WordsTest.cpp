// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the words of a line, in CP437 and in UTF-8.
#include "spelling/Words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Cp437.h"

using platform::Encoding;
using Words = std::vector<std::string>;

namespace {

Words wordsIn(const std::string& line, Encoding encoding) {
    Words out;
    spelling::forEachWord(
        line, encoding, [&](std::size_t at, std::size_t length) { out.push_back(line.substr(at, length)); });
    return out;
}

}  // namespace

TEST(Words, AreFoundByTheUnicodeWordBoundaries) {
    struct Case {
        const char* what;
        std::string line;  // UTF-8; the CP437 form is made from it where it has one
        Words words;
    };
    const Case cases[] = {
        {"plain ASCII", "The quick, brown fox.", {"The", "quick", "brown", "fox"}},
        {"one letter", "I a", {"I", "a"}},
        {"German letters", "Grüße an Jürgen, schöne Straße", {"Grüße", "an", "Jürgen", "schöne", "Straße"}},
        {"an apostrophe inside a word", "isn't it? don't", {"isn't", "it", "don't"}},
        {"apostrophes around a word", "'tis the dogs' 'quoted'", {"tis", "the", "dogs", "quoted"}},
        {"elision", "l'été", {"l'été"}},
        {"a full stop between letters", "e.g. end.Next", {"e.g", "end.Next"}},
        {"numbers alone are no words", "42 3.14 1,000 -7 1990", {}},
        {"letters and digits hold together", "abc123def 2nd MP3 4x4", {"abc123def", "2nd", "MP3", "4x4"}},
        {"underscores of emphasis", "_really_ snake_case __x__", {"really", "snake_case", "x"}},
        {"hyphens, slashes and colons split",
         "e-mail and/or re:test",
         {"e", "mail", "and", "or", "re", "test"}},
        {"blanks and punctuation only", "  -- !? ... ", {}},
        {"nothing", "", {}},
        {"quotes", "\"hello\" (world)", {"hello", "world"}},
        {"CP437 box characters are no letters", "╔══╗ box ║", {"box"}},
        {"Greek", "αβγ δ", {"αβγ", "δ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wordsIn(c.line, Encoding::Utf8), c.words) << c.line;
        if (const auto cp437 = platform::cp437::fromUtf8(c.line)) {
            Words expected;
            for (const std::string& w : c.words) expected.push_back(*platform::cp437::fromUtf8(w));
            EXPECT_EQ(wordsIn(*cp437, Encoding::Cp437), expected) << c.line;
        }
    }
}

TEST(Words, TheirPlacesAreTheBytesOfTheLineInEitherCharacterSet) {
    // "Grüße an": ü and ß are two bytes each in UTF-8, one each in CP437.
    EXPECT_EQ(spelling::wordsOf("Gr\xC3\xBC\xC3\x9F"
                                "e an",
                                Encoding::Utf8),
              (std::vector<spelling::WordAt>{{0, 7}, {8, 2}}));
    EXPECT_EQ(spelling::wordsOf("Gr\x81\xE1"
                                "e an",
                                Encoding::Cp437),
              (std::vector<spelling::WordAt>{{0, 5}, {6, 2}}));
    // Bytes that are no UTF-8 separate words; in CP437 the same byte is a letter (é).
    EXPECT_EQ(spelling::wordsOf("caf\x82 x", Encoding::Utf8),
              (std::vector<spelling::WordAt>{{0, 3}, {5, 1}}));
    EXPECT_EQ(spelling::wordsOf("caf\x82 x", Encoding::Cp437),
              (std::vector<spelling::WordAt>{{0, 4}, {5, 1}}));
}

TEST(Words, TheNextWordIsFoundFromAnyPlace) {
    const std::string line = "one, two  three";
    const Encoding e = Encoding::Cp437;
    EXPECT_EQ(spelling::nextWord(line, 0, e), (spelling::WordAt{0, 3}));
    EXPECT_EQ(spelling::nextWord(line, 3, e), (spelling::WordAt{5, 3})) << "from the end of the word before";
    EXPECT_EQ(spelling::nextWord(line, 1, e), (spelling::WordAt{5, 3})) << "from inside a word: the next one";
    EXPECT_EQ(spelling::nextWord(line, 8, e), (spelling::WordAt{10, 5}));
    EXPECT_EQ(spelling::nextWord(line, 11, e).length, 0u);
    EXPECT_EQ(spelling::nextWord(line, 99, e).length, 0u);
}

// The shortcut for plain ASCII gives what the Unicode segmentation gives: every text of up to
// four characters (each rule looks at four at most) from the characters that the rules tell
// apart, a letter and a sign beyond ASCII among them, in both character sets.
TEST(Words, TheAsciiShortcutAgreesWithTheUnicodeRules) {
    struct Character {
        std::string cp437, utf8;
    };
    std::vector<Character> alphabet;
    for (const char c : std::string("aZ1.',;:_- \"\t"))
        alphabet.push_back({std::string(1, c), std::string(1, c)});
    alphabet.push_back({"\x82", "\xC3\xA9"});      // é
    alphabet.push_back({"\xC4", "\xE2\x94\x80"});  // ─
    std::string cp437, utf8;
    std::size_t compared = 0;
    // Word by word, as the walk goes, from the end of each word to the next.
    const auto oneByOne = [](const std::string& text, Encoding e) {
        std::vector<spelling::WordAt> out;
        spelling::forEachWord(text, e, [&out](std::size_t at, std::size_t length) {
            out.push_back({at, length});
        });
        return out;
    };
    const auto all = [&](auto& self, std::size_t length) -> void {
        if (length == 0) {
            for (const auto& [text, e] :
                 {std::pair{cp437, Encoding::Cp437}, std::pair{utf8, Encoding::Utf8}}) {
                const std::vector<spelling::WordAt> words = spelling::unicodeWordsOf(text, e);
                ASSERT_EQ(spelling::wordsOf(text, e), words) << "[" << utf8 << "]";
                ASSERT_EQ(oneByOne(text, e), words) << "[" << utf8 << "]";
            }
            ++compared;
            return;
        }
        for (const Character& c : alphabet) {
            cp437 += c.cp437;
            utf8 += c.utf8;
            self(self, length - 1);
            cp437.resize(cp437.size() - c.cp437.size());
            utf8.resize(utf8.size() - c.utf8.size());
            if (HasFatalFailure()) return;
        }
    };
    for (std::size_t n = 1; n <= 4; ++n) all(all, n);
    EXPECT_EQ(compared, 15u + 225u + 3375u + 50625u);
}
