// SPDX-License-Identifier: GPL-3.0-or-later
// The intake's functions on their own: an unpacked packet read without a window, what went
// wrong told in the result, and two packets read side by side on threads of their own.
#include "packet/Intake.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/DiskFiles.h"
#include "platform/test/RecordingServices.h"
#include "tests/support/Packets.h"
#include "tests/support/TempHome.h"

using testing_support::controlFile;
using testing_support::messageFile;
using testing_support::Msg;
using testing_support::TempHome;

namespace {

// The first message goes to the name that writePacket puts in the control file, and the other two
// are in conference 1. A reading of the three therefore gives one personal message and
// per-conference counts of one and two, which the tests rely on.
std::vector<Msg> threeMessages() {
    Msg a;
    a.to = "JOHN DOE";
    a.subject = "To you";
    a.lines = {"first line", "second line"};
    Msg b;
    b.from = "JANE ROE";
    b.conference = 1;
    b.subject = "In chat";
    // Copied from b so that the sender and conference 1 stay the same; only the subject and body
    // are set anew.
    Msg c = b;
    c.subject = "Chat again";
    c.lines = {"a body of its own"};
    return {a, b, c};
}

// The user name here has to stay equal to the first message's addressee in threeMessages, or no
// message would be flagged personal. The conferences are numbered 0 and 1, the numbers the tests
// give their messages.
void writePacket(const TempHome& home, const std::string& dir, const std::vector<Msg>& messages) {
    home.write(dir + "/CONTROL.DAT", controlFile("JOHN DOE", {{"0", "Main"}, {"1", "Chat"}}));
    home.write(dir + "/MESSAGES.DAT", messageFile(messages));
}

// Copies the text into a string of its own, so the result may outlive p. The listing is
// dereferenced unchecked: p must come from a reading that has one.
std::string field(const packet::PacketContents& p, int ordinal, packet::LongFields::Field f) {
    return std::string(p.listing->lines.field(ordinal, f).text);
}

// What a reading lists, as text, to compare two readings.
std::string listed(const packet::PacketContents& p) {
    std::string out;
    for (int i = 0; i < p.listing->index.size(); ++i) {
        // The offset leads each line, so two readings that find equal texts at different places in
        // the file still compare as different.
        out += std::to_string(p.listing->index[i].offset()) + " " + field(p, i, packet::LongFields::kFrom) +
               ">" + field(p, i, packet::LongFields::kTo) + ":" + field(p, i, packet::LongFields::kSubject) +
               "\n";
    }
    return out;
}

}  // namespace

