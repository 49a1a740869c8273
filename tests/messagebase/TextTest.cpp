// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messagebase/Content.h"
#include "messagebase/Text.h"

namespace t = messagebase::text;
using platform::Encoding;
using V = std::vector<std::string>;

TEST(BaseText, EveryTextBecomesWellFormedUtf8) {
    // Some literals are cut in two because a hex escape takes in every hex digit after it: "\xB3"
    // followed directly by "d" would be read as one escape. In the last case 0x82 continues
    // nothing and 0xC5 lacks its second byte, so each is looked up in CP437 and becomes é and ┼.
    const struct {
        const char* what;
        std::string bytes;
        Encoding encoding;
        std::string utf8;
    } cases[] = {
        {"ASCII stays", "Hello, world!", Encoding::Cp437, "Hello, world!"},
        {"CP437's upper half by the PC's table", "\x82t\xE9 \x9C\xDB", Encoding::Cp437,
         "\xC3\xA9t\xCE\x98 \xC2\xA3\xE2\x96\x88"},
        {"control bytes stay themselves", "\x1B[1m\x01MSGID", Encoding::Cp437, "\x1B[1m\x01MSGID"},
        {"UTF-8 stays",
         "\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         Encoding::Utf8,
         "\xC5\x81\xC3\xB3"
         "d\xC5\xBA"},
        {"a stray byte in UTF-8 is read as the PC's",
         "a\x82"
         "b\xC5",
         Encoding::Utf8,
         "a\xC3\xA9"
         "b\xE2\x94\xBC"},
    };
    for (const auto& c : cases) {
        const std::string out = t::toUtf8(c.bytes, c.encoding);
        EXPECT_EQ(out, c.utf8) << c.what;
        EXPECT_TRUE(platform::utf8::isValid(out)) << c.what;
    }
}

TEST(BaseText, FoldingFindsLettersWithoutTheirMarks) {
    // Letters outside ASCII come out in lower case, while ASCII capitals stay so that operators
    // such as NOT survive folding. Hence Ø gives "o" but the S of Straße stays "S".
    const struct {
        std::string text;
        std::string folded;
    } cases[] = {
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         "lodz"},  // Łódź: Ł has no decomposition
        {"Stra\xC3\x9F"
         "e",
         "Strasse"},  // ß, ASCII as it was
        {"\xEF\xAC\x81"
         "le",
         "file"},  // the ligature fi
        {"\xC3\x98rsted \xC3\x86"
         "b\xC3\xB8",
         "orsted aebo"},
        {"\xD0\x9C\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90",
         "\xD0\xBC\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"},
        {"NOT caf\xC3\xA9", "NOT cafe"},          // the query syntax's capitals stay
        {"e\xCC\x81", "e"},                       // a mark on its own goes
        {"\xE2\x84\x96 \xE2\x85\xAB", "no xii"},  // compatibility forms hold no capitals either
    };
    for (const auto& c : cases) EXPECT_EQ(t::fold(c.text), c.folded) << c.text;
    // Unlike fold, words also lowers ASCII, so "Strasse" becomes "strasse". The hyphen splits
    // e-mail, and in "2½" the 1 joins the 2 before it, giving "21" and then "2".
    EXPECT_EQ(t::words("\xC5\x81\xC3\xB3"
                       "d\xC5\xBA, Stra\xC3\x9F"
                       "e: e-mail 2\xC2\xBD!"),
              (V{"lodz", "strasse", "e", "mail", "21", "2"}))
        << "½ is 1⁄2, whose slash is no letter";
    EXPECT_EQ(t::words("Cafe\xCC\x81s na\xC3\xAFve"), (V{"cafes", "naive"}))
        << "a mark after its letter, as a decomposed text writes it, leaves the word whole";
}

