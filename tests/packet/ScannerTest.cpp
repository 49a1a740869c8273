// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/Scanner.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "packet/ControlFile.h"
#include "packet/MessageLine.h"
#include "platform/DiskFiles.h"
#include "platform/MemoryFile.h"
#include "tests/support/Packets.h"
#include "tests/support/TempHome.h"

using testing_support::messageFile;
using testing_support::Msg;

namespace {

// A packet scanned into lists of its own. The constructor takes in the control file's conferences
// first, since the scan looks message numbers up in them, and then calls again(), which a test may
// call once more. Lists, place and widths are not emptied in between, so a further scan works on
// top of the last.
struct Scan {
    packet::StandaloneLists own;
    packet::Place state;
    packet::ScanResult result;
    std::vector<int> widths;

    explicit Scan(const std::string& bytes, const std::string& user = "JOHN DOE",
                  const std::vector<testing_support::Conf>& confs = {{"0", "Main"}}) {
        std::string why;
        packet::PacketInfo info;
        packet::applyControlData(*packet::parseControlFile(testing_support::controlFile(user, confs), why),
                                 info, own.lists);
        again(bytes, user);
    }
    void again(const std::string& bytes, const std::string& user = "JOHN DOE") {
        result = packet::scanInto(own.lists, state, std::make_shared<platform::MemoryInFile>(bytes), user,
                                  [this](int w) { widths.push_back(w); });
    }
    std::vector<std::string> offsets() const { return own.offsets.items(); }
};

// A message of one header block and one body block, 256 bytes, without a title block; callers put
// it after messageFile({}), which gives the title alone.
std::string twoBlocks(const std::string& subject) {
    Msg m;
    m.subject = subject;
    m.lines = {"short"};
    return testing_support::encode(m);
}

}  // namespace

TEST(MessageLine, FromAndToUpToTheirSecondBlankAndTheWholeSubject) {
    const std::string pad25 = std::string(25, ' ');
    auto field = [&](const std::string& s) { return (s + pad25).substr(0, 25); };
    // A name is cut before its second blank. JOHN SMITH loses its padding, while ALL has no blank
    // inside, so one padding blank stays and two stand before the colon. The subject keeps its 25
    // characters, Hello and 20 blanks.
    EXPECT_EQ(packet::messageLine(field("JOHN SMITH"), field("ALL"), field("Hello")),
              "JOHN SMITH > ALL  : Hello" + std::string(20, ' '));
    EXPECT_EQ(packet::messageLine(field("JOHN Q PUBLIC"), field("A B C"), field("S")),
              "JOHN Q > A B : S" + std::string(24, ' '));
    // Fields with fewer than two blanks are taken whole, and nothing is padded.
    EXPECT_EQ(packet::messageLine("NOBLANKS", "X", "Y"), "NOBLANKS > X : Y");
}

TEST(PersonalTest, TheUsersNameAsWholeWordsInTheToField) {
    struct Case {
        const char* to;
        bool personal;
    };
    // The name must match blank for blank, ignoring case, and no letter may touch it on either
    // side: DOER and XJOHN fail, and so do two blanks between the words. In the last case the
    // match before the x is refused and the search still has to reach the second one.
    const Case cases[] = {
        {"JOHN DOE                 ", true},
        {"john doe", true},
        {"JOHN DOE <jd@example.org>", true},
        {"JOHN DOER", false},
        {"BOB JOHN DOES", false},
        {"MR JOHN DOE", true},
        {"JOHN  DOE", false},
        {"", false},
        {"XJOHN DOE", false},
        // The first letter found may start no match, in either case: the search goes on past it.
        {"JO JOHN DOE", true},
        {"jane, john doe", true},
        {"JOHNJOHN DOE", false},
        {"Jj JOHN DOEx john doe", true},
    };
    for (const Case& c : cases) EXPECT_EQ(packet::isAddressedTo(c.to, "JOHN DOE"), c.personal) << c.to;
    EXPECT_FALSE(packet::isAddressedTo("ALL", "")) << "an empty user name is nobody";
}

