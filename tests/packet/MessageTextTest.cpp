// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/MessageText.h"

#include <gtest/gtest.h>

#include "packet/HeaderRecord.h"
#include "packet/MessageBody.h"
#include "platform/Encoding.h"
#include "tests/support/Packets.h"

using platform::Encoding;
using Lines = std::vector<std::string>;

namespace {

// CP437 is the default, so a case that gives no encoding has every 0xE3 byte read as a separator.
Lines split(const std::string& body, Encoding e = Encoding::Cp437) {
    return packet::splitBody(body, e).lines;
}

const std::string kA = "\xE3\x81\x82";  // HIRAGANA LETTER A, whose first byte is the separator's

}  // namespace

// LF counts as a line end only in a body without the separator. Once a 0xE3 stands there, an LF is
// a character like any other, as in the line "b\nc".
TEST(LineEnds, LfAndCrLfBodiesAreSplitThereAndTheSeparatorWinsWhereItStands) {
    struct Case {
        const char* name;
        std::string body;
        Lines lines;
    };
    // Spaces after the last line end are the block's filling and make no line, but a last line
    // without its LF keeps them, as nothing tells them from text. The string with a zero in it is
    // given its length, 15, or it would end at the zero. A literal is split after \xE3 where the
    // next letter is a hex digit, which the escape would otherwise take in.
    const Case cases[] = {
        {"LF", "one\ntwo\n\nfour\n" + std::string(40, ' '), {"one", "two", "", "four"}},
        {"CR LF", "one\r\ntwo\r\n" + std::string(40, ' '), {"one", "two"}},
        {"a last line without its LF",
         "one\nlast words" + std::string(20, ' '),
         {"one", "last words" + std::string(20, ' ')}},
        {"a leading LF is an empty line", "\nsecond\n", {"", "second"}},
        {"the separator is read as the Part says",
         "a\xE3"
         "b\nc\xE3 filler",
         {"a", "b\nc"}},
        {"a zero ends the text, as the zeros some boards fill with",
         std::string("one\ntw\0o\nthree\n", 15),
         {"one", "tw"}},
    };
    for (const Case& c : cases) EXPECT_EQ(split(c.body), c.lines) << c.name;
}

TEST(LineEnds, InUtf8ASeparatorByteThatBeginsACharacterIsText) {
    // All three 0xE3 bytes here begin a character, so no separator is found and the LFs end the
    // lines.
    EXPECT_EQ(split(kA + "\n" + kA + kA + "\n", Encoding::Utf8), (Lines{kA, kA + kA}));
    // The 0xE3 before "z" and the one at the end have no continuation bytes after them, so they
    // are separators, while the one inside the character stays text.
    EXPECT_EQ(split("x" + kA + "y\xE3z\xE3", Encoding::Utf8), (Lines{"x" + kA + "y", "z"}))
        << "UTF-8 text whose lines end with the separator";
    EXPECT_EQ(split(kA + "\n", Encoding::Cp437), (Lines{kA + "\n"}))
        << "in CP437 every 0xE3 is a separator: here the first byte, which the first search passes over";
}