TEST(BaseText, TheQuickWalkCutsTheWordsThatIcuFoldsOneByOne) {
    // Words of ASCII are told straight from the text and the plane's characters folded by a
    // table; folding every character by ICU on its own must give the same words.
    const std::string table[] = {
        "mail",
        "MAIL",
        "Mail2027 v1.2",
        "off-line, on_line; (reader)",
        "x² H₂O",
        "café éclair naïve",
        "CAFÉ Cafés",
        "e\xCC\x81t\xCC\x81 E\xCC\x81",  // marks after ASCII letters
        "Straße Łódź Øresund",
        "ﬁle Ａｂｃ",
        "Москва Οδός",
        "中文abc 日本",
        "𝐀𝐁c 😀smile",
        "№5 Ⅻth 2½",
        "a\x80z b\xC3 c\xED\xA0\x80 d",  // stray bytes, a surrogate
        std::string("nul\0byte", 8),
        "",
        "   ",
        "trailing ",
    };
    // wordsOneByOne is the reference; a change to the fast path in words must keep both results
    // equal, for malformed bytes too.
    for (const std::string& text : table) EXPECT_EQ(t::words(text), t::wordsOneByOne(text)) << text;
    // And texts of those pieces in every order.
    const std::string pieces[] = {"a", "Z",    "7", " ", "-", "\n", "é", "É", "\xCC\x81",
                                  "ß", "\x80", "ﬁ", "𝐀", "—", "²",  "Ж", "'"};
    // A fixed seed gives the same 3000 texts on every run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        // Lengths go round from 1 to 12 pieces: n = 0 gives 1, n = 11 gives 12, n = 12 gives 1
        // again.
        const int length = 1 + n % 12;
        for (int k = 0; k < length; ++k) {
            // Unsigned arithmetic wraps by definition. The index comes from the upper 16 bits
            // because the low bits of such a generator repeat after short cycles.
            seed = seed * 1664525u + 1013904223u;
            text += pieces[(seed >> 16) % std::size(pieces)];
        }
        ASSERT_EQ(t::words(text), t::wordsOneByOne(text)) << text;
    }
}

TEST(BaseText, AMessageBodyKeepsItsKludgesApart) {
    // In a packet's message body the byte 0xE3 ends a line, so it must be split on before the text
    // is converted from CP437.
    const std::string sep(1, '\xE3');
    const std::string body = "To: A very long recipient name indeed" + sep + "" + sep + "@MSGID: 1:2/3 cafe" +
                             sep +
                             "\x01"
                             "REPLY: 1:2/3 beef" +
                             sep + "Hello \x82t\xE9." + sep + "SEEN-BY: 1/2" + sep + "Bye." + sep + "    ";
    const t::Body b = t::splitBody(body, Encoding::Cp437);
    // SEEN-BY is taken out from between two lines of text, and the last line end goes together
    // with the padding spaces after it.
    EXPECT_EQ(b.text, "Hello \xC3\xA9t\xCE\x98.\nBye.");
    // Kludges keep their order, their markers and the blank line after "To:", while the two ids
    // below are bare values, found after "@" as well as after the byte 0x01.
    EXPECT_EQ(b.kludges,
              "To: A very long recipient name indeed\n\n@MSGID: 1:2/3 cafe\n\x01"
              "REPLY: 1:2/3 beef\nSEEN-BY: 1/2");
    EXPECT_EQ(b.messageId, "1:2/3 cafe");
    EXPECT_EQ(b.inReplyTo, "1:2/3 beef");
    const t::Body lf = t::splitBody("First\r\nSecond\n", Encoding::Utf8);
    EXPECT_EQ(lf.text, "First\nSecond");
    // Today's board programs write their kludges straight after the QWKE lines, then a blank line.
    const t::Body qwke = t::splitBody(
        "Subject: A subject longer than the header's" + sep + "@MSGID: 1:2/3 f00d" + sep + sep + "Hi." + sep,
        Encoding::Cp437);
    EXPECT_EQ(qwke.text, "Hi.");
    // The final line feed is the blank line that closed the block: it is kept with the kludges and
    // does not open the text.
    EXPECT_EQ(qwke.kludges, "Subject: A subject longer than the header's\n@MSGID: 1:2/3 f00d\n");
    EXPECT_EQ(qwke.messageId, "1:2/3 f00d");
}