TEST(Intake, AnUnpackedPacketIsReadWholeWithoutAWindow) {
    TempHome home;
    writePacket(home, "pkt", threeMessages());
    platform::DiskFiles files;
    const packet::PacketContents p = packet::readPacketDirectory(files, home / "pkt");
    // An ASSERT, since the lines below dereference the control data and the listing.
    ASSERT_TRUE(p.ok()) << p.control.why << p.scan.failure;
    EXPECT_EQ(p.control.data->info[packet::PacketInfo::kUserName], "JOHN DOE");
    const packet::Listing& l = *p.listing;
    ASSERT_EQ(l.index.size(), 3);
    EXPECT_EQ(p.scan.result.messages, 3);
    EXPECT_EQ(l.index[1].conference, 1);
    EXPECT_TRUE(l.index[0].has(packet::flag::kPersonal)) << "to the control file's user";
    EXPECT_EQ(l.index.personal().size(), 1u);
    // The header's field is 25 bytes wide and keeps its filling: 8 letters and 17 spaces here, 10
    // and 15 for the subject below.
    EXPECT_EQ(field(p, 1, packet::LongFields::kFrom), "JANE ROE" + std::string(17, ' '))
        << "as the header holds it";
    EXPECT_EQ(field(p, 2, packet::LongFields::kSubject), "Chat again" + std::string(15, ' '));
    // No body here begins with a longer subject, so the text is the header's own, in CP437.
    EXPECT_FALSE(l.lines.field(2, packet::LongFields::kSubject).isLong);
    EXPECT_EQ(l.lines.field(2, packet::LongFields::kSubject).encoding, platform::Encoding::Cp437);
    // The conference table counts what the scan found in each conference.
    ASSERT_EQ(l.conferences.size(), 2u);
    EXPECT_EQ(l.conferences[0].messages, 1);
    EXPECT_EQ(l.conferences[0].personal, 1);
    EXPECT_EQ(l.conferences[1].messages, 2);
    // Sorting is by name, so a place in this list is not a conference number. conferenceFirst
    // takes the place: 0 is Chat, whose first message has ordinal 1, and 1 is Main, whose first
    // has ordinal 0.
    EXPECT_EQ(l.listedConferences, (std::vector<std::string>{"Chat - 1", "Main - 0"})) << "in sorted order";
    EXPECT_EQ(l.index.conferenceFirst(0), 1) << "Chat's first message";
    EXPECT_EQ(l.index.conferenceFirst(1), 0);

    std::vector<std::string> bodies;
    std::string why;
    ASSERT_TRUE(packet::walkMessages(
        files, p.messageFile, l,
        [&](const packet::ListedMessage& m) {
            // Addresses are compared, not values: the walk has to hand out the listing's own
            // record, not a copy.
            EXPECT_EQ(m.record, &l.index[m.ordinal]);
            EXPECT_EQ(m.texts[packet::LongFields::kFrom].text,
                      field(p, m.ordinal, packet::LongFields::kFrom));
            // Cuts the spaces that fill the last block. For a body of spaces alone
            // find_last_not_of gives npos, and npos + 1 wraps to 0, which leaves an empty string.
            bodies.emplace_back(m.body.substr(0, m.body.find_last_not_of(' ') + 1));
            return true;
        },
        why))
        << why;
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(bodies[0], "first line\xE3second line\xE3");
    EXPECT_EQ(bodies[2], "a body of its own\xE3");
}

TEST(Intake, WhatWentWrongIsInTheResult) {
    TempHome home;
    platform::DiskFiles files;
    home.makeDir("empty");
    const packet::PacketContents none = packet::readPacketDirectory(files, home / "empty");
    EXPECT_FALSE(none.control.present);
    EXPECT_FALSE(none.ok());

    std::string badControl = controlFile("U", {{"0", "Main"}});
    // The searched text has its second number 6 bytes in, after CR LF, "10" and CR LF. That "0"
    // alone becomes "many", so the rest of the control file stays well formed.
    badControl.replace(badControl.find("\r\n10\r\n0\r\n") + 6, 1, "many");
    home.write("bad/CONTROL.DAT", badControl);
    home.write("bad/MESSAGES.DAT", messageFile({Msg{}}));
    const packet::PacketContents bad = packet::readPacketDirectory(files, home / "bad");
    // A control file can be present and still give no data; why then tells the reason.
    EXPECT_TRUE(bad.control.present);
    EXPECT_FALSE(bad.control.data);
    EXPECT_NE(bad.control.why.find("not a number"), std::string::npos) << bad.control.why;

    // A block without a block count between two messages, and a last message cut short.
    std::string messages = messageFile({Msg{}});
    // 4 + 124 bytes make exactly one block of 128, so the message after it still begins on a block
    // boundary.
    messages += "lost" + std::string(124, ' ');
    messages += testing_support::encode(Msg{});
    const std::string whole = messages;
    // 200 bytes are the 128 of the header and 72 of the body, so the file ends inside a block.
    messages += testing_support::encode(Msg{}).substr(0, 200);
    home.write("cut/CONTROL.DAT", controlFile());
    home.write("cut/MESSAGES.DAT", messages);
    const packet::PacketContents cut = packet::readPacketDirectory(files, home / "cut");
    // An empty failure does not mean a whole packet: ok() is false here although the scan itself
    // did not fail and the listing is there to use.
    EXPECT_FALSE(cut.ok());
    EXPECT_TRUE(cut.scan.failure.empty()) << cut.scan.failure;
    EXPECT_TRUE(cut.scan.result.cutShort);
    EXPECT_EQ(cut.scan.result.skippedBlocks, 1);
    EXPECT_EQ(cut.listing->index.size(), 2) << "what lies whole is listed";

    home.write("nomsg/CONTROL.DAT", controlFile());
    const packet::PacketContents noMessages = packet::readPacketDirectory(files, home / "nomsg");
    // The control file's data is kept when the messages are missing; only ok() turns false.
    EXPECT_TRUE(noMessages.control.data);
    EXPECT_TRUE(noMessages.messageFile.empty());
    EXPECT_FALSE(noMessages.ok());
    std::string why;
    EXPECT_FALSE(packet::checkUnpacked(files, home / "nomsg", why));
    EXPECT_EQ(why, "it holds no MESSAGES.DAT");
}

