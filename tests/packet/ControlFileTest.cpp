// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/ControlFile.h"

#include <gtest/gtest.h>

#include "tests/support/Packets.h"

using packet::parseControlFile;
using testing_support::controlFile;

namespace {
// Parses control files built by controlFile() and checks the information lines, the conference
// list, the refusals with their reasons and the text file names at the end. parse() is for texts
// that must be accepted: it reports the reason when one is not and then returns empty data, so
// that a test goes on to its other checks instead of reading a missing value. Tests of refused
// texts call parseControlFile() themselves to see the reason.
packet::ControlData parse(const std::string& text) {
    std::string why;
    auto d = parseControlFile(text, why);
    EXPECT_TRUE(d) << why;
    return d.value_or(packet::ControlData{});
}
// Takes the number as it is written in the file, in the file's order, so that a table that sorted
// or rewrote its entries would be noticed.
std::vector<std::string> numbers(const packet::ControlData& d) {
    std::vector<std::string> out;
    for (const packet::Conference& c : d.conferences.entries()) out.push_back(c.numberText);
    return out;
}
std::vector<std::string> descriptions(const packet::ControlData& d) {
    std::vector<std::string> out;
    for (const packet::Conference& c : d.conferences.entries()) out.push_back(c.description);
    return out;
}
}  // namespace

TEST(ControlFile, ReadsTheInformationAndTheConferencePairs) {
    // Blanks at the end of a name go before the number is joined to it. The third name is nothing
    // but blanks, so its description is just " - 3".
    const auto d = parse(controlFile("JOHN DOE", {{"0", "General   "}, {"12", "Chat"}, {"3", "   "}},
                                     "A Board Name Of Thirty Chars..", "1234,MYBOARD"));
    EXPECT_EQ(d.info[0], "A Board Name Of Thir") << "the first 20 characters";
    EXPECT_EQ(d.info[4], "1234,MYBOARD");
    EXPECT_EQ(d.info[6], "JOHN DOE");
    EXPECT_EQ(d.info[7], "10");
    EXPECT_EQ(d.info[8], "2");
    EXPECT_EQ(numbers(d), (std::vector<std::string>{"0", "12", "3"}));
    EXPECT_EQ(d.conferences[1].number, 12);
    EXPECT_EQ(d.conferences[1].name, "Chat");
    EXPECT_EQ(descriptions(d), (std::vector<std::string>{"General - 0", "Chat - 12", " - 3"}));
}

// Packers write control files in many ways; each reads as the same packet.
TEST(ControlFile, LineEndsEndMarksAndCaseOfPackersAllRead) {
    const std::string crlf = controlFile("JOHN DOE", {{"0", "Main"}, {"1", "Chat"}});
    std::string lf = crlf;
    // Each turn replaces the first CR LF still left, and the loop ends when find() meets none.
    for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.replace(at, 2, "\n");
    std::string noFinal = crlf.substr(0, crlf.size() - 2);
    const std::string withEof = crlf + "\x1A";
    // The byte 1A ends the text. What follows it must not be read as a further line of the file.
    const std::string withEofAndJunk = crlf + "\x1AJUNK\r\n";
    for (const std::string& variant : {crlf, lf, noFinal, withEof, withEofAndJunk}) {
        const auto d = parse(variant);
        EXPECT_EQ(numbers(d), (std::vector<std::string>{"0", "1"}));
        EXPECT_EQ(descriptions(d).back(), "Chat - 1");
    }
}

TEST(ControlFile, ConferenceCountsOfZeroMinusOneAndTooMany) {
    // A count of 0 means one conference, and -1 means none.
    EXPECT_EQ(numbers(parse(controlFile("U", {{"7", "Only"}}))), std::vector<std::string>{"7"});
    const auto none = parse(controlFile("U", {}));
    EXPECT_EQ(none.info[8], "-1");
    EXPECT_TRUE(none.conferences.empty());
    // Out of order, with gaps, and fewer pairs than line 11 promises: read as far as they go.
    std::string text = controlFile("U", {{"10", "Ten"}, {"1", "One"}, {"300", "Big"}});
    // The count now promises ten conferences while three pairs follow, and the end of the text
    // ends the list without an error.
    text.replace(text.find("\r\n2\r\n"), 5, "\r\n9\r\n");
    const auto d = parse(text);
    EXPECT_EQ(numbers(d), (std::vector<std::string>{"10", "1", "300"}));
}

TEST(ControlFile, ALineElevenThatIsNotANumberIsRefusedWithAReason) {
    std::string why;
    std::string text = controlFile("U", {{"0", "Main"}});
    // Fewer than no conferences is no count either: -1 is the least.
    for (const char* count : {"many", "-5", "-2", "40000"}) {
        std::string bad = text;
        bad.replace(bad.find("\r\n10\r\n0\r\n") + 6, 1, count);
        EXPECT_FALSE(parseControlFile(bad, why)) << count;
        EXPECT_EQ(why, "Line 11 of CONTROL.DAT is \"" + std::string(count) +
                           "\", which is not a number of conferences.");
    }
    EXPECT_FALSE(parseControlFile("Board\r\nCity\r\n", why)) << "a control file cut short";
    EXPECT_NE(why.find("line 11"), std::string::npos) << why;
    std::string spaced = text;
    // The count is the number at the start of the line, here 0, and so one conference is read.
    spaced.replace(spaced.find("\r\n10\r\n0\r\n") + 6, 1, "  0 conferences");
    EXPECT_EQ(parse(spaced).conferences.size(), 1u) << "leading blanks skipped, the rest of the line too";
}

TEST(ControlFile, BoardIdentifierNeverGivesAnEmptyOrUnsafeName) {
    struct Case {
        const char* line;
        const char* id;
    };
    // The identifier is what follows the first comma or blank, so "0,A,B" keeps its second comma.
    // A line with nothing but the serial number, or nothing after the comma, falls back to QWK.
    // Slashes and backslashes become underscores, which keeps the name from leading to another
    // folder.
    const Case cases[] = {
        {"1234,MYBOARD", "MYBOARD"},
        {"0,A,B", "A,B"},
        {"1234 MYBOARD", "MYBOARD"},
        {"MYBOARD", "MYBOARD"},
        {"1234", "QWK"},
        {"", "QWK"},
        {"1234,", "QWK"},
        {"1,../../x", ".._.._x"},
        {"1,a\\b", "a_b"},
    };
    for (const Case& c : cases) EXPECT_EQ(packet::boardIdentifier(c.line), c.id) << c.line;
}

TEST(ControlFile, TheTextFilesNamedAfterTheConferenceList) {
    const std::string base = controlFile("U", {{"0", "Main"}, {"1", "Chat"}});
    const auto named = parse(base + "HELLO   \r\nNEWS\r\nGOODBYE\r\n");
    EXPECT_EQ(named.welcomeFile, "HELLO") << "trailing blanks trimmed";
    EXPECT_EQ(named.newsFile, "NEWS");
    EXPECT_EQ(named.goodbyeFile, "GOODBYE");
    EXPECT_EQ(named.conferences.size(), 2u) << "the names are not taken for conferences";
    // The blank line keeps its place: it stands for the news file, and a name after it would be
    // the goodbye file.
    const auto two = parse(base + "HELLO\r\n\r\n");
    EXPECT_EQ(two.welcomeFile, "HELLO");
    EXPECT_EQ(two.newsFile, "") << "a blank line names nothing";
    EXPECT_EQ(two.goodbyeFile, "") << "nor does a missing one";
    const auto none = parse(base);
    EXPECT_EQ(none.welcomeFile + none.newsFile + none.goodbyeFile, "");
}
