// SPDX-License-Identifier: GPL-3.0-or-later
// The scan read a piece at a time, the pieces walked and looked at on threads of their own,
// lists what the scan of the whole file on one thread lists: pieces of a few blocks end inside
// every kind of message and filler there is.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "packet/ControlFile.h"
#include "packet/HeaderRecord.h"
#include "packet/Scanner.h"
#include "platform/MemoryFile.h"
#include "tests/support/Packets.h"

namespace {

using testing_support::Msg;

// The messages of today's packets, plain ones and long ones, one after another in a random
// order, with filler blocks (blank, and holding text) between some: each with its HEADERS.DAT
// section where it has one.
struct VariedFile {
    std::string messages;
    // Sections are headed by the byte offset of their message in the other string, in hexadecimal:
    // a message at offset 384 has the section [180].
    std::string headersDat;
};

// Draws count pieces from a stock made of today's packet and 40 random messages. The seed drives
// the choices, so a failure named by its seed can be run again. A piece may be a filler block of
// the packet, so fewer than count messages may come out.
VariedFile variedFile(unsigned seed, int count) {
    const testing_support::TodaysPacket today = testing_support::todaysPacket();
    // Today's messages as they stand, each with its section's lines.
    struct Kind {
        std::string bytes;
        std::string section;
    };
    std::vector<Kind> kinds;
    for (std::size_t at = 128; at + 128 <= today.messages.size();) {
        const auto* rec = reinterpret_cast<const unsigned char*>(today.messages.data() + at);
        // A block without a usable count is taken as one block, so that the walk moves on instead
        // of standing still at 0 or going back.
        const int blocks = std::max(packet::header::blockCount(rec), 1);
        Kind k{today.messages.substr(at, static_cast<std::size_t>(blocks) * 128), {}};
        char name[24];
        std::snprintf(name, sizeof name, "[%llx]", static_cast<unsigned long long>(at));
        const std::size_t section = today.headersDat.find(name);
        if (section != std::string::npos) {
            // The title line is left out, because it names the offset in the old file. The lines
            // after it are kept, up to and with the line end before the next section.
            const std::size_t start = today.headersDat.find('\n', section) + 1;
            const std::size_t end = today.headersDat.find("\n[", start);
            k.section = today.headersDat.substr(
                start, end == std::string::npos ? std::string::npos : end + 1 - start);
        }
        kinds.push_back(k);
        at += k.bytes.size();
    }
    std::mt19937 rng(seed);
    for (int i = 0; i < 40; ++i) {
        Msg m;
        m.from = "USER" + std::to_string(rng() % 30) + " NAME";
        m.to = rng() % 4 == 0 ? "JOHN DOE" : "USER" + std::to_string(rng() % 30) + " NAME";
        m.subject = "Subject " + std::to_string(rng() % 50);
        // Conferences 0 to 4 are drawn while the control file used by Listed names 0, 1 and 3, so
        // messages in 2 and 4 cover the case of an unknown number.
        m.conference = static_cast<int>(rng() % 5);
        m.number = std::to_string(i + 1);
        m.reference = std::to_string(rng() % 20);
        // About a third get up to 300 lines and the rest at most four, so that pieces can end
        // inside long bodies as well as between short messages. The byte E3 followed by a blank is
        // no valid UTF-8, which matters to the scans that detect it.
        m.lines.assign(rng() % 3 == 0 ? 1 + rng() % 300 : 1 + rng() % 4, "a line of text\xE3 more");
        kinds.push_back({testing_support::encode(m), {}});
    }
    VariedFile out;
    out.messages = packet::titleBlock("Produced by a test");
    for (int i = 0; i < count; ++i) {
        if (rng() % 17 == 0) out.messages += std::string(128 * (1 + rng() % 3), rng() % 2 ? ' ' : 'x');
        const Kind& k = kinds[rng() % kinds.size()];
        if (!k.section.empty()) {
            char name[24];
            // The section gets its new name from the size of the text so far, which is where the
            // message will start. This has to come after the filler and before the message's own
            // bytes are added.
            std::snprintf(name, sizeof name, "[%llx]\r\n",
                          static_cast<unsigned long long>(out.messages.size()));
            out.headersDat += name + k.section;
        }
        out.messages += k.bytes;
    }
    return out;
}

// Everything a scan lists, as text, so that two scans compare whole.
struct Listed {
    packet::ScanResult result;
    std::vector<int> widths;
    std::vector<std::string> records, lines, names, subjects, conferences, counts;