// ASCII alone gives false, because such a body reads the same in either encoding and proves
// nothing.
TEST(Utf8Body, WellFormedWithMoreThanAsciiOnly) {
    struct Case {
        const char* name;
        std::string body;
        bool utf8;
    };
    // The separator bytes in the second case are not well-formed UTF-8, as "n" and a space cannot
    // continue 0xE3, yet they do not spoil the body. The refused forms do decode to numbers: C0 AF
    // would be 0x2F, the slash, ED A0 80 would be U+D800 and F4 90 80 80 would be U+110000. The
    // last case needs the check to read on past a thousand ASCII bytes.
    const Case cases[] = {
        {"Cyrillic with LF", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n", true},
        {"emoji and separators", "smile \xF0\x9F\x98\x80\xE3next\xE3   ", true},
        {"ASCII only", "plain text\n", false},
        {"CP437 accents", "caf\x82\n", false},
        {"a sequence cut short", "caf\xC3", false},
        {"an overlong slash", "\xC0\xAF\n", false},
        {"an overlong three-byte form", "\xE0\x80\xAF\n", false},
        {"a surrogate", "\xED\xA0\x80\n", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80\n", false},
        {"a long ASCII run then one letter", std::string(1000, 'a') + "\xC3\xA9", true},
    };
    for (const Case& c : cases) EXPECT_EQ(packet::isUtf8Body(c.body), c.utf8) << c.name;
}

TEST(Wrap, AUtf8LineWrapsAtColumnsNeverInsideACharacter) {
    std::string line;
    for (int i = 0; i < 100; ++i) line += "\xD0\x96";  // Ж, two bytes each
    Lines out;
    packet::wrapLine(line, Encoding::Utf8, out);
    ASSERT_EQ(out.size(), 2u);
    // 79 columns of two-byte letters are 158 bytes. The remaining 21 letters are the second line,
    // so none of the 100 is lost.
    EXPECT_EQ(out[0], line.substr(0, 2 * 79));
    EXPECT_EQ(platform::columns(out[1], Encoding::Utf8), 21u);
    // Emptied so that out[0] below can only come from the second call.
    out.clear();
    packet::wrapLine(line, Encoding::Cp437, out);
    // 79 is odd, so this cut falls between the two bytes of a letter, which is right only because
    // CP437 has no pairs.
    EXPECT_EQ(out[0].size(), 79u) << "in CP437 a byte is a column";
}

TEST(Qwke, TheLinesAtTheStartEndedByABlankLine) {
    // The texts are views into the lines: these stay while they are looked at.
    const Lines body{"To: Somebody With A Very Long Name Indeed", "subject: A subject of many words", "",
                     "Hello"};
    const auto q = packet::qwkeLines(body, Encoding::Cp437);
    // The count takes in the blank line: two texts and the line that ends them. The second keyword
    // is in lower case and is recognised all the same.
    EXPECT_EQ(q.lines, 3u);
    EXPECT_EQ(q.text[packet::LongFields::kTo], "Somebody With A Very Long Name Indeed");
    EXPECT_EQ(q.text[packet::LongFields::kSubject], "A subject of many words");
    EXPECT_EQ(q.text[packet::LongFields::kFrom], "");
    // The lines are a temporary here, so only the count is looked at; the texts would be views
    // into lines already gone.
    EXPECT_EQ(packet::qwkeLines({"To: Somebody", "Hello"}, Encoding::Cp437).lines, 0u)
        << "without the blank line it is the message's text";
    EXPECT_EQ(packet::qwkeLines({"Hello", "To: Somebody", ""}, Encoding::Cp437).lines, 0u)
        << "only at the start";
    const Lines twice{"From: A", "From: B", ""};
    // Where a keyword comes twice, the first line's text stands.
    EXPECT_EQ(packet::qwkeLines(twice, Encoding::Cp437).text[packet::LongFields::kFrom], "A");
    const auto whole = packet::qwkeLines({"To: Only this"}, Encoding::Cp437);
    EXPECT_EQ(whole.lines, 1u) << "a body of the block alone";
}

// A kludge ends the block just as a blank line does, but is not counted with it. kludgesFollow
// tells that more lines have to go before the message's text begins.
TEST(Qwke, TheLinesFollowedByKludgesAsTodaysBoardsWriteThem) {
    const Lines body{"To: Somebody With A Very Long Name Indeed",
                     "From: Bartholomew Fitzgerald-Worthington",
                     "Subject: A subject of many, many words",
                     "@MSGID: 1:2/3 4567",
                     "@TZ: 0100",
                     "",
                     "Hello"};
    const auto q = packet::qwkeLines(body, Encoding::Cp437);
    // The three are To, From and Subject. With a blank line straight after the block, that line
    // would be in the count too.
    EXPECT_EQ(q.lines, 3u) << "the kludges are not the block's";
    EXPECT_TRUE(q.kludgesFollow);
    EXPECT_EQ(q.text[packet::LongFields::kFrom], "Bartholomew Fitzgerald-Worthington");
    std::string bytes;
    for (const std::string& l : body) bytes += l + "\n";
    // The same lines, joined by LF, are read from raw bytes and as UTF-8. The text is ASCII, so
    // both ways have to agree.
    const auto fromBytes = packet::qwkeLinesOf(bytes, Encoding::Utf8);
    EXPECT_EQ(fromBytes.text, q.text);
    EXPECT_EQ(fromBytes.lines, 3u);
    EXPECT_EQ(packet::visibleLines(body, Encoding::Cp437, false), (Lines{"Hello"}))
        << "the block, its kludges and the blank line that ends them";
    // With true as the last argument nothing is hidden, and the lines come back as they were.
    EXPECT_EQ(packet::visibleLines(body, Encoding::Cp437, true), body);
    // No blank line stands between the kludge and the text, so the first line that is no kludge is
    // already shown.
    EXPECT_EQ(packet::visibleLines({"To: A", "@MSGID: x", "Hello"}, Encoding::Cp437, false),
              (Lines{"Hello"}));
    EXPECT_EQ(packet::visibleLines({"@MSGID: x", "", "Hello"}, Encoding::Cp437, false), (Lines{"", "Hello"}))
        << "kludges without a block keep the blank line after them";
    EXPECT_EQ(packet::qwkeLines({"To: A", "Hello"}, Encoding::Cp437).lines, 0u) << "text is no kludge";
    // A quote leaves them out, and the block only where the quote starts at the body's start.
    EXPECT_EQ(packet::quotedLines(body, Encoding::Cp437, true), (Lines{"Hello"}));
    EXPECT_EQ(packet::quotedLines({"To: A", "", "text", "@MSGID: x"}, Encoding::Cp437, false),
              (Lines{"To: A", "", "text"}));
}

TEST(Qwke, ASubjectOfTenThousandCharactersIsCutAndTheBytesAgree) {
    const std::string subject(10000, 's');
    const Lines lines{"Subject: " + subject, "", "text"};
    const auto fromLines = packet::qwkeLines(lines, Encoding::Cp437);
    // A long text is cut to 255 characters, and the cut has to be the same whether it is read from
    // lines or from bytes, or the two would show different subjects.
    EXPECT_EQ(fromLines.text[packet::LongFields::kSubject], std::string(255, 's'));
    const std::string body = "Subject: " + subject + "\xE3\xE3text\xE3";
    const auto fromBytes = packet::qwkeLinesOf(body, Encoding::Cp437);
    EXPECT_EQ(fromBytes.text, fromLines.text);
    // Two lines: the subject and the empty one between the two separators.
    EXPECT_EQ(fromBytes.lines, 2u);
    // The CR belongs to the line end and must not be left on the text, which would then be "x\r".
    EXPECT_EQ(packet::qwkeLinesOf("To: x\r\n\r\nhi\r\n", Encoding::Cp437).text[0], "x") << "CR LF ends too";
}

TEST(Kludges, KnownWordsAndFidoNetsLines) {
    // After "@" or a 0x01 byte only known words count, in capitals, with the colon straight after
    // the word and nothing before the mark. SEEN-BY and PATH need no mark, so capitals are all
    // that keep "Path: in a sentence" as text.
    const std::pair<std::string, bool> cases[] = {
        {"@MSGID: 1:2/3 4567", true},
        {"@REPLY: 1:2/3 89", true},
        {"@TZ: -0500", true},
        {"@VIA: board", true},
        {"@PID: Door 1.0", true},
        {"@SUBJECT: a long one", true},
        {"\x01MSGID: 1:2/3", true},
        {"SEEN-BY: 1/2 3/4", true},
        {"PATH: 1/2", true},
        {"@SOMEONE: hello", false},
        {"@MSGID no colon", false},
        {"@msgid: lower case", false},
        {"Path: in a sentence", false},
        {"", false},
        {" @MSGID: indented", false},
    };
    for (const auto& [line, kludge] : cases) EXPECT_EQ(packet::isKludgeLine(line), kludge) << line;
    // Kludges are taken out wherever they stand, here both behind the block's blank line and at
    // the end of the body.
    EXPECT_EQ(
        packet::visibleLines({"To: Long", "", "@MSGID: x", "text", "SEEN-BY: 1"}, Encoding::Cp437, false),
        (Lines{"text"}));
    EXPECT_EQ(packet::visibleLines({"@MSGID: x", "\x01PID: y"}, Encoding::Cp437, false), Lines{})
        << "a kludge-only body shows nothing";
    EXPECT_EQ(packet::visibleLines({"@MSGID: x", "text"}, Encoding::Cp437, true).size(), 2u);
}

// An empty text in the result means that the header's own field is to be shown. The utf8 member
// has a bit for each field, counted from the lowest: To, From, Subject.
TEST(MessageTexts, TheSectionThenTheQwkeLinesThenTheHeader) {
    testing_support::Msg m;
    m.to = "SOMEBODY WITH A VERY LONG";
    m.subject = "A SUBJECT";
    m.from = "J RGEN";
    const std::string bytes = testing_support::encode(m);
    // Points into bytes, which therefore has to stay alive and unchanged while the header is read.
    const auto* header = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::string body =
        "To: SOMEBODY WITH A VERY LONG NAME\xE3"
        "Subject: A SUBJECT\xE3\xE3hello\xE3";

    packet::HeadersDat dat;
    // A section is named by its message's offset in hex: [80] is 128, the offset that find is
    // given below.
    dat.parse("[80]\nFrom: J\xC3\xBCrgen\nTo: Somebody Else\n", 1 << 20);
    const packet::MessageTexts withSection = packet::messageTexts(header, body, dat.find(128), true);
    EXPECT_EQ(withSection.text[packet::LongFields::kTo], "SOMEBODY WITH A VERY LONG NAME")
        << "the QWKE line begins with the header's field, the section's does not";
    // The section's name does not begin with the header's "J RGEN" either, but no QWKE line gives
    // a From, so nothing competes with it.
    EXPECT_EQ(withSection.text[packet::LongFields::kFrom], "J\xC3\xBCrgen");
    EXPECT_EQ(withSection.text[packet::LongFields::kSubject], "")
        << "the QWKE line says what the header says";
    // Only From came from the section, so only its bit is set, although the message itself is read
    // as CP437.
    EXPECT_EQ(withSection.utf8, 0b010) << "HEADERS.DAT's texts are UTF-8";
    EXPECT_EQ(withSection.encoding, Encoding::Cp437);

    const packet::MessageTexts withoutSection = packet::messageTexts(header, body, nullptr, false);
    EXPECT_EQ(withoutSection.text[packet::LongFields::kTo], "SOMEBODY WITH A VERY LONG NAME");
    EXPECT_EQ(withoutSection.text[packet::LongFields::kFrom], "");
    EXPECT_EQ(withoutSection.utf8, 0);

    dat.parse("[80]\nUtf8: true\n", 1 << 20);
    // The body is plain ASCII and could not pass as UTF-8 by its look, so the section alone
    // decides this.
    EXPECT_EQ(packet::messageTexts(header, "plain\xE3", dat.find(128), true).encoding, Encoding::Utf8)
        << "the section says so";
    EXPECT_EQ(packet::messageTexts(header, "caf\xC3\xA9\xE3", nullptr, true).encoding, Encoding::Utf8)
        << "it reads as UTF-8";
    dat.parse("[80]\nUtf8: false\n", 1 << 20);
    // The encoding is settled in this order: the section's Utf8 line where it has one, then the
    // look of the body if the last argument allows it, and otherwise CP437.
    EXPECT_EQ(packet::messageTexts(header, "caf\xC3\xA9\xE3", dat.find(128), true).encoding, Encoding::Cp437)
        << "the board's word counts over the look of the bytes";
    EXPECT_EQ(packet::messageTexts(header, "caf\xC3\xA9\xE3", nullptr, false).encoding, Encoding::Cp437)
        << "a classic packet stays CP437";
}

TEST(MessageTexts, WhereTheSectionAndAQwkeLineGiveATextTheLongerThatBeginsWithTheHeaderWins) {
    struct Case {
        const char* name;
        std::string header;  // the From field
        std::string section;
        std::string qwke;
        std::string shown;  // "" for the header's field
    };
    const std::string longName = "Bartholomew Fitzgerald-Worthington";
    // The header holds 25 bytes, so a longer text is trusted to be the same name if it begins with
    // those bytes. In the first case the section's 34 and the line's 30 characters both do, and
    // the longer is shown. A text equal to the header's adds nothing, and the result is empty.
    const Case cases[] = {
        {"the section's longer", longName.substr(0, 25), longName, longName.substr(0, 30), longName},
        {"the line's longer", longName.substr(0, 25), longName.substr(0, 30), longName, longName},
        {"the section's not begun so", longName.substr(0, 25), "Somebody Else Altogether", longName,
         longName},
        {"neither begun so: the section's", "SOMEBODY", "Somebody Else Altogether", "Another One Entirely",
         "Somebody Else Altogether"},
        {"the section alone", longName.substr(0, 25), longName, "", longName},
        {"the line alone", longName.substr(0, 25), "", longName, longName},
        {"both the header's own", "Short Name", "Short Name", "Short Name", ""},
        {"the section the header's, the line longer", "Short Name", "Short Name", "Short Name Jr.",
         "Short Name Jr."},
    };
    for (const Case& c : cases) {
        testing_support::Msg m;
        m.from = c.header;
        const std::string bytes = testing_support::encode(m);
        const auto* header = reinterpret_cast<const unsigned char*>(bytes.data());
        // The kludge ends the block in place of a blank line. A case without a QWKE text gets no
        // From line at all, not an empty one.
        const std::string body = (c.qwke.empty() ? "" : "From: " + c.qwke + "\xE3@MSGID: 1\xE3") + "text\xE3";
        packet::HeadersDat dat;
        // The section is there even in the case that gives it no name, so find(128) still has a
        // section to look for. The name stands under Sender here and under From in the test
        // before; both fill the From text.
        dat.parse(c.section.empty() ? "[80]\n" : "[80]\nSender: " + c.section + "\n", 1 << 20);
        const packet::MessageTexts t = packet::messageTexts(header, body, dat.find(128), true);
        EXPECT_EQ(t.text[packet::LongFields::kFrom], c.shown) << c.name;
    }
}

TEST(MessageTexts, AHeaderFieldInLatin1IsReadSoAndOneInCp437StaysCp437) {
    struct Case {
        const char* field;
        const char* body;
        bool latin1;
    };
    // One byte that is no Latin-1 letter turns the whole field down, as the 0x81 in "M\x81ller und
    // Jos\xE9" does, however well the rest reads. The letters also have to stand in a word, so a
    // lone 0xE0 is not enough. The body has its say too: the same "Jos\xE9" is refused beside an
    // escape sequence or box drawing.
    const Case cases[] = {
        // Latin-1, as a board of today may write its names.
        {"Jos\xE9 M\xFCller", "text", true},        // José Müller, CP437 "JosΘ Mⁿller"
        {"Fran\xE7ois", "text", true},              // François
        {"\xC9lise \xC5ngstr\xF6m", "text", true},  // Élise Ångström: É is ╔ in CP437
        {"Ren\xE9"
         "e",
         "Gr\xFC\xDF"
         "e aus M\xFCnchen",
         true},                            // a Latin-1 body too
        {"\xC1lvaro Mu\xF1oz", "", true},  // Á is ┴, and á would be ß
        {"Bj\xF6rn Bj\xF6rk", "\xE9t\xE9", true},
        // CP437, as a classic board writes it.
        {"M\x81ller", "text", false},  // Müller
        {"Stra\xE1"
         "e",
         "text", false},                             // Straße: ß either way
        {"Caf\x82 Se\xA4or", "text", false},         // Café Señor
        {"\x90lise", "text", false},                 // Élise
        {"M\x81ller und Jos\xE9", "text", false},    // one byte no Latin-1 letter
        {"\xC9\xCD\xCD\xBB News", "text", false},    // a box: no word, and ╗ no letter
        {"Hi \xCD\xCD", "text", false},              // two box bytes beside no letter
        {"50\xF8 in the shade", "text", false},      // 50°
        {"\xE0 la carte", "text", false},            // α alone: no word
        {"Jos\xE9", "\x1B[1;33mcolour", false},      // an ANSI board's message
        {"Jos\xE9", "\xC9\xCD\xCD\xCD\xBB", false},  // CP437 art in the body
        {"Plain Name", "text", false},
    };
    for (const Case& c : cases) EXPECT_EQ(packet::readsAsLatin1(c.field, c.body), c.latin1) << c.field;

    testing_support::Msg m;
    m.from = "Jos\xE9 M\xFCller";
    m.to = "M\x81ller";
    m.subject = "Gr\xFC\xDF Gott";
    const std::string bytes = testing_support::encode(m);
    const auto* header = reinterpret_cast<const unsigned char*>(bytes.data());
    // The field is looked at even in a classic packet without a section, and each on its own: the
    // message stays CP437 while single header texts become UTF-8.
    packet::MessageTexts t = packet::messageTexts(header, "text\xE3", nullptr, false);
    EXPECT_EQ(t.encoding, Encoding::Cp437);
    EXPECT_EQ(t.text[packet::LongFields::kFrom], "Jos\xC3\xA9 M\xC3\xBCller") << "in UTF-8";
    EXPECT_EQ(t.text[packet::LongFields::kTo], "") << "CP437: the header's field stands";
    EXPECT_EQ(t.text[packet::LongFields::kSubject], "Gr\xC3\xBC\xC3\x9F Gott");
    // Bits 1 and 2, From and Subject. To was not converted, so its bit stays clear.
    EXPECT_EQ(t.utf8, 0b110);
    // A copy holds its own texts.
    const packet::MessageTexts copy = t;
    // Writes over the buffer that holds t's converted texts. A copy whose texts still pointed into
    // t would now read as a row of x's.
    t.converted.fill('x');
    EXPECT_EQ(copy.text[packet::LongFields::kFrom], "Jos\xC3\xA9 M\xC3\xBCller");
    EXPECT_EQ(copy.text[packet::LongFields::kSubject], "Gr\xC3\xBC\xC3\x9F Gott");
    // In a UTF-8 message a field that is no UTF-8 is looked at too, one that is stays.
    m.to = "J\xC3\xBCrgen";
    // Encoded anew, as the bytes made earlier still hold the old To field.
    const std::string utf8 = testing_support::encode(m);
    const auto* utf8Header = reinterpret_cast<const unsigned char*>(utf8.data());
    const packet::MessageTexts u = packet::messageTexts(utf8Header, "caf\xC3\xA9\xE3", nullptr, true);
    EXPECT_EQ(u.encoding, Encoding::Utf8);
    EXPECT_EQ(u.text[packet::LongFields::kFrom], "Jos\xC3\xA9 M\xC3\xBCller");
    // The field is well-formed UTF-8 in a UTF-8 message, so the header's own bytes can be shown
    // and no text is needed.
    EXPECT_EQ(u.text[packet::LongFields::kTo], "");
    m.to = "M\x81ller \xC9\xCD\xCD\xBB";
    const std::string cp437 = testing_support::encode(m);
    const packet::MessageTexts v = packet::messageTexts(reinterpret_cast<const unsigned char*>(cp437.data()),
                                                        "caf\xC3\xA9\xE3", nullptr, true);
    // In the CP437 message above such a field was left to the header, but here it would be shown
    // as UTF-8, so it has to be converted: 0x81 becomes C3 BC, and the box bytes C9, CD and BB
    // take three bytes each.
    EXPECT_EQ(v.text[packet::LongFields::kTo],
              "M\xC3\xBCller \xE2\x95\x94\xE2\x95\x90\xE2\x95\x90\xE2\x95\x97")
        << "no UTF-8, and no Latin-1 either: the PC's set, in UTF-8";
    // All three fields were converted, each by its own reading: To from CP437, From and Subject
    // from Latin-1.
    EXPECT_EQ(v.utf8, 0b111);
}
