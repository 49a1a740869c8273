// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/HeadersDat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "packet/BlockStream.h"
#include "packet/HeaderLists.h"
#include "packet/MessageText.h"
#include "packet/MessageWalk.h"
#include "packet/PersonalNdx.h"
#include "packet/Scanner.h"
#include "platform/MemoryFile.h"
#include "tests/support/Packets.h"

using packet::HeadersDat;

namespace {

// Checks the table read from HEADERS.DAT, whose sections are named by the hexadecimal offset of a
// message header in the message file. parse() takes the whole text, read() takes a file in pieces,
// and stream() reads on as find() asks for ascending offsets, so many tests fill the table in two
// ways and compare the results. Later tests follow it into the scan of a message file, where the
// stream looks at messages ahead of the scan. The last ones write sections for moved messages and
// turn the numbers of personal indexes into offsets and back.
constexpr std::int64_t kMessages = 128 * 100;  // a message file of 100 blocks

std::string field(HeadersDat& h, std::int64_t offset, HeadersDat::Field f) {
    const HeadersDat::Section* s = h.find(offset);
    return s ? std::string(s->field[f]) : "<none>";
}

// Writes the offset as the section names have it, in lower case and without 0x: 256 becomes "100".
std::string hex(std::int64_t offset) {
    char name[24];
    std::snprintf(name, sizeof name, "%llx", static_cast<unsigned long long>(offset));
    return name;
}

}  // namespace

TEST(HeadersDat, SectionsByHexOffsetWithTheKeysInEitherForm) {
    HeadersDat h;
    // The sections mix both line ends, both separators and names with and without 0x. A line is
    // split at its first separator, so the later equals sign stays part of the subject.
    h.parse(
        "; a comment\r\n"
        "[80]\r\n"
        "Utf8: true\r\n"
        "To: J\xC3\xBCrgen M\xC3\xBCller\r\n"
        "From:   Sysop  \r\n"
        "Message-ID: <1@board>\r\n"
        "\r\n"
        "[0x100]\n"
        "subject=A subject = with an equals sign\n"
        "UTF8 = no\n"
        "[1A80]\r\n"
        "utf8: YES\r\n",
        kMessages);
    // The checks below follow the pointers that find() returns, so the test stops here if a
    // section is missing.
    ASSERT_EQ(h.size(), 3u);
    ASSERT_NE(h.find(128), nullptr);
    EXPECT_TRUE(h.find(128)->utf8);
    EXPECT_EQ(field(h, 128, HeadersDat::kTo), "J\xC3\xBCrgen M\xC3\xBCller");
    EXPECT_EQ(field(h, 128, HeadersDat::kFrom), "Sysop") << "blanks around a value carry nothing";
    EXPECT_EQ(field(h, 128, HeadersDat::kSubject), "") << "not given";
    EXPECT_FALSE(h.find(256)->utf8);
    EXPECT_EQ(field(h, 256, HeadersDat::kSubject), "A subject = with an equals sign");
    EXPECT_TRUE(h.find(0x1A80)->utf8) << "names in either case, keys in any case";
    EXPECT_EQ(h.find(384), nullptr);
}

TEST(HeadersDat, OnlyHeaderOffsetsOfTheMessageFileAndTheFirstOfTwoCount) {
    HeadersDat h;
    // A section counts when its offset is a multiple of 128, is not block 0 and lies inside the
    // message file. 0x81 fails the first rule, and 0x3200 is 12800, the very size of the file and
    // so one byte too far. That leaves 0x200 and 0x100.
    h.parse(
        "[0]\nTo: block zero\n"
        "[81]\nTo: inside a block\n"
        "[3200]\nTo: past the end\n"
        "[zz]\nTo: no number\n"
        "[180\nTo: no closing bracket\n"
        "[200]\nTo: first\nTo: second line of the key\n"
        "[200]\nTo: second section\nUtf8: true\n"
        "[100]\nTo: before, in the file after\n",
        kMessages);
    EXPECT_EQ(h.size(), 2u);
    EXPECT_EQ(field(h, 0x200, HeadersDat::kTo), "first");
    EXPECT_FALSE(h.find(0x200)->utf8) << "nothing of the second section counts";
    EXPECT_EQ(field(h, 0x100, HeadersDat::kTo), "before, in the file after");
    EXPECT_EQ(h.find(0x180), nullptr) << "its keys belong to no section";
    // Lookups up and down the file.
    EXPECT_NE(h.find(0x200), nullptr);
    EXPECT_NE(h.find(0x100), nullptr);
    EXPECT_EQ(h.find(0x3200), nullptr);
}

TEST(HeadersDat, LongTextsAreCutAtACharacterAndLongLinesDoNotHurt) {
    HeadersDat h;
    std::string subject;
    for (int i = 0; i < 200; ++i) subject += "\xC3\xA9";  // 400 bytes of é
    const std::string huge(100000, 'x');
    // The second long line has no separator and so gives no key. The section after it shows that
    // reading found its place again.
    h.parse("[80]\nSubject: " + subject + "\nTo: " + huge + "\n" + huge + "\n[100]\nFrom: after\n",
            kMessages);
    const std::string cut = field(h, 128, HeadersDat::kSubject);
    // Each character has 2 bytes, so the cut at 255 would keep the first half of the 128th. It
    // steps back to 254, which is 127 whole characters.
    EXPECT_EQ(cut.size(), 254u) << "255 bytes would end inside a character";
    EXPECT_EQ(cut, subject.substr(0, 254));
    // These characters are one byte each, so all 255 bytes are used.
    EXPECT_EQ(field(h, 128, HeadersDat::kTo), std::string(255, 'x'));
    EXPECT_EQ(field(h, 256, HeadersDat::kFrom), "after");
}