    // Runs one scan over fresh lists and turns what it left there into text. Two objects made with
    // the same other arguments can differ only through the reading.
    Listed(const std::string& messages, const packet::Scanner::Reading& reading, bool inbox,
           const std::string& headersDat = {}) {
        packet::StandaloneLists own;
        std::string why;
        packet::PacketInfo info;
        packet::applyControlData(
            *packet::parseControlFile(
                testing_support::controlFile("JOHN DOE", {{"0", "Main"}, {"1", "One"}, {"3", "Three"}}), why),
            info, own.lists);
        packet::Scanner scanner(own.lists.target());
        scanner.setReading(reading);
        packet::ScanExtras extras;
        // Detection is on for an own file and off for an inbox, so the two runs of a test take
        // different paths; a HEADERS.DAT switches it on in both.
        extras.detectUtf8 = !inbox;
        extras.otherNames = {"USER7 NAME"};
        extras.personalOffsets = {128};
        // Declared outside the if, since the extras hold a pointer to it until the scan is over.
        packet::HeadersDat headers;
        if (!headersDat.empty()) {
            // Pieces of 700 bytes, so that the reading of HEADERS.DAT is cut up too and a piece
            // can end inside a section.
            headers.setPieceSize(700);
            EXPECT_TRUE(headers.stream(std::make_unique<platform::MemoryInFile>(headersDat),
                                       std::make_unique<platform::MemoryInFile>(headersDat),
                                       static_cast<std::int64_t>(messages.size())));
            extras.headers = &headers;
            extras.detectUtf8 = true;
        }
        result = scanner.scan(
            std::make_shared<platform::MemoryInFile>(messages), "JOHN DOE",
            [this](int w) { widths.push_back(w); }, extras);
        const packet::MessageIndex& index = own.lists.index;
        for (packet::MessageIndex::Index i = 0; i < index.size(); ++i) {
            const packet::MessageRecord& r = index[i];
            // The reply link is compared along with the record's own fields, since it joins two
            // messages that may lie in different pieces.
            records.push_back(std::to_string(r.block) + " " + std::to_string(r.blocks) + " " +
                              std::to_string(r.number) + " " + std::to_string(r.reference) + " " +
                              std::to_string(r.conference) + " " + std::to_string(r.status) + " " +
                              std::to_string(r.flags) + " " + std::to_string(index.inReplyTo(i)));
            std::string line;
            own.lists.lines.text(i, line);
            lines.push_back(line +
                            (own.lists.lines.encoding(i) == platform::Encoding::Utf8 ? " [utf8]" : ""));
            for (int f = 0; f < 3; ++f) {
                const auto field = own.lists.lines.field(i, static_cast<packet::LongFields::Field>(f));
                // A plus sign marks a long field and a u one in UTF-8, so that fields with equal
                // text but another length class or encoding still compare as different.
                lines.back() += "|" + std::string(field.text) + (field.isLong ? "+" : "") +
                                (field.encoding == platform::Encoding::Utf8 ? "u" : "");
            }
        }
        const auto textsOf = [](const packet::FieldTexts& t, std::vector<std::string>& out) {
            for (packet::FieldTexts::Id id = 0; id < t.size(); ++id)
                out.push_back(std::string(t.text(id)) +
                              (t.encoding(id) == platform::Encoding::Utf8 ? "u" : ""));
        };
        textsOf(own.lists.lines.names(), names);
        textsOf(own.lists.lines.subjects(), subjects);
        conferences = own.lists.listedConferences;
        for (std::size_t c = 0; c < conferences.size(); ++c)
            conferences[c] +=
                " " + std::to_string(index.conferenceFirst(static_cast<packet::MessageIndex::Index>(c)));
        for (const packet::Conference& c : own.lists.conferenceTable.entries())
            counts.push_back(std::to_string(c.messages) + "/" + std::to_string(c.personal));
    }
};

// Uses EXPECT throughout, so one call shows each list that differs. The widths are compared as
// well: the progress bar has to take the same steps whatever the piece size.
void expectSame(const Listed& a, const Listed& b, const std::string& what) {
    EXPECT_EQ(a.result.found, b.result.found) << what;
    EXPECT_EQ(a.result.cutShort, b.result.cutShort) << what;
    EXPECT_EQ(a.result.skippedBlocks, b.result.skippedBlocks) << what;
    EXPECT_EQ(a.result.readError, b.result.readError) << what;
    EXPECT_EQ(a.result.messages, b.result.messages) << what;
    EXPECT_EQ(a.widths, b.widths) << what;
    EXPECT_EQ(a.records, b.records) << what;
    EXPECT_EQ(a.lines, b.lines) << what;
    EXPECT_EQ(a.names, b.names) << what;
    EXPECT_EQ(a.subjects, b.subjects) << what;
    EXPECT_EQ(a.conferences, b.conferences) << what;
    EXPECT_EQ(a.counts, b.counts) << what;
}

// A piece of 2^30 bytes holds a test file whole. The second number decides on threads: 0 puts the
// scan on them, and 2^62, which no file here reaches, keeps it on one.
const packet::Scanner::Reading kWhole{std::size_t{1} << 30, std::int64_t{1} << 62};

}  // namespace