TEST(Scanner, ListsEveryWholeMessageByItsHeaderOffset) {
    Msg a;
    a.lines = {"line one", "line two"};
    Msg b;
    b.from = "JOHN SMITH";
    b.subject = "Second";
    b.lines = std::vector<std::string>(40, std::string(60, 'x'));  // many blocks
    Scan s(messageFile({a, b, a}));
    ASSERT_EQ(s.result.messages, 3);
    // The encoded string is a temporary. It lives until the end of the whole expression, so the
    // pointer into it is still valid when blockCount reads the header.
    const int bBlocks =
        packet::header::blockCount(reinterpret_cast<const unsigned char*>(testing_support::encode(b).data()));
    // Message a takes two blocks, so b starts at 128 + 256 = 384, and the third message follows
    // after b's own blocks.
    EXPECT_EQ(s.offsets(), (std::vector<std::string>{"128", "384", std::to_string(384 + 128 * bBlocks)}));
    EXPECT_EQ(s.own.messages.textAt(1).substr(0, 22), "JOHN SMITH > ALL  : Se");
    EXPECT_EQ(s.state.messageCount(), 3);
    EXPECT_FALSE(s.own.lists.firstScan);
    EXPECT_EQ(s.widths.back(), 517) << "the bar ends full";
}

TEST(Scanner, EachListedMessageHasItsRecordInTheIndex) {
    Msg a;
    a.number = "1234";
    a.reference = "77";
    a.status = '*';
    a.conference = 300;
    a.to = "JOHN DOE";
    Msg b;
    b.number = "x12";  // no number
    b.lines = std::vector<std::string>(5, std::string(70, 'b'));
    std::string file = messageFile({a});
    file += std::string(128, ' ');  // filler: no record, no entry
    // The 128 bytes cut off are the title block, which belongs at the start of a file and not in
    // the middle.
    file += messageFile({b, a}).substr(128);
    Scan s(file, "JOHN DOE", {{"0", "Main"}, {"300", "Big"}});
    packet::countPersonalMail(s.own.lists, s.state);
    const packet::MessageIndex& index = s.own.lists.index;
    ASSERT_EQ(index.size(), 3);
    ASSERT_EQ(s.own.messages.count(), 3) << "record n is entry n of the message list";
    for (int i = 0; i < index.size(); ++i)
        EXPECT_EQ(std::to_string(index[i].offset()), s.offsets()[static_cast<std::size_t>(i)]);
    EXPECT_EQ(index[0].offset(), 128);
    EXPECT_EQ(index[0].blocks, 2u);
    EXPECT_EQ(index[0].number, 1234u);
    EXPECT_EQ(index[0].reference, 77u);
    EXPECT_EQ(index[0].conference, 300);
    EXPECT_EQ(index[0].status, '*');
    EXPECT_TRUE(index[0].has(packet::flag::kPersonal));
    // Title block, two blocks of the first message and the filler come to 512: a block that is
    // passed over still counts towards the offsets after it.
    EXPECT_EQ(index[1].offset(), 128 + 256 + 128) << "after the filler block";
    EXPECT_GT(index[1].blocks, 3u);
    EXPECT_EQ(index[1].number, 0u);
    EXPECT_EQ(index[1].reference, 0u);
    EXPECT_FALSE(index[1].has(packet::flag::kPersonal));
    EXPECT_EQ(index.personal(), (std::vector<int>{0, 2}));
    EXPECT_EQ(s.own.personal.items(), (std::vector<std::string>{s.offsets()[0], s.offsets()[2]}));
    // The conference list and the first message of each of its entries.
    ASSERT_EQ(s.own.conferences.items(), (std::vector<std::string>{"Big - 300", "Main - 0"}));
    // Entry 0 is Big, met with message 0; entry 1 is Main, which b in conference 0 opens as
    // message 1. There is no entry 2, and the answer is then -1.
    EXPECT_EQ(index.conferenceFirst(0), 0);
    EXPECT_EQ(index.conferenceFirst(1), 1);
    EXPECT_EQ(index.conferenceFirst(2), -1);
    EXPECT_EQ(index.find(index[2].offset()), 2);
    EXPECT_EQ(index.find(index[2].offset() + 128), -1) << "inside a message is no message";
}