TEST(HeadersDat, AFileOfFiftyMegabytesIsReadInPiecesAndKeepsOnlyMessages) {
    // Sections for every block of a far larger file than the message file: only those of its
    // 100 blocks are kept, whatever the size of HEADERS.DAT.
    std::string text;
    // The loop runs until the text has its size, so the offsets go far past the message file, and
    // most of the sections must be passed over.
    for (std::int64_t block = 1; text.size() < 50u * 1024 * 1024; ++block) {
        char name[32];
        std::snprintf(name, sizeof name, "[%llx]\r\n", static_cast<unsigned long long>(block * 128));
        text += name;
        text += "Utf8: true\r\nTo: Somebody with a name\r\nSubject: The subject of message number " +
                std::to_string(block) + "\r\n\r\n";
    }
    platform::MemoryInFile file(std::move(text));
    HeadersDat h;
    ASSERT_TRUE(h.read(file, kMessages));
    // Block 0 holds the title and block 100 would start at the end of the file, which leaves 99.
    EXPECT_EQ(h.size(), 99u) << "blocks 1 to 99";
    EXPECT_EQ(field(h, 99 * 128, HeadersDat::kSubject), "The subject of message number 99");
}

TEST(HeadersDat, ReadingAndParsingAgree) {
    // The long subject is cut to the same length either way. The last line has no line end, so it
    // has to be taken in when the text runs out.
    const std::string text = "[80]\r\nTo: a\r\n[100]\r\nSubject: " + std::string(3 << 20, 's') +
                             "\r\n[180]\r\nFrom: c";  // a last line without its line end
    HeadersDat parsed;
    parsed.parse(text, kMessages);
    platform::MemoryInFile file(text);
    HeadersDat read;
    ASSERT_TRUE(read.read(file, kMessages));
    ASSERT_EQ(read.size(), parsed.size());
    for (std::int64_t at : {128, 256, 384}) {
        for (auto f : {HeadersDat::kTo, HeadersDat::kFrom, HeadersDat::kSubject})
            EXPECT_EQ(field(read, at, f), field(parsed, at, f)) << at;
    }
    EXPECT_EQ(field(read, 384, HeadersDat::kFrom), "c");
}

TEST(HeadersDat, PiecesThatEndAnywhereReadAsTheWholeText) {
    // Sections, keys and lines cut by the end of a piece at every place, a line longer than a
    // piece, and the keys of a section that runs on into the next piece.
    const std::string text =
        "; first\r\n[80]\r\nTo: a\r\nMessage-ID: <a@b>\r\n[100]\r\nSubject: " + std::string(300, 's') +
        "\r\nUtf8: true\r\nFrom: " + std::string(200, 'f') +
        "\r\n[zz]\r\nTo: none\r\n[180]\r\nIn-Reply-To: <a@b>\r\n\r\nTo: last";
    HeadersDat whole;
    whole.parse(text, kMessages);
    ASSERT_EQ(whole.size(), 3u);
    // With pieces of one byte a border falls between any two bytes of the text. Even the largest
    // size here, 250, is shorter than the subject line of more than 300 bytes.
    for (const std::size_t piece : {1u, 2u, 3u, 7u, 16u, 64u, 250u}) {
        platform::MemoryInFile file(text);
        HeadersDat h;
        // The size has to be set before reading starts.
        h.setPieceSize(piece);
        ASSERT_TRUE(h.read(file, kMessages));
        ASSERT_EQ(h.size(), whole.size()) << piece;
        for (std::int64_t at : {128, 256, 384}) {
            for (auto f : {HeadersDat::kTo, HeadersDat::kFrom, HeadersDat::kSubject})
                EXPECT_EQ(field(h, at, f), field(whole, at, f)) << piece << " " << at;
            // The key stands after the long subject, so it gets lost if the rest of an overlong
            // line is not skipped properly.
            EXPECT_EQ(h.find(at)->utf8, whole.find(at)->utf8) << piece;
            EXPECT_EQ(h.find(at)->answers, whole.find(at)->answers) << piece;
        }
    }
    EXPECT_TRUE(whole.find(256)->utf8);
    EXPECT_EQ(field(whole, 256, HeadersDat::kSubject), std::string(255, 's'));
    // The reply in section 0x180 names the id given in section 0x80, which is offset 128.
    EXPECT_EQ(whole.find(384)->answers, 128);
    // The blank line before this key does not end the section; only the next section name would.
    EXPECT_EQ(field(whole, 384, HeadersDat::kTo), "last");
}

TEST(HeadersDat, ASectionPassedByTheScanCanBeLetGo) {
    // More sections than one chunk of the table holds, the last answering the first.
    constexpr std::int64_t kSections = 70000;
    std::string text = "[80]\nMessage-ID: <first@board>\n";
    for (std::int64_t block = 2; block <= kSections; ++block) {
        char name[32];
        std::snprintf(name, sizeof name, "[%llx]\n", static_cast<unsigned long long>(block * 128));
        text += name;
        text += "Subject: number " + std::to_string(block) + "\n";
    }
    // No new section name comes before this line, so it belongs to the last section, that of block
    // 70000.
    text += "In-Reply-To: <first@board>\n";
    HeadersDat h;
    // One block more than the last section, so that block 70000 still lies inside the message
    // file.
    h.parse(text, (kSections + 1) * 128);
    ASSERT_EQ(h.size(), static_cast<std::size_t>(kSections));
    EXPECT_EQ(field(h, 128, HeadersDat::kSubject), "");
    // Says that nothing before block 68000 is needed any more. Sections go by whole chunks, so
    // block 67999 stays because it shares its chunk with ones still wanted.
    h.release(68000 * 128);
    EXPECT_EQ(h.find(128), nullptr) << "let go";
    EXPECT_EQ(field(h, 67999 * 128, HeadersDat::kSubject), "number 67999") << "not all before are let go";
    EXPECT_EQ(field(h, 68000 * 128, HeadersDat::kSubject), "number 68000");
    // The answer is kept as an offset and not as a pointer, so it holds though the section at 128
    // is gone.
    EXPECT_EQ(h.find(kSections * 128)->answers, 128) << "what it answers stays known";
    // The size counts the sections that were read, whether or not they have been let go.
    EXPECT_EQ(h.size(), static_cast<std::size_t>(kSections));
}