TEST(ScannerPieces, SmallPiecesOnThreadsListWhatTheWholeFileOnOneThreadLists) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        const VariedFile file = variedFile(seed, 400);
        for (const bool inbox : {true, false}) {
            const Listed whole(file.messages, kWhole, inbox);
            // Guards against an empty comparison: two scans that list next to nothing would agree
            // too.
            ASSERT_GT(whole.result.messages, 300);
            // One block, 32 blocks, and two sizes that are no whole number of blocks: 1000 bytes
            // are 7 blocks and 104 bytes.
            for (const std::size_t piece :
                 {std::size_t{128}, std::size_t{1000}, std::size_t{4096}, std::size_t{40000}}) {
                const std::string what = "seed " + std::to_string(seed) + (inbox ? " inbox" : " own file") +
                                         ", pieces of " + std::to_string(piece);
                expectSame(whole, Listed(file.messages, {piece, 0}, inbox), what + " on threads");
                expectSame(whole, Listed(file.messages, {piece, std::int64_t{1} << 62}, inbox), what);
            }
        }
    }
}

TEST(ScannerPieces, AFileThatEndsBadlyEndsTheSameInPieces) {
    const VariedFile file = variedFile(7, 200);
    std::string lostCount = file.messages;
    // A header without a block count in the middle, whose body blocks are stepped over one by one.
    const std::size_t middle = lostCount.size() / 2 / 128 * 128;
    // The field has to be set at the start of a block, so half the size is cut down to one: of
    // 1152 bytes, 576 becomes 4 * 128 = 512.
    testing_support::setBlockField(lostCount, middle, "-3");
    // In turn: two blocks and 44 bytes of text too many, less than a block too many, the lost
    // count, 200 bytes missing, and one blank block at the end.
    for (const std::string& bytes :
         {file.messages + std::string(300, 'x'), file.messages + std::string(60, 'x'), lostCount,
          file.messages.substr(0, file.messages.size() - 200), std::string(file.messages).append(128, ' ')}) {
        const Listed whole(bytes, kWhole, true);
        for (const std::size_t piece : {std::size_t{128}, std::size_t{5000}})
            expectSame(whole, Listed(bytes, {piece, 0}, true), "pieces of " + std::to_string(piece));
    }
}

TEST(ScannerPieces, AMessageLargerThanAPieceIsReadWhole) {
    Msg big;
    big.lines.assign(2000, std::string(70, 'b'));  // some 1,100 blocks
    big.subject = "Big";
    Msg small;
    // A big message spans well over a hundred pieces of 8 blocks, and the small ones around it
    // show that the scan finds the next header again afterwards.
    const std::string bytes = testing_support::messageFile({small, big, small, big, small});
    const Listed whole(bytes, kWhole, true);
    ASSERT_EQ(whole.result.messages, 5);
    expectSame(whole, Listed(bytes, {1024, 0}, true), "pieces of a kilobyte");
}

TEST(ScannerPieces, SectionsOfHeadersDatAreFoundForTheirMessagesInPiecesToo) {
    for (const unsigned seed : {4u, 5u}) {
        const VariedFile file = variedFile(seed, 400);
        ASSERT_FALSE(file.headersDat.empty());
        const Listed whole(file.messages, kWhole, true, file.headersDat);
        ASSERT_GT(whole.result.messages, 300);
        for (const std::size_t piece : {std::size_t{128}, std::size_t{3000}, std::size_t{40000}}) {
            const std::string what = "seed " + std::to_string(seed) + ", pieces of " + std::to_string(piece);
            expectSame(whole, Listed(file.messages, {piece, 0}, true, file.headersDat), what + " on threads");
            expectSame(whole, Listed(file.messages, {piece, std::int64_t{1} << 62}, true, file.headersDat),
                       what);
        }
        // Without its sections the same file lists other texts: the sections were taken.
        EXPECT_NE(whole.lines, Listed(file.messages, kWhole, true).lines);
    }
}