TEST(Scanner, TheShortLastMessageOfAnInboxIsListed) {
    Scan one(messageFile({}) + twoBlocks("Only"));
    EXPECT_EQ(one.result.messages, 1);
    Scan two(messageFile({}) + twoBlocks("First") + twoBlocks("Last"));
    EXPECT_EQ(two.result.messages, 2) << "a last message of two blocks lies whole in the file";
    EXPECT_FALSE(two.result.cutShort);
}

TEST(Scanner, BlocksWithoutABlockCountAreFillerAndSkipped) {
    // Blanks, letters and zero are three ways for the count to be unusable. The rest of the block
    // is blank, so the first leaves nothing but blanks, which is why it is not counted as skipped
    // below.
    for (const std::string& bad : {std::string("      "), std::string("abcdef"), std::string("0     ")}) {
        std::string file = messageFile({}) + twoBlocks("First");
        const std::size_t filler = file.size();
        file += std::string(128, ' ');
        testing_support::setBlockField(file, filler, bad);
        file += twoBlocks("After");
        Scan s(file);
        // First lies at 128 and fills two blocks, the bad block is at 384, so After must be found
        // at 512.
        EXPECT_EQ(s.offsets(), (std::vector<std::string>{"128", std::to_string(filler + 128)})) << bad;
        EXPECT_EQ(s.result.skippedBlocks, bad == "      " ? 0 : 1) << bad << ": a block of blanks is padding";
    }
}

// A message whose header has no block count is stepped over block by block, its body too, and
// every block it cost is counted.
TEST(Scanner, AMessageWithoutABlockCountIsCountedBlockByBlock) {
    for (const std::string& bad : {std::string("0"), std::string("-3"), std::string("  -3  ")}) {
        Msg lost;
        // The text has no digits, so no body block can be taken for a header with a block count
        // while the scan steps over them.
        lost.lines = std::vector<std::string>(30, "a line of the lost message");
        std::string file = messageFile({}) + twoBlocks("First");
        const std::size_t at = file.size();
        const std::string encoded = testing_support::encode(lost);
        file += encoded;
        testing_support::setBlockField(file, at, bad);
        file += twoBlocks("After");
        Scan s(file);
        EXPECT_EQ(s.result.messages, 2) << bad;
        EXPECT_EQ(s.result.skippedBlocks, static_cast<std::int64_t>(encoded.size() / 128)) << bad;
        EXPECT_FALSE(s.result.cutShort) << bad;
    }
    Scan whole(messageFile({}) + twoBlocks("First") + twoBlocks("Last"));
    EXPECT_EQ(whole.result.skippedBlocks, 0);
    Scan padded(messageFile({}) + twoBlocks("First") + std::string(128, '\0') + std::string(128, ' '));
    EXPECT_EQ(padded.result.messages, 1);
    EXPECT_EQ(padded.result.skippedBlocks, 0) << "blocks of zeros or blanks are padding";
}

TEST(Scanner, AFileThatEndsInsideAMessageListsWhatLiesWhole) {
    std::string file = messageFile({}) + twoBlocks("Whole");
    const std::size_t cut = file.size();
    file += twoBlocks("Cut") + std::string(128, 'z');
    // The header claims 999 blocks where three are left, so the message cannot be whole; it shows
    // in cutShort and not in the list.
    testing_support::setBlockField(file, cut, "999");
    Scan s(file);
    EXPECT_EQ(s.result.messages, 1);
    EXPECT_TRUE(s.result.cutShort);
    // A file whose length is no whole number of blocks.
    Scan ragged(messageFile({}) + twoBlocks("Whole") + "tail");
    // The four bytes at the end make no block; they are neither a message nor a failure to read.
    EXPECT_EQ(ragged.result.messages, 1);
    EXPECT_FALSE(ragged.result.readError);
}

TEST(Scanner, AMessageOfMoreThan151BlocksIsListedAndTheScanGoesOnAfterIt) {
    Msg big;
    big.lines = std::vector<std::string>(300, std::string(78, 'b'));  // about 186 blocks
    std::string file = messageFile({big}) + twoBlocks("Next");
    Scan s(file);
    ASSERT_EQ(s.result.messages, 2);
    // The subject starts at character 16: SYSOP with one blank is 6, the sign between the names 3,
    // ALL with one blank 4 and the colon with its blanks 3.
    EXPECT_EQ(s.own.messages.textAt(1).substr(16, 4), "Next");
}