TEST(HeadersDat, InReplyToNamesTheFirstMessageOfItsMessageId) {
    HeadersDat h;
    h.parse(
        "[80]\nMessage-ID: <root@board>\n"
        "[100]\nIn-Reply-To: <root@board>\n"
        "[180]\nIn-Reply-To: <nobody@elsewhere>\n"
        "[280]\nMessage-ID: <twice@board>\n"
        "[200]\nmessage-id = <twice@board>\n"  // earlier in the message file, later here
        "[300]\nIN-REPLY-TO:  <twice@board> \nIn-Reply-To: <root@board>\n"
        "[380]\nMessage-ID: <self@board>\nIn-Reply-To: <self@board>\n"
        "[400]\nIn-Reply-To: <later@board>\n"
        "[480]\nMessage-ID: <later@board>\n"
        "[500]\nMessage-ID: <first@board>\n"
        "[500]\nMessage-ID: <second@board>\n"  // a second section for the offset: none of it counts
        "[580]\nIn-Reply-To: <second@board>\n"
        "[600]\nIn-Reply-To: <first@board>\n"
        "[680]\nIn-Reply-To:\n"
        "[700]\nIn-Reply-To: <Root@board>\n",
        kMessages);
    // Gives -2 where there is no section at all, which sets it apart from -1, a section that
    // answers nothing.
    const auto answers = [&h](std::int64_t offset) {
        const HeadersDat::Section* s = h.find(offset);
        return s ? s->answers : -2;
    };
    struct Case {
        std::int64_t offset, answers;
        const char* why;
    };
    // Where two sections give one id, the lower offset wins and not the earlier place in the text:
    // 0x280 is listed before 0x200, yet the answer is 0x200.
    const Case cases[] = {
        {0x80, -1, "it gives no In-Reply-To"},
        {0x100, 0x80, "named by its Message-ID"},
        {0x180, -1, "an id no section gives"},
        {0x300, 0x200, "two of one id: the first in the message file; the first key counts"},
        {0x280, -1, "no In-Reply-To"},
        {0x380, -1, "a message does not answer itself"},
        {0x400, 0x480, "a message further on"},
        {0x580, -1, "the id of a section that does not count"},
        {0x600, 0x500, "the first section of an offset"},
        {0x680, -1, "an empty id names nothing"},
        {0x700, -1, "ids are compared as they are written"},
    };
    for (const Case& c : cases) EXPECT_EQ(answers(c.offset), c.answers) << c.why;
    // Asked again, and out of order, the answers stay the same.
    EXPECT_EQ(answers(0x100), 0x80);
    EXPECT_EQ(answers(0x300), 0x200);
}

TEST(HeadersDat, AnIdGivenByManySectionsStillNamesTheFirstOfThem) {
    // Every section gives one id, so that all of them crowd one bucket of the id table, and the
    // file lists them backwards; the last one answers that id.
    constexpr int kGiving = 40;
    std::string text;
    for (int n = kGiving; n >= 1; --n) text += "[" + hex(n * 128) + "]\nMessage-ID: <crowd@board>\n";
    text += "[" + hex((kGiving + 1) * 128) + "]\nIn-Reply-To: <crowd@board>\n";
    text += "[" + hex(2 * 128) + "]\nIn-Reply-To: <crowd@board>\n";  // a second section: it does not count
    HeadersDat h;
    // The last section is for block 41, so the message file is given 42 blocks.
    h.parse(text, (kGiving + 2) * 128);
    const HeadersDat::Section* s = h.find((kGiving + 1) * 128);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->answers, 128);
    // The section of block 1 is the last of the forty in the text, so the first of an id is known
    // when all of them have been read.
    ASSERT_NE(h.find(128), nullptr);
    EXPECT_EQ(h.find(128)->answers, -1) << "the first does not answer itself";
}

namespace {

// What a table read whole says of every block, and its answers.
struct Said {
    // One line for each block asked for, in ascending order, with "-" where there is no section.
    std::vector<std::string> sections;
    std::vector<HeadersDat::Answer> answers;
};

// Puts all that is compared of a section into one text, so that a difference shows in the failure
// message. Whether Utf8 was given is told apart from its value: a missing key adds nothing, while
// "no" adds " not utf8".
std::string describe(const HeadersDat::Section* s) {
    if (!s) return "-";
    std::string d = std::to_string(s->offset) + (s->utf8Given ? (s->utf8 ? " utf8" : " not utf8") : "");
    for (int f = 0; f < 3; ++f) d += " [" + std::string(s->field[f]) + "]";
    return d;
}

// Asked block by block, ascending, as a scan asks.
Said askedInOrder(HeadersDat& h, std::int64_t messagesSize) {
    Said said;
    // Goes two blocks past the end of the message file, where no section may be found.
    for (std::int64_t at = 0; at < messagesSize + 256; at += 128)
        said.sections.push_back(describe(h.find(at)));
    // The answers are asked for after the sections, so a stream has by then been led through the
    // whole message file.
    said.answers = h.answers();
    return said;
}

// A file that can be read up to a point and no further.
class FailingFile final : public platform::InFile {
  public:
    FailingFile(std::string bytes, std::size_t readable) : m_file(std::move(bytes)), m_readable(readable) {}
    std::int64_t size() const override { return m_file.size(); }
    bool seek(std::int64_t offset) override {
        // Keeps its own count of the position, which read() needs to check the limit before it
        // takes any bytes.
        m_at = offset;
        return m_file.seek(offset);
    }
    std::int64_t read(char* buffer, std::int64_t n) override {
        // A read that would pass the limit fails as a whole and gives no part of its bytes. With
        // 500 readable bytes, 100 bytes from 400 can be read and 100 bytes from 401 cannot.
        if (m_at + n > static_cast<std::int64_t>(m_readable)) return -1;
        m_at += n;
        return m_file.read(buffer, n);
    }

