// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/BodyMatch.h"

#include <gtest/gtest.h>

using search::BodyPattern;
using search::Encoding;

namespace {

// Kept as a string of its own and joined with +, because a hex escape in a literal runs on through
// each hex digit that follows: in "\xE3fox" the f would become part of the escape.
const std::string E3 = "\xE3";  // the line separator of a CP437 body
constexpr std::size_t kNone = BodyPattern::kNone;

// One search: `text` is what is looked for and `body` is what it is looked for in. `at` counts
// bytes from 0, or is kNone where nothing may be found, and `why` is printed when the row fails.
struct Case {
    const char* why;
    std::string text;
    std::string body;
    std::size_t at;  // where the match begins
};

}  // namespace

TEST(BodyPattern, FindsTheTextIgnoringAsciiCaseAndAcrossLineEnds) {
    // A match begins where its first character lies, and a leading blank counts as one: " fox" in
    // "foxes and a fox" is found at 11, the blank, and not at 12, the f. The foxes at the start
    // doesn't match, having no blank before it.
    const Case cases[] = {
        {"plain", "fox", "the quick fox", 10},
        {"ASCII case ignored both ways", "QuIcK", "THE quick FOX", 4},
        {"a line end is a blank", "brown fox", "the brown" + E3 + "fox" + E3, 4},
        {"a run of blanks and line ends is one blank", "brown fox", "brown   " + E3 + "  " + E3 + "fox", 0},
        {"a run in the text is one blank too", "brown    fox", "brown fox", 0},
        {"tabs and CR LF are blanks", "a b c", "a\tb\r\nc", 0},
        {"a blank needs at least one", "brown fox", "brownfox", kNone},
        {"a leading blank needs one before", " fox", "foxes and a fox", 11},
        {"a leading blank at the start of the body has none", " fox", "fox", kNone},
        {"a trailing blank needs one after", "fox ", "the fox", kNone},
        {"one character", "x", "abcxyz", 3},
        {"one character, none there", "q", "abcxyz", kNone},
        {"24 of one letter among 23", std::string(24, 'a'), std::string(23, 'a') + "b" + std::string(23, 'A'),
         kNone},
        {"24 of one letter in 30", std::string(24, 'a'), "b" + std::string(30, 'A'), 1},
        {"CP437 bytes above 127 as they are", "\x82t\x82", "caf\x82 \x82t\x82", 5},
        {"no case folding above 127", "\x90", "\x82", kNone},
        {"a blank alone finds the first line end", " ", "abc" + E3 + "def", 3},
        {"the text spans the end of the body", "end", "the en", kNone},
        {"an empty text is found nowhere", "", "anything", kNone},
        {"a zero byte is no blank", "a b", std::string("a\0b", 3), kNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BodyPattern(c.text).find(c.body, Encoding::Cp437), c.at) << c.why;
    }
}

TEST(BodyPattern, AMessageOf150BlocksWithoutALineEndIsSearchedToItsLastByte) {
    // 150 times 128 is 19,200 bytes with no line end among them. The replacement is as long as
    // what it replaces, so the size stays and the needle begins at byte 19,194.
    std::string body(150 * 128, 'z');
    body.replace(body.size() - 6, 6, "needle");
    EXPECT_EQ(BodyPattern("NEEDLE").find(body, Encoding::Cp437), body.size() - 6);
    EXPECT_EQ(BodyPattern(std::string(24, 'z')).find(body, Encoding::Cp437), 0u);
    // The text is one character longer than what is left of the body at the needle, so a search
    // that read past the end could go wrong here.
    EXPECT_EQ(BodyPattern("needles").find(body, Encoding::Cp437), kNone);
    // The whole body is one line, yet 79 bytes come back. The place lies near the end, so the
    // piece can't simply be the first 79 bytes of the line; the next check makes sure that it
    // holds the needle.
    EXPECT_EQ(search::lineAround(body, body.size() - 6, Encoding::Cp437).size(), 79u);
    EXPECT_NE(search::lineAround(body, body.size() - 6, Encoding::Cp437).find("needle"), std::string::npos)
        << "a long line shows the place found";
}

TEST(BodyPattern, AUtf8BodyIsMatchedInUtf8) {
    // The text as typed, in CP437: "caf" and e acute (0x82); in UTF-8 the e acute is C3 A9.
    const BodyPattern cafe("CAF\x82");
    // The same pattern object is used for bodies of both kinds, since the encoding is an argument
    // of find and not of the constructor. The offset counts bytes of the body.
    EXPECT_EQ(cafe.find("a caf\xC3\xA9 here", Encoding::Utf8), 2u);
    EXPECT_EQ(cafe.find("a caf\x82 here", Encoding::Utf8), kNone) << "a CP437 byte is no UTF-8 character";
    EXPECT_EQ(cafe.find("a caf\x82 here", Encoding::Cp437), 2u);
    // In UTF-8 the separator byte leads characters from U+3000 on: such a character is no line end.
    const std::string ideograph = "\xE3\x81\x82";  // U+3042
    EXPECT_EQ(BodyPattern("a b").find("a" + ideograph + "b", Encoding::Utf8), kNone);
    // The literal is in two pieces because b is a hex digit and would otherwise be read into the
    // escape before it.
    EXPECT_EQ(BodyPattern("a b").find("a\xE3"
                                      "b",
                                      Encoding::Utf8),
              0u)
        << "a lone separator still ends a line";
    EXPECT_EQ(BodyPattern("a b").find("a\nb", Encoding::Utf8), 0u);
}

TEST(LineAround, GivesTheLineOfThePlaceWithoutItsFilling) {
    const std::string body = "first line" + E3 + "second line" + E3 + "   ";
    // The place may be any byte of the line. Offset 13 in the next check lies inside the second
    // line, which runs from 11 to 21.
    EXPECT_EQ(search::lineAround(body, 0, Encoding::Cp437), "first line");
    EXPECT_EQ(search::lineAround(body, 13, Encoding::Cp437), "second line");
    // The last line is nothing but blanks, and with those taken off an empty string is left, even
    // though the place itself is valid.
    EXPECT_EQ(search::lineAround(body, body.size() - 1, Encoding::Cp437), "");
    // Never the half of a UTF-8 character at either end.
    std::string utf8;
    for (int i = 0; i < 60; ++i) utf8 += "\xC3\xA9";  // 120 bytes of e acute
    const std::string line = search::lineAround(utf8, 100, Encoding::Utf8);
    // Needed before front() below, which is undefined on an empty string.
    ASSERT_FALSE(line.empty());
    // An even size together with a first byte of C3 means that whole two-byte characters came
    // back. As 79 is odd, the longest possible result here is 78 bytes.
    EXPECT_EQ(line.size() % 2, 0u);
    EXPECT_EQ(static_cast<unsigned char>(line.front()), 0xC3);
    EXPECT_LE(line.size(), 79u);
}