TEST(Scanner, EmptyOrTinyFilesListNothing) {
    for (const std::string& bytes : {std::string(), std::string(128, ' '), std::string(100, 'x')}) {
        Scan s(bytes);
        EXPECT_FALSE(s.result.found);
        EXPECT_EQ(s.own.messages.count(), 0);
        // A scan that lists nothing still counts as the first one.
        EXPECT_FALSE(s.own.lists.firstScan);
    }
}

TEST(Scanner, ConferencesAreListedOnceWithTheirFirstMessage) {
    std::vector<Msg> msgs(5);
    // The messages have two blocks each, so they start at 128, 384, 640 and so on. Conference 1 is
    // first met at 128 and 10 at 384; the later messages in them add no entries.
    const int confs[] = {1, 10, 1, 7, 10};
    for (int i = 0; i < 5; ++i) {
        msgs[static_cast<std::size_t>(i)].conference = confs[i];
        msgs[static_cast<std::size_t>(i)].lines = {"x"};
    }
    Scan s(messageFile(msgs), "JOHN DOE", {{"10", "Ten"}, {"1", "One"}, {"2", "one"}});
    // 7 is not in the control file: its messages keep the description found before them.
    EXPECT_EQ(s.own.conferences.items(), (std::vector<std::string>{"One - 1", "Ten - 10"}));
    EXPECT_EQ(s.own.firstMessages.items(), (std::vector<std::string>{"128", "384"}));
    const packet::ConferenceTable& table = s.own.lists.conferenceTable;
    EXPECT_EQ(table[table.lastFound()].number, 10) << "the last message's conference stays found";
    // The table stands in the order of the control file: Ten, One, one. Conferences 10 and 1 have
    // two messages each, and number 2 has none.
    EXPECT_EQ(table[0].messages, 2);
    EXPECT_EQ(table[1].messages, 2);
    EXPECT_EQ(table[2].messages, 0) << "conference 7 is counted nowhere";
    // Without its last message the file ends with the one in conference 7, so the conference that
    // stays found is that of the third message, 1.
    msgs.pop_back();
    Scan t(messageFile(msgs), "JOHN DOE", {{"10", "Ten"}, {"1", "One"}, {"2", "one"}});
    const packet::ConferenceTable& other = t.own.lists.conferenceTable;
    EXPECT_EQ(other[other.lastFound()].number, 1) << "an unknown number keeps the one before";
}

TEST(Scanner, DescriptionsThatDifferOnlyInCaseAreOneConference) {
    std::vector<Msg> msgs(2);
    msgs[1].conference = 1;
    Scan s(messageFile(msgs), "U", {{"0", "Chat"}, {"1", "CHAT"}});
    EXPECT_EQ(s.own.conferences.items(), (std::vector<std::string>{"Chat - 0", "CHAT - 1"}))
        << "the numbers make the descriptions differ";
}

TEST(Scanner, NamesAndSubjectsAreWholeTextsFromTheFirstScanOnly) {
    Msg bobby;
    bobby.from = "BOBBY";
    bobby.subject = "Re: hi";
    Msg bob;
    bob.from = "BOB";
    bob.to = "bobby";
    bob.subject = "re: HI";
    Scan s(messageFile({bobby, bob}));
    EXPECT_EQ(s.own.names.count() + s.own.subjects.count(), 0) << "made when first asked for";
    s.own.lists.fillNameLists();
    EXPECT_EQ(s.own.names.items(), (std::vector<std::string>{"ALL", "BOB", "BOBBY"}))
        << "BOB after BOBBY is listed; bobby after BOBBY is not";
    EXPECT_EQ(s.own.subjects.items(), std::vector<std::string>{"Re: hi"});
    Msg other;
    other.from = "SOMEONE ELSE";
    s.again(messageFile({other}));
    s.own.lists.fillNameLists();
    EXPECT_EQ(s.own.names.count(), 3) << "a later scan adds no names";
}