TEST(Intake, TwoPacketsAreReadSideBySideOnThreadsOfTheirOwn) {
    TempHome home;
    std::vector<Msg> many;
    for (int i = 0; i < 300; ++i) {
        Msg m;
        m.subject = "Subject " + std::to_string(i);
        m.conference = i % 2;
        many.push_back(m);
    }
    writePacket(home, "one", many);
    writePacket(home, "two", threeMessages());
    platform::DiskFiles files;
    // Both packets are first read one after the other on this thread, as the measure for the
    // readings on threads.
    const std::string expectOne = listed(packet::readPacketDirectory(files, home / "one"));
    const std::string expectTwo = listed(packet::readPacketDirectory(files, home / "two"));
    std::string gotOne, gotTwo;
    // Each thread has its own DiskFiles and writes only its own string; home is shared but not
    // changed. The strings are compared only after both joins.
    std::thread first([&] {
        platform::DiskFiles own;
        for (int i = 0; i < 20; ++i) gotOne = listed(packet::readPacketDirectory(own, home / "one"));
    });
    std::thread second([&] {
        platform::DiskFiles own;
        for (int i = 0; i < 20; ++i) gotTwo = listed(packet::readPacketDirectory(own, home / "two"));
    });
    first.join();
    second.join();
    EXPECT_EQ(gotOne, expectOne);
    EXPECT_EQ(gotTwo, expectTwo);
    // Were the two texts equal, the checks above could not tell if one thread had got the other's
    // packet.
    EXPECT_NE(expectOne, expectTwo);
}

TEST(Intake, APacketFileIsUnpackedAndCheckedWithoutAQuestion) {
    TempHome home;
    platform::DiskFiles files;
    platform::test::RecordingLauncher launcher;
    // The unarchiver's stand-in writes the packet's files into the directory it is given.
    launcher.program = [&](const std::vector<std::string>& argv) {
        home.write(platform::fileName(argv.at(2)) + "/CONTROL.DAT", controlFile());
        home.write(platform::fileName(argv.at(2)) + "/MESSAGES.DAT", messageFile({Msg{}, Msg{}}));
    };
    std::string why;
    ASSERT_TRUE(packet::unpackPacketFile(files, launcher, "PKUNZIP", home / "IN.QWK", home / "unpacked", why))
        << why;
    EXPECT_EQ(launcher.calls().at(0).argv,
              (std::vector<std::string>{"pkunzip", home / "IN.QWK", home / "unpacked"}));
    EXPECT_EQ(launcher.waited().size(), 1u) << "waited for, on this thread";
    EXPECT_EQ(packet::readPacketDirectory(files, home / "unpacked").listing->index.size(), 2);

    // The program still writes both files, so the exit status alone makes this unpacking fail.
    launcher.ending.status = 3;
    EXPECT_FALSE(packet::unpackPacketFile(files, launcher, "PKUNZIP", home / "IN.QWK", home / "failed", why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(home.exists("failed")) << "what it unpacked is removed";

    launcher.ending.status = 0;
    // Now the status is good but nothing is written. Both files are missing and why names
    // CONTROL.DAT, so that one is looked for before MESSAGES.DAT.
    launcher.program = [](const std::vector<std::string>&) {};
    EXPECT_FALSE(packet::unpackPacketFile(files, launcher, "PKUNZIP", home / "IN.QWK", home / "empty", why));
    EXPECT_EQ(why, "it holds no CONTROL.DAT");
    EXPECT_FALSE(home.exists("empty"));
}