  private:
    platform::MemoryInFile m_file;
    std::size_t m_readable;
    std::int64_t m_at = 0;
};

}  // namespace

TEST(HeadersDat, StreamedAsAScanAsksItSaysWhatTheWholeTableSays) {
    // Many sections each, so that pieces of every size end inside sections and lines.
    const auto numbered = [](int from, int to, int step, const std::string& keys) {
        // Makes the sections from one block number up to, but not including, another. The loop
        // ends when the number equals the end, so the steps have to meet it exactly: 98 to 0 by -1
        // gives 98 down to 1.
        std::string text;
        for (int n = from; n != to; n += step) {
            text += "[" + hex(n * 128) + "]\r\nSubject: number " + std::to_string(n) + "\r\nMessage-ID: <" +
                    std::to_string(n) + "@b>\r\n" + keys;
            // Each third section answers the one with a third of its number, so 6 answers 2 and
            // the answers lie ever further back.
            if (n % 3 == 0) text += "In-Reply-To: <" + std::to_string(n / 3) + "@b>\r\n";
            // Each fourth section gives Utf8, by turns true and no: 8 says true and 12 says no.
            // The rest leave it out, so describe() meets all three forms.
            if (n % 4 == 0)
                text += "Utf8: " + std::string(n % 8 == 0 ? "true" : "no") + "\r\nTo: \xC3\xA9t\xC3\xA9\r\n";
            text += "\r\n";
        }
        return text;
    };
    struct Case {
        std::string text;
        const char* why;
    };
    // Each text brings the stream into another situation. In the one with sections of no message,
    // block 500 lies past the 100 blocks of the file, and the reply line that follows numbered()
    // belongs to block 59. It names an id that block 70 gives later, so the answer is not known
    // until the stream has read beyond block 59.
    const Case cases[] = {
        {"; made by a board\r\nTo: belongs to none\r\n" + numbered(1, 99, 1, "From: a sender\r\n"),
         "in order, keys before the first section"},
        {numbered(98, 0, -1, ""), "backwards: read whole"},
        {numbered(1, 50, 1, "") + numbered(40, 60, 1, "From: second\r\n"), "sections given twice"},
        {numbered(1, 30, 1, "") + "[" + hex(31 * 128) + "]\nSubject: " + std::string(5000, 'x') + "\n" +
             numbered(32, 60, 1, ""),
         "a section longer than a piece"},
        {numbered(1, 40, 1, "") + "[zz]\nTo: none\n[" + hex(500 * 128) + "]\nTo: past the file\n" +
             numbered(40, 60, 1, "") + "In-Reply-To: <last@b>\n[" + hex(70 * 128) +
             "]\nMessage-ID: <last@b>\nTo: x",
         "sections of no message, an answer further on, no last line end"},
        {"[" + hex(128) + "]\nX-Comment: " + std::string(40000, 'c') + "\n" + numbered(2, 99, 1, ""),
         "a first section longer than the stream reads at first"},
        {"", "empty"},
    };
    for (const Case& c : cases) {
        // The table parsed whole is the yardstick for all the piece sizes.
        HeadersDat whole;
        whole.parse(c.text, kMessages);
        const Said expected = askedInOrder(whole, kMessages);
        // One byte puts a border at every place, while 4 MiB is more than any of these texts, so
        // that the first piece holds all of it.
        for (const std::size_t piece :
             {std::size_t{1}, std::size_t{100}, std::size_t{700}, std::size_t{4} << 20}) {
            HeadersDat streamed;
            streamed.setPieceSize(piece);
            // The stream takes over two files with the same text, each with its own position, so
            // that reading one does not move the other.
            ASSERT_TRUE(streamed.stream(std::make_unique<platform::MemoryInFile>(c.text),
                                        std::make_unique<platform::MemoryInFile>(c.text), kMessages));
            const Said said = askedInOrder(streamed, kMessages);
            EXPECT_EQ(said.sections, expected.sections) << c.why << ", pieces of " << piece;
            EXPECT_EQ(said.answers, expected.answers) << c.why << ", pieces of " << piece;
            // Reaching the end of the text is no error, not even in the empty one.
            EXPECT_FALSE(streamed.readError());
        }
    }
    // The answers are what each section says it answers, ascending.
    HeadersDat whole;
    whole.parse(cases[0].text, kMessages);
    std::vector<HeadersDat::Answer> answers;
    // Starts at 128, as block 0 is the title and never a message.
    for (std::int64_t at = 128; at < kMessages; at += 128) {
        if (const HeadersDat::Section* s = whole.find(at); s && s->answers >= 0)
            answers.push_back({at, s->answers});
    }
    // The blocks 1 to 98 hold 32 multiples of 3, from 3 to 96, and each of them answers another.
    EXPECT_EQ(answers.size(), 32u);
    EXPECT_EQ(whole.answers(), answers);
}