TEST(Scanner, NamesAskedForAfterLaterScansAreStillTheFirstFilesWhole) {
    Msg first;
    first.from = "FIRST WRITER";
    first.subject = "From the first file";
    Msg cut = first;
    cut.from = "LAST WRITER";
    // The second message runs past the end of the file: the scan lists the first only.
    std::string bytes = messageFile({first, cut});
    // One byte less is enough to make the second message incomplete, so LAST WRITER must not turn
    // up among the names.
    bytes.resize(bytes.size() - 1);
    Scan s(bytes);
    // The lists are emptied and another file is scanned before the names are asked for at all, so
    // they cannot be taken from the message list of the moment.
    packet::resetHeaderLists(s.own.lists, s.state);
    Msg later;
    later.from = "LATER WRITER";
    later.subject = "From a later file";
    s.again(messageFile({later}));
    s.own.lists.fillNameLists();
    EXPECT_EQ(s.own.names.items(), (std::vector<std::string>{"ALL", "FIRST WRITER"}));
    EXPECT_EQ(s.own.subjects.items(), std::vector<std::string>{"From the first file"});
    // A second file scanned on top of the first, without a reset, adds none either.
    Scan appended(messageFile({first}));
    appended.again(messageFile({later}));
    appended.own.lists.fillNameLists();
    EXPECT_EQ(appended.own.names.items(), (std::vector<std::string>{"ALL", "FIRST WRITER"}));
}

TEST(Scanner, PersonalMailIsCountedByTheWholeToField) {
    Msg longFrom;
    // Mail is personal by its To field, whatever the length of the sender that stands before it in
    // the line.
    longFrom.from = "BARTHOLOMEW WILLIAMSON";
    longFrom.to = "JOHN DOE";
    Msg sysop;
    sysop.from = "SYSOP";
    sysop.to = "john doe";
    Msg other;
    other.to = "JOHN DOER";
    Scan s(messageFile({longFrom, other, sysop}));
    packet::countPersonalMail(s.own.lists, s.state);
    EXPECT_EQ(s.state.personalCount(), 2);
    EXPECT_EQ(s.own.personal.items(), (std::vector<std::string>{s.offsets()[0], s.offsets()[2]}))
        << "in message-list order, the last message last";
}

TEST(Scanner, ResetEmptiesTheListsOfTheCurrentFileOnly) {
    Scan s(messageFile({Msg{}, Msg{}}));
    packet::countPersonalMail(s.own.lists, s.state);
    packet::resetHeaderLists(s.own.lists, s.state);
    EXPECT_EQ(s.own.messages.count() + s.own.offsets.count() + s.own.conferences.count() +
                  s.own.firstMessages.count() + s.own.personal.count(),
              0);
    // Asked for only after the reset, the names still come from the scan before it: SYSOP and ALL,
    // which a default message carries.
    s.own.lists.fillNameLists();
    EXPECT_EQ(s.own.names.count(), 2) << "names stay";
    EXPECT_EQ(s.own.confNumbers.count(), 1) << "the control file's lists stay";
    EXPECT_EQ(s.own.lists.conferenceTable.size(), 1u) << "and its table";
    // The place goes back to position 1, not 0, even with no messages.
    EXPECT_EQ(s.state.position(), 1);
    EXPECT_EQ(s.state.messageCount(), 0);
    EXPECT_FALSE(s.state.personalView());
}

namespace {
// The line a message must show: its three texts padded or cut to 25 characters, as in a header,
// and joined by messageLine, whose form has a test of its own above.
std::string line(const std::string& from, const std::string& to, const std::string& subject) {
    auto field = [](const std::string& t) { return (t + std::string(25, ' ')).substr(0, 25); };
    return packet::messageLine(field(from), field(to), field(subject));
}
}  // namespace

