// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/Finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "packet/Scanner.h"
#include "platform/DiskFiles.h"
#include "tests/support/Packets.h"
#include "tests/support/TempHome.h"

using namespace testing_support;

namespace {

// A listed source of many messages: the file, scanned as the window lists it.
struct Listed {
    // The path has to be set before rescan, which opens the file by it.
    explicit Listed(const std::vector<Msg>& msgs) {
        home.write("MESSAGES.DAT", messageFile(msgs));
        path = home / "MESSAGES.DAT";
        rescan();
    }
    // Fills own.lists from the file as it is now. The reset comes first so that the scan starts on
    // fresh lists, and the reader is handed over to the scan, which leaves this object without an
    // open file.
    void rescan() {
        std::string why;
        auto in = files.openRead(path, why);
        packet::resetHeaderLists(own.lists, state);
        packet::scanInto(own.lists, state, std::move(in), "", {});
    }
    // Searches with the lists of the last scan but gives the Finder the path, so bodies come from
    // the file as it is at this moment. The tests that cut or delete the file rely on no rescan
    // happening here.
    search::Found find(const search::Query& q, unsigned threads) {
        const search::ListedSource listed{"INBOX", path, own.messages, own.lists.index};
        return search::Finder(files, q, threads).run(&listed, {});
    }
    TempHome home;
    std::string path;
    platform::DiskFiles files;
    packet::StandaloneLists own;
    packet::Place state;
};

// Keeps the order of the hits, so comparing the result with an expected vector checks the order
// and catches duplicates too.
std::vector<std::int64_t> offsets(const search::Found& f) {
    std::vector<std::int64_t> out;
    for (const search::Hit& h : f.hits) out.push_back(h.offset);
    return out;
}

}  // namespace

TEST(Finder, BodiesWalkedInPartsSideBySideFindWhatOneWalkFinds) {
    // About 9 MB of 384-byte messages: the bodies are walked in three parts of 10,923 messages
    // (4 MiB), with hits at both ends of each.
    constexpr int kCount = 24000;
    std::vector<Msg> msgs(kCount);
    std::vector<std::int64_t> expected;
    // The first message lies at byte 128, behind one block that belongs to no message.
    std::int64_t offset = 128;
    for (int i = 0; i < kCount; ++i) {
        msgs[static_cast<std::size_t>(i)].from = "USER " + std::to_string(i % 97);
        msgs[static_cast<std::size_t>(i)].lines = {"an ordinary line of text", "and another one"};
        // The parts hold messages 0 to 10922, 10923 to 21845 and 21846 to 23999. Hits at those six
        // ends show a message lost or found twice where two parts meet; the one in every thousand
        // puts more in between, 29 in all.
        const bool hit = i == 0 || i == kCount - 1 || i % 1000 == 999 || i % 10923 == 0 || i % 10923 == 10922;
        if (hit) {
            msgs[static_cast<std::size_t>(i)].lines.back() = "the hidden NEEDLE";
            expected.push_back(offset);
        }
        // Measured after the line was changed, so the running offset stays right whatever length
        // the hit's text has.
        offset += static_cast<std::int64_t>(encode(msgs[static_cast<std::size_t>(i)]).size());
    }
    Listed source(msgs);
    ASSERT_EQ(source.own.lists.index.size(), kCount);
    search::Query q;
    q.body = "hidden needle";
    // One thread gives the reference; eight must return the same hits in the same order, whichever
    // part is finished first.
    const search::Found alone = source.find(q, 1);
    EXPECT_EQ(offsets(alone), expected);
    EXPECT_EQ(offsets(source.find(q, 8)), expected);
    ASSERT_FALSE(alone.hits.empty());
    EXPECT_EQ(alone.hits.back().bodyLine, "the hidden NEEDLE");
    EXPECT_TRUE(alone.error.empty());
    // Or with a From text: the lines are the list's, the bodies the file's.
    q.from = "USER 96";
    // Rows are joined by Or unless matchEvery is set, so the messages from USER 96 come on top of
    // the body's hits.
    const auto either = offsets(source.find(q, 8));
    EXPECT_GT(either.size(), expected.size());
    q.matchEvery = true;
    for (std::int64_t o : offsets(source.find(q, 8)))
        EXPECT_NE(std::find(expected.begin(), expected.end(), o), expected.end());
}

TEST(Finder, AListedFileCutShortSinceItsScanGivesTheHitsStillThere) {
    std::vector<Msg> msgs(10);
    for (Msg& m : msgs) m.lines = {"needle here"};
    Listed source(msgs);
    const std::string whole = source.home.read("MESSAGES.DAT");
    // The cut comes after the scan, so the list still names ten messages. With a first block of
    // 128 bytes and ten messages of s bytes, half the file is 64 + 5s, which is 64 bytes short of
    // the fifth message's end: four lie whole.
    source.home.write("MESSAGES.DAT", whole.substr(0, whole.size() / 2));
    search::Query q;
    q.body = "needle";
    const search::Found f = source.find(q, 4);
    EXPECT_EQ(f.hits.size(), 4u) << "the messages that still lie whole";
    std::filesystem::remove(source.path);
    const search::Found gone = source.find(q, 4);
    EXPECT_TRUE(gone.hits.empty());
    // A file that can't be opened is no error that stops the search: its source is reported under
    // the name it was listed with.
    EXPECT_EQ(gone.missing, (std::vector<std::string>{"INBOX"}));
    q.body.clear();
    // The messages kept their default sender, so all ten match, although the file is gone by now.
    q.from = "SYSOP";
    EXPECT_EQ(source.find(q, 4).hits.size(), 10u) << "the header rows need only the list";
}