TEST(HeadersDat, AStreamAskedBackwardsOrPassedByIsReadWhole) {
    std::string text;
    for (int n = 1; n < 99; ++n)
        text += "[" + hex(n * 128) + "]\nSubject: number " + std::to_string(n) + "\n";
    HeadersDat h;
    h.setPieceSize(200);
    ASSERT_TRUE(h.stream(std::make_unique<platform::MemoryInFile>(text),
                         std::make_unique<platform::MemoryInFile>(text), kMessages));
    // Asking for block 90 first passes 89 sections by without a look at them. The next line wants
    // one of those, which a stream that has gone on cannot give from what it still holds.
    EXPECT_EQ(field(h, 90 * 128, HeadersDat::kSubject), "number 90");
    EXPECT_EQ(field(h, 3 * 128, HeadersDat::kSubject), "number 3") << "asked backwards";
    EXPECT_EQ(field(h, 98 * 128, HeadersDat::kSubject), "number 98");
    EXPECT_EQ(h.size(), 98u) << "read whole";
    // Block 99 lies inside the message file, but the text gives it no section.
    EXPECT_EQ(field(h, 99 * 128, HeadersDat::kSubject), "<none>");
}

TEST(HeadersDat, SenderIsTheFromOfTodaysBoardProgramsAndTheFirstOfTheTwoCounts) {
    HeadersDat h;
    // Sender stands for From, and whichever of the two comes first in a section counts.
    // SenderNetAddr merely begins with the name: a key has to match as a whole, or the address
    // would be taken for a sender.
    h.parse(
        "[80]\r\nSender: Bartholomew Fitzgerald-Worthington\r\nSenderNetAddr: 1:2/3\r\n"
        "[100]\r\nFrom: Old Style\r\nSender: New Style\r\n"
        "[180]\r\nsender=Lower Case\r\n",
        kMessages);
    // The name has 34 characters, more than the 25 of a field in the message header, and comes
    // through whole.
    EXPECT_EQ(field(h, 128, HeadersDat::kFrom), "Bartholomew Fitzgerald-Worthington");
    EXPECT_EQ(field(h, 256, HeadersDat::kFrom), "Old Style");
    EXPECT_EQ(field(h, 384, HeadersDat::kFrom), "Lower Case");
}

// The Message-ID of one message, as a reply asks for it, is what reading all the ids says of it.
TEST(HeadersDat, TheMessageIdOfOneMessageIsTheOneAllTheIdsGiveIt) {
    const std::string text =
        "; ids\r\n[80]\r\nMessage-ID: <a@b>\r\nIn-Reply-To: <x@y>\r\n"
        "[100]\r\nIn-Reply-To: <a@b>\r\n"
        "[180]\r\nmessage-id = <c@d>\r\n[180]\r\nMessage-ID: <second section>\r\n"
        "[200]\r\nSubject: none\r\n"
        "[280]\r\nMessage-ID: <first key>\r\nMessage-ID: <second key>\r\n"
        "[3]\r\nMessage-ID: <no header>\r\n"
        // Past the first piece read, and a line longer than any kept.
        "[300]\r\nX-Filler: " +
        std::string(std::size_t{3} << 19, 'f') + "\r\n[380]\r\nMessage-ID: <far>\r\n";
    platform::MemoryInFile file{text};
    std::vector<HeadersDat::IdTexts> ids;
    // Reads the ids of all sections in one pass. The same file is then asked again for each single
    // offset, so messageIdAt() cannot count on where the last read left off.
    ASSERT_TRUE(HeadersDat::readIds(file, kMessages, ids));
    // An empty id stands for two cases here: 0x200 has a section without an id, and 0x400 has no
    // section. For 0x180 the second section does not count, and for 0x280 the second key does not.
    const std::pair<std::int64_t, std::string> cases[] = {
        {0x80, "<a@b>"},        {0x100, ""}, {0x180, "<c@d>"}, {0x200, ""},
        {0x280, "<first key>"}, {0x300, ""}, {0x380, "<far>"}, {0x400, ""},
    };
    for (const auto& [offset, id] : cases) {
        EXPECT_EQ(HeadersDat::messageIdAt(file, kMessages, offset), id) << hex(offset);
        // A lambda cannot capture a structured binding before C++20, so the offset is copied to a
        // plain variable.
        const std::int64_t at = offset;
        const auto all = std::find_if(ids.begin(), ids.end(),
                                      [at](const HeadersDat::IdTexts& t) { return t.offset == at; });
        // An offset missing from the list counts as an empty id, which is what messageIdAt() gives
        // for it.
        EXPECT_EQ(all == ids.end() ? "" : all->messageId, id) << hex(offset);
    }
}

TEST(HeadersDat, HowManyMessagesAFileDescribesWhetherStreamedOrReadWhole) {
    std::string text;
    for (int n = 1; n < 99; ++n) text += "[" + hex(n * 128) + "]\nSender: number " + std::to_string(n) + "\n";
    HeadersDat streamed;
    streamed.setPieceSize(300);
    ASSERT_TRUE(streamed.stream(std::make_unique<platform::MemoryInFile>(text),
                                std::make_unique<platform::MemoryInFile>(text), kMessages));
    // Nothing has been looked up yet, so the count cannot come from what find() has passed: the
    // stream has to be read through for it.
    EXPECT_EQ(streamed.described(), 98u) << "read to its end";
    HeadersDat whole;
    // Adds an offset that is no multiple of 128 and a second section for block 1. Neither may
    // raise the count above 98.
    whole.parse(text + "[2]\n[80]\nSender: again\n", kMessages);
    EXPECT_EQ(whole.described(), 98u) << "no offset of a header, and a second section, describe none";
}