TEST(MessageLines, AreTheLinesOfTheFileAsScannedWhateverBecomesOfIt) {
    testing_support::TempHome home;
    Msg anne;
    anne.from = "ANNE SMITH";
    anne.subject = "First";
    Msg bob;
    bob.from = "BOB";
    bob.to = "ANNE SMITH";
    home.write("MESSAGES.DAT", messageFile({anne, bob}));
    platform::DiskFiles files;
    std::string why;
    packet::StandaloneLists own;
    packet::Place state;
    packet::scanInto(own.lists, state, files.openRead(home / "MESSAGES.DAT", why), "", {});
    const std::vector<std::string> scanned{line("ANNE SMITH", "ALL", "First"),
                                           line("BOB", "ANNE SMITH", "Hello")};
    // A new packet unpacked over it, then the file cut short where it lies, then gone.
    Msg carol;
    carol.from = "CAROL";
    home.write("NEW.DAT", messageFile({carol, carol, carol}));
    // The rename replaces the scanned file, and this overload throws on failure, so the test
    // cannot go on with the old one still in place.
    std::filesystem::rename(home / "NEW.DAT", home / "MESSAGES.DAT");
    EXPECT_EQ(own.messages.items(), scanned);
    // 200 bytes end inside the block after the title, so lines read from the file again would find
    // no whole message there.
    std::filesystem::resize_file(home / "MESSAGES.DAT", 200);
    std::filesystem::remove(home / "MESSAGES.DAT");
    EXPECT_EQ(own.messages.items(), scanned);
    own.messages.setSelection(1);
    EXPECT_EQ(own.messages.selectedText(), scanned[1]);
    // The reset has to drop the selection with the lines, or index 1 would point past the end of
    // an empty list.
    packet::resetHeaderLists(own.lists, state);
    EXPECT_EQ(own.messages.count(), 0);
    EXPECT_EQ(own.messages.selectedIndex(), -1);
}

TEST(MessageLines, TwoFilesScannedWithoutAResetEachShowTheirOwn) {
    Msg first;
    first.from = "FIRST";
    Msg second;
    second.from = "SECOND";
    second.subject = "Later";
    Scan s(messageFile({first, first}));
    s.again(messageFile({second}));
    // The second scan adds its line after the first file's two. Both files have a message at
    // offset 128, so a line cannot be told by its offset alone.
    EXPECT_EQ(s.own.messages.items(),
              (std::vector<std::string>{line("FIRST", "ALL", "Hello"), line("FIRST", "ALL", "Hello"),
                                        line("SECOND", "ALL", "Later")}));
}

TEST(MessageLines, ManyMessagesKeepTheirLinesAndTheFirstSpellingOfEachName) {
    std::vector<Msg> msgs(100);
    // The numbers 0 to 36 come round again: message 37 repeats the subject of message 0, and 100
    // messages have 37 different ones.
    for (std::size_t i = 0; i < msgs.size(); ++i) msgs[i].subject = "Subject " + std::to_string(i % 37);
    msgs[0].from = "bobby";
    msgs[70].from = "BOBBY";
    // Takes the place of Subject 34, which message 34 still carries, so the count below stays 37.
    msgs[71].subject = "subject 1";
    Scan s(messageFile(msgs));
    ASSERT_EQ(s.own.messages.count(), 100);
    for (int i = 0; i < 100; ++i) {
        const Msg& m = msgs[static_cast<std::size_t>(i)];
        // A line has its own message's spelling: message 70 shows BOBBY although the name list
        // keeps just bobby.
        EXPECT_EQ(s.own.messages.textAt(i), line(m.from, m.to, m.subject)) << i;
    }
    s.own.lists.fillNameLists();
    EXPECT_EQ(s.own.names.items(), (std::vector<std::string>{"ALL", "bobby", "SYSOP"}));
    EXPECT_EQ(s.own.subjects.count(), 37) << "subject 1 after Subject 1 is not listed again";
}

// The list's popup sizes itself by the longest line, which the lines keep as the scan adds them.
TEST(MessageLines, KnowTheirLongestLine) {
    std::vector<Msg> msgs(5);
    msgs[0].from = "A B C D E F G H";  // padded and cut at its second blank: short
    msgs[3].from = "JOHN SMITH";
    msgs[3].to = "MARY JONES";
    Scan s(messageFile(msgs));
    // Message 3 comes to 10 + 3 + 10 + 3 + 25 = 51 characters, against 6 + 3 + 4 + 3 + 25 = 41 for
    // a default message and 38 for message 0, whose sender is cut to three.
    const platform::ListIndex longest = s.own.messages.longestEntry();
    ASSERT_EQ(longest, 3);
    for (platform::ListIndex i = 0; i < s.own.messages.count(); ++i)
        EXPECT_LE(s.own.messages.textAt(i).size(), s.own.messages.textAt(longest).size()) << i;
}