TEST(BaseText, TheLineOfAHitIsTheFirstThatHoldsAWordOfTheQuery) {
    const std::string text =
        "Dear all,\nthe offline mail reader\nworks offline.\n\xC5\x81\xC3\xB3"
        "d\xC5\xBA too";
    // Runs a query the way a caller would: queryPhrases takes out the words and phrases worth
    // showing, and lineWith looks for them in text.
    const auto line = [&](const std::string& query) {
        return std::string(t::lineWith(text, t::queryPhrases(query)));
    };
    EXPECT_EQ(line("works"), "works offline.");
    EXPECT_EQ(line("offline"), "the offline mail reader");
    EXPECT_EQ(line("\"mail reader\""), "the offline mail reader");
    EXPECT_EQ(line("\"reader works\""), "") << "a phrase does not run over a line end";
    EXPECT_EQ(line("wor*"), "works offline.");
    // Matching goes by folded words, but the line comes back as written, with its marks.
    EXPECT_EQ(line("lodz"),
              "\xC5\x81\xC3\xB3"
              "d\xC5\xBA too");
    EXPECT_EQ(line("zebra OR dear"), "Dear all,");
    EXPECT_EQ(line("NOT dear AND works"), "works offline.") << "what NOT leaves out is no word to show";
    EXPECT_EQ(line("body: works"), "works offline.") << "a column's name is no word";
    // A column is named by a word, or a braced group of words, before a colon. In the last check
    // the colon stands inside a quoted phrase and so names nothing.
    EXPECT_TRUE(t::queryNamesColumns("subject: x"));
    EXPECT_TRUE(t::queryNamesColumns("{from to} : x"));
    EXPECT_FALSE(t::queryNamesColumns("\"a: b\" c"));
}

TEST(BaseContent, StoredContentComesBackWholeAndDamageIsRefused) {
    messagebase::ContentCodec codec;
    // The fields are message id, parent id, kludges and text. The text is 3009 bytes of mostly one
    // letter, so a stored size under 200 can only come from compression.
    messagebase::Content c{"<id@x>", "<parent@x>", "@MSGID: x", std::string(3000, 'w') + " and more"};
    std::string stored;
    codec.encode(c, stored);
    EXPECT_LT(stored.size(), 200u) << "compressed";
    messagebase::Content back;
    ASSERT_TRUE(codec.decode(stored, back));
    EXPECT_EQ(back.messageId, c.messageId);
    EXPECT_EQ(back.inReplyTo, c.inReplyTo);
    EXPECT_EQ(back.kludges, c.kludges);
    EXPECT_EQ(back.text, c.text);
    // stored and back still hold the long message here, so this also checks that encode and decode
    // replace what was there and don't add to it.
    messagebase::Content tiny{"", "", "", "Hi"};
    codec.encode(tiny, stored);
    ASSERT_TRUE(codec.decode(stored, back));
    EXPECT_EQ(back.text, "Hi");
    // Empty input and damaged forms must make decode return false. The last literal begins with a
    // zero byte, so its length is given; without it the string would be empty.
    for (const std::string& bad : {std::string(), std::string("\x07xyz"), std::string("\x01\x10\x20"),
                                   std::string("\x02\x05rest"), std::string("\x00\x09", 2)}) {
        EXPECT_FALSE(codec.decode(bad, back)) << bad.size();
    }
    // With a dictionary trained on messages like it.
    std::vector<std::string> samples;
    // Samples pass through plainForm, the form that train is given. The numbers run from 0 to 499,
    // so message 9999 below is like the samples but not one of them.
    for (int i = 0; i < 500; ++i) {
        std::string plain;
        messagebase::ContentCodec::plainForm(
            {"", "", "", "Hello all, message " + std::to_string(i) + " of the offline mail reader's tests."},
            plain);
        samples.push_back(plain);
    }
    const std::string dictionary = messagebase::ContentCodec::train(samples);
    ASSERT_FALSE(dictionary.empty());
    messagebase::ContentCodec withDictionary;
    ASSERT_TRUE(withDictionary.useDictionary(7, dictionary));
    messagebase::Content m{"", "", "", "Hello all, message 9999 of the offline mail reader's tests."};
    std::string small;
    withDictionary.encode(m, small);
    // The same message through the codec without a dictionary gives the size to beat.
    codec.encode(m, stored);
    EXPECT_LT(small.size(), stored.size());
    // Another codec finds the dictionary by its number.
    messagebase::ContentCodec reader;
    EXPECT_FALSE(reader.decode(small, back)) << "without the dictionary";
    // The lookup returns nullopt for an unknown number. It holds dictionary by reference, which
    // works because dictionary is declared before reader and so outlives it.
    reader.setDictionaries([&](std::int64_t id) -> std::optional<std::string> {
        if (id == 7) return dictionary;
        return std::nullopt;
    });
    // The same reader refused these bytes a moment ago, so a failed decode must not stop a later
    // one once the dictionary can be found.
    ASSERT_TRUE(reader.decode(small, back));
    EXPECT_EQ(back.text, m.text);
}