TEST(HeadersDat, AStreamThatCannotBeReadSaysSo) {
    std::string text;
    for (int n = 1; n < 99; ++n)
        text += "[" + hex(n * 128) + "]\nSubject: number " + std::to_string(n) + "\n";
    {
        HeadersDat h;
        h.setPieceSize(100);
        // Nothing can be read at all, so stream() itself fails, and a look-up afterwards finds
        // nothing.
        EXPECT_FALSE(h.stream(std::make_unique<FailingFile>(text, 0), std::make_unique<FailingFile>(text, 0),
                              kMessages))
            << "not its first piece";
        EXPECT_EQ(h.find(128), nullptr);
    }
    HeadersDat h;
    h.setPieceSize(100);
    // The first file fails after 500 bytes. A section takes about 25, so some twenty can be read
    // and block 90 is far out of reach.
    ASSERT_TRUE(h.stream(std::make_unique<FailingFile>(text, 500),
                         std::make_unique<platform::MemoryInFile>(text), kMessages));
    EXPECT_EQ(field(h, 128, HeadersDat::kSubject), "number 1");
    EXPECT_EQ(field(h, 90 * 128, HeadersDat::kSubject), "<none>") << "past what could be read";
    // A section that could not be read looks just like one that is not there, so this flag is the
    // way to tell them apart.
    EXPECT_TRUE(h.readError());
    EXPECT_TRUE(h.answers().empty());
}

TEST(HeadersDat, AStreamGivenTheMessageFileFindsWhatTheScanWouldOfEachMessage) {
    using testing_support::Msg;
    struct Message {
        Msg m;
        std::string keys;  // its section's
        // When false, no section is written for the message, and the look-up must find none.
        bool section = true;
    };
    const auto msg = [](std::vector<std::string> lines, std::string subject = "Hello") {
        Msg m;
        m.lines = std::move(lines);
        m.subject = std::move(subject);
        return m;
    };
    // The messages differ in what decides their character set and texts: UTF-8 in the body with
    // the key missing, false or true, bytes that are not UTF-8, a To line at the start of the
    // body, a body of many blocks, and fields in the section that are the same as the header's,
    // longer or empty.
    const std::vector<Message> messages = {
        {msg({"plain text"}), "Subject: Hello\n"},
        {msg({"caf\xC3\xA9"}), "Message-ID: <a@b>\n"},
        {msg({"caf\xC3\xA9"}), "Utf8: false\n"},
        {msg({"caf\xC3\xA9"}), "Utf8: true\nTo: Somebody \xC3\xA9lse\n"},
        {msg({"\xFF\xFE not UTF-8"}), "To: ALL   \nFrom: sysop\n"},
        {msg({"To: SOMEBODY WITH A VERY LONG NAME", "", "hello"}), "Subject: Hello\n"},
        {msg({"no section"}), "", false},
        {msg(std::vector<std::string>(40, std::string(70, 'w')), "A subject longer than a header holds"),
         "Subject: A subject longer than a header holds\nTo:\n"},
        {msg({"\xE2\x82\xAC"}), "From: SYSOP\nSubject: Other\n"},
    };
    // The title takes block 0, so the first message starts at 128.
    std::string file = packet::titleBlock("Produced by a test");
    std::string text;
    std::vector<std::int64_t> offsets;
    for (const Message& m : messages) {
        // Has to be noted before the message is appended, as the size of the file so far is the
        // offset of its header.
        offsets.push_back(static_cast<std::int64_t>(file.size()));
        if (m.section) text += "[" + hex(offsets.back()) + "]\n" + m.keys + "\n";
        file += testing_support::encode(m.m);
    }
    // A section for a block inside a body, which no scan asks for, and one for a message that
    // runs past the end of the file.
    text += "[" + hex(offsets.back() + 128) + "]\nTo: inside a body\n";
    const auto last = static_cast<std::int64_t>(file.size());
    file += testing_support::encode(msg({"cut short"}));
    // The header now claims 99 blocks, far more than the file still has, so the message runs past
    // the end.
    testing_support::setBlockField(file, static_cast<std::size_t>(last), "99");
    text += "[" + hex(last) + "]\nTo: cut short\n";
    const auto size = static_cast<std::int64_t>(file.size());

    HeadersDat whole;
    whole.parse(text, size);
    // Pieces of 60 bytes make the stream go on many times during the walk, and 4 MiB give it the
    // whole text at once.
    for (const std::size_t piece : {std::size_t{60}, std::size_t{4} << 20}) {
        HeadersDat streamed;
        streamed.setPieceSize(piece);
        // The last argument opens the message file anew whenever it is called, so the stream reads
        // it apart from the walk below. It refers to the local text, which has to live as long as
        // the stream.
        ASSERT_TRUE(streamed.stream(std::make_unique<platform::MemoryInFile>(text),
                                    std::make_unique<platform::MemoryInFile>(text), size,
                                    [&file] { return std::make_unique<platform::MemoryInFile>(file); }));
        platform::MemoryInFile in(file);
        packet::BlockStream blocks(in);
        packet::MessageWalk walk(blocks);
        packet::MessageWalk::Message m;
        std::size_t n = 0;
        // The walk gives the messages in ascending order, which is the order a stream is made for.
        while (walk.next(m)) {
            const unsigned char* rec = walk.bytes(m);
            ASSERT_NE(rec, nullptr);
            // The body follows the header without a gap, so it starts 128 bytes on and is 128
            // bytes shorter than the message.
            const std::string_view body(reinterpret_cast<const char*>(rec) + 128,
                                        static_cast<std::size_t>(m.length() - 128));
            // Also checks the message without a section, for which null is the right result.
            const HeadersDat::Section* looked = streamed.find(m.offset);
            ASSERT_EQ(looked != nullptr, messages[n].section) << n;
            if (looked) {
                // A count other than 0 shows that the stream has looked at the message, and it
                // must be the one the walk read.
                EXPECT_EQ(looked->blocks, m.blocks) << "message " << n << ", pieces of " << piece;
                // The same function gets the section the stream has looked into and the one from
                // the plain table. What was found ahead may save work, but it must not change the
                // texts or the character set.
                const packet::MessageTexts a = packet::messageTexts(rec, body, looked, true);
                const packet::MessageTexts b = packet::messageTexts(rec, body, whole.find(m.offset), true);
                EXPECT_EQ(a.encoding, b.encoding) << "message " << n << ", pieces of " << piece;
                EXPECT_EQ(a.text, b.text) << "message " << n << ", pieces of " << piece;
                EXPECT_EQ(a.utf8, b.utf8) << "message " << n << ", pieces of " << piece;
                // And the message list's line of it, hashed as the list would.
                packet::MessageLines::Probes line;
                // Hashes the line from the plain table's texts, so the expected value owes nothing
                // to the stream.
                packet::MessageLines::hash(packet::shownLine(rec, b), line);
                ASSERT_NE(looked->probes, nullptr) << n;
                EXPECT_TRUE(*looked->probes == line) << "message " << n << ", pieces of " << piece;
            }
            ++n;
        }
        // The message that is cut short is not among those the walk gives, so the count is that of
        // the list.
        EXPECT_EQ(n, messages.size());
        EXPECT_TRUE(walk.cutShort());
        // Its section is still there, since its offset is a good one; just the message was not
        // looked at.
        const HeadersDat::Section* cut = streamed.find(last);
        ASSERT_NE(cut, nullptr);
        EXPECT_EQ(cut->blocks, 0) << "a message past the end is not looked at";
        EXPECT_EQ(cut->probes, nullptr);
    }
    EXPECT_EQ(whole.find(offsets[1])->blocks, 0) << "a table read whole does not look";
    EXPECT_EQ(whole.find(offsets[1])->probes, nullptr);
    // A message file that cannot be opened again leaves the looking to the scan.
    HeadersDat unopened;
    // The opener returns no file. stream() succeeds all the same, and the sections are found with
    // a block count of 0.
    ASSERT_TRUE(unopened.stream(std::make_unique<platform::MemoryInFile>(text),
                                std::make_unique<platform::MemoryInFile>(text), size,
                                [] { return std::unique_ptr<platform::InFile>(); }));
    ASSERT_NE(unopened.find(offsets[0]), nullptr);
    EXPECT_EQ(unopened.find(offsets[1])->blocks, 0);
}

// The scan takes the list lines the stream hashed: it lists what it lists hashing them itself.
TEST(HeadersDat, AScanGivenTheStreamsHashedLinesListsWhatItListsWithoutThem) {
    using testing_support::Msg;
    std::string file = packet::titleBlock("Produced by a test");
    std::string text;
    // The remainders by different numbers mix the cases in many ways over the 300 messages.
    // Senders, receivers and subjects repeat often, so the lists have to recognise texts they
    // already hold.
    for (int i = 0; i < 300; ++i) {
        Msg m;
        m.from = i % 3 ? "SYSOP" : "J\xC3\xBCrgen";
        m.to = i % 5 ? "ALL" : "JOHN DOE";
        m.subject = "Subject " + std::to_string(i % 7);
        m.lines = {i % 4 ? "plain" : "caf\xC3\xA9", i % 6 ? "x" : std::string(120, 'y')};
        // Puts a longer subject at the start of the body, followed by a blank line that ends such
        // lines.
        if (i % 11 == 0)
            m.lines.insert(m.lines.begin(), {"Subject: A subject longer than a header holds", ""});
        const auto offset = static_cast<std::int64_t>(file.size());
        // Each ninth message has no section, so the scan has to hash its line itself between lines
        // that the stream has hashed.
        if (i % 9 != 8) {
            text += "[" + hex(offset) + "]\n";
            if (i % 2) text += "Utf8: true\n";
            if (i % 3 == 0) text += "From: J\xC3\xBCrgen M\xC3\xBCller, who writes long names\n";
            if (i % 13 == 0) text += "Subject: Subject " + std::to_string(i % 7) + "\n";
        }
        file += testing_support::encode(m);
    }
    const auto size = static_cast<std::int64_t>(file.size());
    // Scans the same packet with or without the stream looking ahead; an empty Opener means that
    // it has no message file to look into. The result goes into a parameter because ASSERT_TRUE
    // returns without a value, so the lambda cannot return one.
    const auto scanned = [&](bool look, packet::StandaloneLists& own) {
        HeadersDat headers;
        headers.setPieceSize(700);
        ASSERT_TRUE(headers.stream(
            std::make_unique<platform::MemoryInFile>(text), std::make_unique<platform::MemoryInFile>(text),
            size,
            look ? HeadersDat::Opener([&file] { return std::make_unique<platform::MemoryInFile>(file); })
                 : HeadersDat::Opener()));
        packet::ScanExtras extras;
        // The scan uses the table through this pointer, so the table is declared first and lives
        // until the scan is over.
        extras.headers = &headers;
        extras.detectUtf8 = true;
        packet::Place state;
        packet::scanInto(own.lists, state, std::make_shared<platform::MemoryInFile>(file), "JOHN DOE", {},
                         extras);
    };
    packet::StandaloneLists hashed, own;
    scanned(true, hashed);
    scanned(false, own);
    const packet::MessageLines& a = hashed.lists.lines;
    const packet::MessageLines& b = own.lists.lines;
    // The counts must be right before the loop asks for lines by their number.
    ASSERT_EQ(a.count(), 300);
    ASSERT_EQ(b.count(), 300);
    std::string x, y;
    for (int i = 0; i < 300; ++i) {
        // The text is written into a string that is used again for each line.
        a.text(i, x);
        b.text(i, y);
        EXPECT_EQ(x, y) << i;
        EXPECT_EQ(a.encoding(i), b.encoding(i)) << i;
    }
    // The same texts in the same character sets met in the same order: hashed elsewhere, none is
    // kept twice or in the other set.
    for (const auto& [p, q] : {std::pair{&a.names(), &b.names()}, std::pair{&a.subjects(), &b.subjects()}}) {
        ASSERT_EQ(p->size(), q->size());
        // Numbers are given in the order of arrival, so comparing text by text also shows that
        // both scans met them in the same order.
        for (packet::FieldTexts::Id id = 0; id < p->size(); ++id) {
            EXPECT_EQ(p->text(id), q->text(id)) << id;
            EXPECT_EQ(p->encoding(id), q->encoding(id)) << id;
        }
    }
    EXPECT_EQ(hashed.lists.index.personal().size(), own.lists.index.personal().size());
}

TEST(HeadersDat, WrittenForMovedMessagesEachSectionTakesItsMessagesNewOffset) {
    const std::string text =
        "; written by the board\r\n"
        "[80]\r\nSubject: first\r\n\r\n"
        "[180]\r\nSubject: deleted\r\nTo: x\r\n"
        "  [0x280] ; a comment after the name\r\nSubject: third\r\n"
        "[200]\r\nSubject: inside a message\r\n"
        "[zz]\r\nSubject: no offset\r\n"
        "[380]\nSubject: last, with no line end";
    // Collects what is written in memory. write() appends each part, so the result is the same
    // however writeMoved() divides its output.
    struct Collected final : platform::OutFile {
        bool write(std::string_view bytes) override {
            text += bytes;
            return true;
        }
        bool commit() override { return true; }
        const std::string& error() const override { return text; }
        std::string text;
    } out;
    // Each pair gives a message's old offset and its new one. 0x180 is not among the old ones, so
    // its section goes, although another message now takes that offset. The same holds for 0x200.
    ASSERT_TRUE(HeadersDat::writeMoved(text, {{0x80, 0x80}, {0x280, 0x180}, {0x380, 0x200}}, out));
    // Just the name of a moved section is written anew, without its indent and 0x. The rest of
    // that line, the line ends and the comment before the first section stay as they were.
    EXPECT_EQ(out.text,
              "; written by the board\r\n"
              "[80]\r\nSubject: first\r\n\r\n"
              "[180] ; a comment after the name\r\nSubject: third\r\n"
              "[200]\nSubject: last, with no line end");
}

TEST(PersonalNdx, RecordNumbersInMicrosoftBinaryFormat) {
    struct Case {
        std::array<unsigned char, 4> bytes;
        std::int64_t value;
    };
    // The last byte is the exponent and the three before it the mantissa, low byte first, with the
    // sign in its top bit. An exponent of 0x81 stands for 1 and each step doubles it: 0x87 gives
    // 64, and 0x20 out of 0x80 adds a quarter, which makes 80. A negative number or a fraction
    // gives -1, as neither can name a block.
    const Case cases[] = {
        {{0x00, 0x00, 0x00, 0x81}, 1},  {{0x00, 0x00, 0x00, 0x82}, 2},     {{0x00, 0x00, 0x40, 0x82}, 3},
        {{0x00, 0x00, 0x20, 0x87}, 80}, {{0x00, 0x40, 0x1C, 0x8E}, 10000}, {{0, 0, 0, 0}, 0},
        {{0x00, 0x00, 0x80, 0x81}, -1},  // negative
        {{0x00, 0x00, 0x40, 0x81}, -1},  // 1.5
    };
    for (const Case& c : cases) EXPECT_EQ(packet::msbinInteger(c.bytes.data()), c.value) << c.value;
    // Blocks 2 and 80 (twice), block 1 (the file's own block 0) and a cut record.
    const std::string ndx = std::string("\x00\x00\x00\x82\x01", 5) + std::string("\x00\x00\x20\x87\x00", 5) +
                            std::string("\x00\x00\x20\x87\x00", 5) + std::string("\x00\x00\x00\x81\x00", 5) +
                            std::string("\x00\x00", 2);
    // A record is 5 bytes, the number and one byte for the conference. Blocks count from 1, so
    // record 2 is offset 128 and 80 is 79 * 128. The second 80 adds nothing, block 1 is the title
    // and no message, and the 2 bytes left over make no record.
    EXPECT_EQ(packet::personalIndexOffsets(ndx), (std::vector<std::int64_t>{128, 79 * 128}));
}

TEST(PersonalNdx, MovedRecordsNameTheirMessagesNewBlocksInMicrosoftBinaryFormat) {
    // Goes there and back for each number. A single has 24 bits for the mantissa, so all numbers
    // up to 1 << 24 come back exactly.
    for (std::int64_t v : {1, 2, 3, 80, 10000, 65535, (1 << 24) - 1, 1 << 24}) {
        unsigned char b[4];
        ASSERT_TRUE(packet::msbinBytes(v, b)) << v;
        EXPECT_EQ(packet::msbinInteger(b), v);
    }
    unsigned char b[4];
    // Zero is refused although the format can hold it, as blocks count from 1.
    EXPECT_FALSE(packet::msbinBytes(0, b));
    EXPECT_FALSE(packet::msbinBytes((1 << 24) + 1, b)) << "past what a single holds exactly";
    // Records for blocks 3 (conference 7), 6 (conference 1), 9 and a damaged one.
    const std::string ndx = std::string("\x00\x00\x40\x82\x07", 5) + std::string("\x00\x00\x40\x83\x01", 5) +
                            std::string("\x00\x00\x10\x84\x00", 5) + std::string("\x00\x00\x80\x81\x00", 5);
    // The message at block 3 deleted; the one at block 6 moved to block 3, the one at 9 to 6.
    EXPECT_EQ(packet::personalIndexMoved(ndx, {{640, 256}, {1024, 640}}),
              std::string("\x00\x00\x40\x82\x01", 5) + std::string("\x00\x00\x40\x83\x00", 5));
}
