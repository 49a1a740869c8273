// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <regex>

#include "platform/DiskFiles.h"
#include "platform/test/RecordingCanvas.h"
#include "resources/Ids.h"
#include "resources/templates/Packet.h"
#include "resources/templates/Platform.h"
#include "tests/support/PacketHome.h"
#include "tools/ZipDirectory.h"

using platform::Dialog;
using platform::answer::kNo;
using platform::answer::kYes;
using platform::test::ScriptedUi;
using namespace testing_support;
namespace r = resources;

namespace {

// A home ready for packets, with its main window on the scripted backend.
struct IntakeHome {
    // The three directories stand before any test body runs, so a test can put a packet, a reply
    // packet or an inbox file in place and need only call start.
    IntakeHome() {
        unpackWithStandIn(h);
        readyForPackets(h);
        h.home.makeDir("QWK");
        h.home.makeDir("REP");
        h.home.makeDir("WORK");
    }
    // The control file goes into the archive as "control.dat", in small letters. The first test
    // finds that spelling again in WORK, so the unpacking has to keep a member's name as it was
    // packed. The default name gives the file the same stem as the board id the tests expect,
    // MYBOARD.
    void dropPacket(const std::string& name = "MYBOARD.QWK", const std::string& messages = sampleMessages()) {
        writePacket(h.home / ("QWK/" + name), sampleControl(), messages, "control.dat");
    }
    // Writes the inbox straight to disk, with no archive involved, so a test that uses this and no
    // packet expects no unpacker to be started.
    void unpackedInbox(const std::string& messages) { writeInbox(h.home, sampleControl(), messages); }
    std::vector<std::string> boxes() const { return h.ui.boxTexts(); }
    // Goes through the window again on each call. A test that restarts thus reads the lists of the
    // window now running, which a reference kept from before the restart might not give.
    packet::HeaderLists& lists() { return h.window().run().lists; }

    AppHarness h;
};

// GoogleTest builds a fresh fixture for each test, so no two tests share a home. Within one test
// the fixture is shared, which is why the tests that loop over cases build a home of their own
// inside the loop.
struct Intake : ::testing::Test, IntakeHome {};

// These texts are compared whole, line breaks included, so a change of wording in the program has
// to be made here as well.
const char* kBothQuestion =
    "Both the INBOX and the QWK dir\r\ncontain message files.\r\nMove INBOX messages to backup dir?";
const char* kMoveQwk = "Move QWK to backup dir?";
const char* kUnzipped = "When PKUnzip finishes click on OK";

}  // namespace

TEST_F(Intake, APacketDroppedInIsUnpackedScannedAndListed) {
    dropPacket();
    ASSERT_TRUE(h.start());
    // Asserted, not merely expected, because the next lines index the first call and would read
    // past the end of an empty list.
    ASSERT_EQ(h.launcher.calls().size(), 1u);
    EXPECT_EQ(h.launcher.calls()[0].argv,
              (std::vector<std::string>{"pkunzip", h.home / "QWK/MYBOARD.QWK", unpackDirectory(h)}))
        << "into a directory of its own beside the work directory";
    // The directory's name carries the process id. The program runs inside the test process here,
    // so getpid() gives the same number the program used.
    EXPECT_FALSE(h.home.exists(".WORK." + std::to_string(::getpid()) + ".tmp")) << "gone afterwards";
    EXPECT_TRUE(h.home.exists("WORK/control.dat"));
    EXPECT_TRUE(h.home.exists("WORK/MESSAGES.DAT"));
    EXPECT_FALSE(h.launcher.calls()[0].detached);
    EXPECT_EQ(h.launcher.waited().size(), 1u) << "after the OK, the unpacker's end is awaited";
    EXPECT_EQ(boxes(), std::vector<std::string>{kUnzipped});
    auto& w = h.window();
    EXPECT_EQ(w.run().info.boardId, "MYBOARD");
    // The outbox and reply names are the board id with an ending of their own: MYBOARD gives
    // MYBOARD.MSG and MYBOARD.REP.
    EXPECT_EQ(w.run().info.outboxName, "MYBOARD.MSG");
    EXPECT_EQ(w.run().info.replyName, "MYBOARD.REP");
    EXPECT_EQ(w.run().info.texts[packet::PacketInfo::kMessages], "3");
    EXPECT_EQ(lists().messages.count(), 3);
    // Offsets are bytes from the start of MESSAGES.DAT, kept as text. The file is made of 128-byte
    // blocks and the first message follows the opening block, at 128. With two blocks for a
    // message, the next ones begin at 128 + 256 = 384 and 384 + 256 = 640.
    EXPECT_EQ(lists().offsets.items(), (std::vector<std::string>{"128", "384", "640"}));
    EXPECT_EQ(lists().conferences.items(), (std::vector<std::string>{"Chat - 1", "Main - 0"}));
    // Runs parallel to the conference list, which is in order of its text and not of its numbers:
    // "Chat - 1" comes first, so its first message at 384 does too, then Main's at 128.
    EXPECT_EQ(lists().firstMessages.items(), (std::vector<std::string>{"384", "128"}));
    EXPECT_EQ(lists().personal.items(), (std::vector<std::string>{"128", "640"}));
    EXPECT_EQ(w.run().place.personalCount(), 2);
    // With personal mail present, the start-up opens on the personal view. The test of a packet
    // without any expects the opposite, and File, Open QWK does not switch to this view even when
    // such mail exists.
    EXPECT_TRUE(w.run().place.personalView());
    EXPECT_EQ(lists().sources.items(), (std::vector<std::string>{"INBOX", "OUTBOX", "MESSAGE BASE"}));
    EXPECT_EQ(lists().sources.selectedText(), "INBOX");
    EXPECT_TRUE(h.home.exists("QWK/MYBOARD.QWK")) << "the packet itself stays";
    EXPECT_TRUE(h.ui.unscripted().empty());
}

TEST_F(Intake, TheLoaderDrawsARedBarAndWaitsWithItsOkPressed) {
    unpackedInbox(sampleMessages());
    // The script runs while the loader's window is up, so the state checked here is the one the
    // user would see before pressing OK.
    h.ui.onDialog("PARUSE", [](Dialog& d) {
        EXPECT_EQ(d.caption(), "Quorvale: Loading the database...and creating lists...");
        EXPECT_TRUE(d.control(1).visible());
        EXPECT_TRUE(d.control(1).pressed());
        auto& canvas = ScriptedUi::canvasOf(d);
        // A failed ASSERT inside a lambda leaves the lambda alone, not the test. It guards the
        // call to back(), which needs at least one entry.
        ASSERT_FALSE(canvas.entries().empty());
        const auto& last = canvas.entries().back();
        EXPECT_EQ(last.op, platform::test::RecordingCanvas::Op::Fill);
        // The third number is the left edge plus the bar's width, 17 + 517 = 534, so the last fill
        // is expected to cover the bar's full length.
        EXPECT_EQ(last.rect, (platform::Rect{17, 22, 17 + 517, 88}));
        EXPECT_EQ(last.colour, (platform::Rgb{255, 0, 0}));
        d.clicked(1);
    });
    ASSERT_TRUE(h.start());
    // Proves that the script above ran. Had the loader not opened, its expectations would have
    // been skipped without a failure.
    EXPECT_TRUE(h.ui.allAnswersUsed());
}

TEST_F(Intake, BothPresentYesMovesTheInboxAsideAndOpensThePacket) {
    // The old inbox holds one message and the packet three, so the count at the end tells which of
    // the two was opened.
    unpackedInbox(messageFile({Msg{}}));
    dropPacket();
    h.ui.answer(kYes);
    ASSERT_TRUE(h.start());
    EXPECT_EQ(boxes(), (std::vector<std::string>{kBothQuestion, kUnzipped}));
    ASSERT_EQ(backupFolders(h).size(), 1u)
        << "the backups directory is made, with a folder of the inbox's own";
    // The name is the board id, then eight digits and six digits for the day and the time. No
    // number follows, because this is the first folder made in that second.
    EXPECT_TRUE(std::regex_match(backupFolders(h)[0], std::regex("MYBOARD-[0-9]{8}-[0-9]{6}")))
        << backupFolders(h)[0];
    // Compares the whole content, so a file that was moved but cut or altered on the way would
    // fail here.
    EXPECT_EQ(h.home.read(inOnlyBackup(h, "MESSAGES.DAT")), messageFile({Msg{}}));
    EXPECT_TRUE(h.home.exists(inOnlyBackup(h, "CONTROL.DAT")));
    EXPECT_EQ(lists().messages.count(), 3) << "the new packet is open";
}

TEST_F(Intake, InboxesMovedAsideInTurnEachKeepAFolderOfTheirOwn) {
    // Each day a new packet of the same board under the same name; each start is told to move the
    // inbox aside. Within the same second the folders' names take -2 and -3.
    const auto day = [](const std::string& subject) {
        // The subject makes the files differ in their bytes, so that reading one back tells which
        // day's inbox it was.
        Msg m;
        m.to = "JOHN DOE";
        m.subject = subject;
        return messageFile({m});
    };
    unpackedInbox(day("First"));
    // Each round moves aside what the round before had opened: the second packet displaces First,
    // the third displaces Second and the fourth displaces Third. That leaves three backup folders,
    // with Fourth still in WORK.
    for (const char* subject : {"Second", "Third", "Fourth"}) {
        h.home.write("QWK/MYBOARD.QWK", "");
        dropPacket("MYBOARD.QWK", day(subject));
        h.ui.forget();
        h.ui.answer(kYes);
        // The first round starts the program. The later ones restart it in the same home, where
        // the inbox and the packet of the round before are both still present, which brings up the
        // question again.
        if (std::string(subject) == "Second") {
            ASSERT_TRUE(h.start());
        } else {
            h.restart();
        }
        EXPECT_EQ(h.home.read("WORK/MESSAGES.DAT"), day(subject));
    }
    const std::vector<std::string> folders = backupFolders(h);
    ASSERT_EQ(folders.size(), 3u);
    // Reads from disk at each call. Calling it before and after File, Open QWK therefore shows
    // whether that command touched any of the backed-up files.
    const auto contents = [&] {
        std::vector<std::string> out;
        for (const std::string& f : folders) out.push_back(h.home.read("BACKUPS/" + f + "/MESSAGES.DAT"));
        return out;
    };
    const std::vector<std::string> before = contents();
    // A sorted copy is compared with the sorted days, because which folder holds which day is not
    // part of the check. The unsorted list stays in folder order for the last comparison.
    std::vector<std::string> kept = before;
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> days{day("First"), day("Second"), day("Third")};
    std::sort(days.begin(), days.end());
    EXPECT_EQ(kept, days) << "all three inboxes are whole";
    // File, Open QWK takes the inbox's place and leaves the backups as they are.
    writePacket(h.home / "QWK/OTHER.QWK", sampleControl(), day("Fifth"), "control.dat");
    // The script has to be in place before the command below is sent, since the dialog opens while
    // the command is being handled.
    h.ui.onDialog("FILEOPEN", [&](Dialog& d) {
        d.edited(r::kFileName, h.home / "QWK/OTHER.QWK");
        d.clicked(1);
    });
    h.host->command(r::cmd::kOpenQwk);
    EXPECT_EQ(h.home.read("WORK/MESSAGES.DAT"), day("Fifth"));
    EXPECT_EQ(backupFolders(h), folders);
    EXPECT_EQ(contents(), before);
}

TEST_F(Intake, TheWorkCopyMovesInUnsyncedAndTheOldInboxToTheBackupsSynced) {
    unpackedInbox(messageFile({Msg{}}));
    dropPacket();
    h.ui.answer(kYes);
    ASSERT_TRUE(h.start());
    // The packet can always be unpacked again; the old inbox, once its packet is gone, cannot.
    std::vector<std::string> toBackups;
    // The slashes on both sides limit the match to the work directory itself: a path below
    // ".WORK.<pid>.tmp" does not contain "/WORK/". The backup files are gathered by bare name,
    // because their folder's name holds the time.
    for (const std::string& path : h.files.syncedNames()) {
        EXPECT_EQ(path.find("/WORK/"), std::string::npos) << path;
        if (path.find("/BACKUPS/") != std::string::npos) toBackups.push_back(platform::fileName(path));
    }
    // Sorted so that the order in which the two files were synced does not matter.
    std::sort(toBackups.begin(), toBackups.end());
    EXPECT_EQ(toBackups, (std::vector<std::string>{"CONTROL.DAT", "MESSAGES.DAT"}));
}

TEST_F(Intake, BothPresentNoThenNoOpensTheOldInboxAndAsksAgainNextTime) {
    unpackedInbox(messageFile({Msg{}}));
    dropPacket();
    // The two answers are used in order: the first No declines moving the inbox, which brings the
    // second question, and the second No declines moving the packet. With both left in place, the
    // old inbox wins and no unpacker is started.
    h.ui.answer(kNo);
    h.ui.answer(kNo);
    ASSERT_TRUE(h.start());
    EXPECT_EQ(boxes(), (std::vector<std::string>{
                           kBothQuestion, kMoveQwk,
                           "You have NO personal mail today!!\r\nStart whine/pout sequence?!!"}));
    // One message is the old inbox; the packet left in QWK would have given three.
    EXPECT_EQ(lists().messages.count(), 1);
    EXPECT_TRUE(h.launcher.calls().empty());
    EXPECT_TRUE(h.home.exists("QWK/MYBOARD.QWK"));
    h.ui.forget();
    h.ui.answer(kNo);
    h.ui.answer(kNo);
    // Nothing was moved, so the next start finds the same two sources and has to ask both
    // questions again. A refusal is not remembered.
    h.restart();
    EXPECT_EQ(boxes().at(0), kBothQuestion);
    EXPECT_EQ(boxes().at(1), kMoveQwk);
}

TEST_F(Intake, BothPresentNoThenYesMovesThePacketAndOpensTheOldInbox) {
    unpackedInbox(messageFile({Msg{}}));
    dropPacket();
    h.ui.answer(kNo);
    // Yes to the second question moves the packet file itself, still packed. It leaves QWK, so the
    // next start will not find both again.
    h.ui.answer(kYes);
    ASSERT_TRUE(h.start());
    EXPECT_TRUE(h.home.exists(inOnlyBackup(h, "MYBOARD.QWK")));
    EXPECT_FALSE(h.home.exists("QWK/MYBOARD.QWK"));
    EXPECT_TRUE(h.launcher.calls().empty());
    EXPECT_EQ(lists().messages.count(), 1);
}

TEST_F(Intake, OfTwoPacketsOnlyTheFirstInNameOrderIsUnpacked) {
    // The packets are written in the reverse of their name order and hold one and three messages.
    // A choice by order of creation would thus show up in both the command line and the message
    // count.
    dropPacket("BBB.QWK", messageFile({Msg{}}));
    dropPacket("AAA.QWK");
    h.ui.onDialog("PACKETS", ScriptedUi::press(1));  // Return: the one offered
    ASSERT_TRUE(h.start());
    ASSERT_EQ(h.launcher.calls().size(), 1u);
    // The command is the program, then the archive, then the directory to unpack into, so index 1
    // names the packet.
    EXPECT_EQ(h.launcher.calls()[0].argv[1], h.home / "QWK/AAA.QWK");
    EXPECT_TRUE(h.home.exists("QWK/BBB.QWK"));
    EXPECT_EQ(lists().messages.count(), 3);
}

TEST_F(Intake, ThePacketUnpackedAheadIsTheOneTheStartUpWaitsFor) {
    dropPacket("BBB.QWK", messageFile({Msg{}}));
    dropPacket("AAA.QWK");
    // The order matters: the unpack is started first, then handed to the window, and the window
    // takes it up when it starts. The result has to be checked before it is dereferenced, since it
    // is empty where nothing was started.
    auto ahead = app::unpackAhead(h.files, h.launcher);
    ASSERT_TRUE(ahead);
    ASSERT_EQ(h.launcher.calls().size(), 1u) << "started before the window is set up";
    EXPECT_EQ(h.launcher.calls()[0].argv,
              (std::vector<std::string>{"pkunzip", h.home / "QWK/AAA.QWK", unpackDirectory(h)}));
    // Started but not yet waited for: the waiting is left to the start-up, which does it after the
    // user's OK.
    EXPECT_TRUE(h.launcher.waited().empty());
    h.window().takeUnpackAhead(std::move(*ahead));
    h.ui.onDialog("PACKETS", ScriptedUi::press(1));
    ASSERT_TRUE(h.start());
    EXPECT_EQ(h.launcher.calls().size(), 1u) << "not started a second time";
    EXPECT_TRUE(h.launcher.stopped().empty());
    // The list holds the number of the first launch. Together with the single call above, it shows
    // that the start-up waited for the very process started ahead.
    EXPECT_EQ(h.launcher.waited(), std::vector<int>{1});
    EXPECT_EQ(boxes(), std::vector<std::string>{kUnzipped}) << "the user is told as ever";
    EXPECT_EQ(lists().messages.count(), 3);
    EXPECT_FALSE(h.home.exists(".WORK." + std::to_string(::getpid()) + ".tmp"));
}

namespace {

// Three packets waiting, as a user of three boards keeps them: two of them with their board's
// name in a CONTROL.DAT the choice can read, one that is no archive at all. Their files are
// dated 22 December 2026, 09:30 local time.
void dropThreeBoards(IntakeHome& t) {
    // The reader must be set before the window starts, because the choice dialog is filled from
    // it. The error text goes into a local and is dropped: an archive that cannot be read is
    // simply listed by its file name.
    t.h.window().setMemberReader([](const std::string& archive, const std::string& member) {
        std::string ignored;
        return tools::readZipMember(archive, member, 1 << 20, ignored);
    });
    // Written out of name order, so the sorted list in the dialog cannot come from the order of
    // creation. This control file has a small-letter name; the next packet uses the default
    // spelling.
    writePacket(t.h.home / "QWK/CCC.QWK", controlFile("JOHN DOE", {{"0", "Main"}}, "Third Board"),
                messageFile({Msg{}}), "control.dat");
    writePacket(t.h.home / "QWK/AAA.QWK", controlFile("JOHN DOE", {{"0", "Main"}}, "First Board"),
                sampleMessages());
    // The five-digit size is there for the list's thousands mark: 12345 bytes must read "12,345
    // bytes".
    t.h.home.write("QWK/BBB.QWK", std::string(12345, 'x'));  // no archive at all
    // In std::tm the year counts from 1900 and the month from 0, so 11 is December. The -1 in
    // tm_isdst lets mktime work out whether daylight saving time applies, which keeps 09:30 the
    // local time in any zone.
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 22;
    local.tm_hour = 9;
    local.tm_min = 30;
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    // The first entry is the time of last access, the second that of last change. They are set
    // once the files are complete, since writing to a file would date it anew.
    const timespec times[2] = {{when, 0}, {when, 0}};
    for (const char* name : {"AAA.QWK", "BBB.QWK", "CCC.QWK"})
        ::utimensat(AT_FDCWD, (t.h.home / ("QWK/" + std::string(name))).c_str(), times, 0);
}

}  // namespace

// With several packets waiting the start-up asks which to read, offering the first in name order,
// so that Return unpacks the one it unpacks when it waits alone; the others stay for later.
TEST_F(Intake, OfSeveralPacketsWaitingTheUserChoosesOneAndReturnTakesTheFirst) {
    struct Case {
        const char* name;
        // The script that answers the dialog in this case. It is called from a wrapper that first
        // records what the dialog offers.
        ScriptedUi::Script answer;
        const char* unpacked;  // null: none
    };
    const Case cases[] = {
        {"Return", ScriptedUi::press(1), "AAA.QWK"},
        {"another, with OK",
         [](Dialog& d) {
             // Rows count from 0 in name order: AAA is 0, BBB is 1 and CCC is 2.
             d.selected(r::kPacketsList, 2);
             d.clicked(1);
         },
         "CCC.QWK"},
        {"another, with a double click",
         [](Dialog& d) {
             d.selected(r::kPacketsList, 2);
             d.doubleClicked(r::kPacketsList);
         },
         "CCC.QWK"},
        {"Cancel", ScriptedUi::press(2), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own home, because opening a packet fills WORK and the next start
        // would then find an inbox there.
        IntakeHome t;
        dropThreeBoards(t);
        std::vector<std::string> lines;
        // Starts at -1, which no selected row can be, so a dialog that never opened cannot pass
        // for one that offered row 0.
        int offered = -1;
        t.h.ui.onDialog("PACKETS", [&](Dialog& d) {
            EXPECT_EQ(d.caption(), "Packets Waiting");
            lines = d.list(r::kPacketsList).items();
            offered = d.list(r::kPacketsList).selectedIndex();
            c.answer(d);
        });
        ASSERT_TRUE(t.h.start());
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(offered, 0);
        // The archive's size depends on how it was packed, so it is read from disk. The bound
        // below 1000 keeps the expected text right, as std::to_string puts in no thousands mark.
        const auto aaaSize = std::filesystem::file_size(t.h.home / "QWK/AAA.QWK");
        ASSERT_LT(aaaSize, 1000u);
        EXPECT_EQ(lines[0],
                  "First Board  (AAA.QWK, 2026-12-22 09:30, " + std::to_string(aaaSize) + " bytes)");
        EXPECT_EQ(lines[1], "BBB.QWK  (2026-12-22 09:30, 12,345 bytes)")
            << "no board to be read: the file's name";
        // rfind with position 0 finds the text at the very start or not at all, so this checks the
        // beginning of the line and leaves out the date and the size.
        EXPECT_EQ(lines[2].rfind("Third Board  (CCC.QWK, ", 0), 0u)
            << "a control.dat in small letters serves";
        if (c.unpacked) {
            ASSERT_EQ(t.h.launcher.calls().size(), 1u);
            EXPECT_EQ(t.h.launcher.calls()[0].argv[1], t.h.home / ("QWK/" + std::string(c.unpacked)));
            // AAA holds the three sample messages and CCC one, so the count confirms that the
            // packet named in the command is also the one opened.
            EXPECT_EQ(t.lists().messages.count(), std::string(c.unpacked) == "AAA.QWK" ? 3 : 1);
        } else {
            EXPECT_TRUE(t.h.launcher.calls().empty());
            EXPECT_EQ(t.lists().messages.count(), 0);
        }
        // Choosing, or cancelling, consumes no packet: each of the three files stays for a later
        // start.
        for (const char* name : {"AAA.QWK", "BBB.QWK", "CCC.QWK"})
            EXPECT_TRUE(t.h.home.exists("QWK/" + std::string(name)));
    }
}

// The unpack started ahead is of the packet offered first: Return takes it; another choice, or
// none, stops it and removes what it unpacked.
TEST_F(Intake, WithSeveralPacketsTheUnpackAheadServesReturnAndStopsForAnotherOrNone) {
    struct Case {
        const char* name;
        ScriptedUi::Script answer;
        // Counts the launches including the one made ahead. Return uses that one, so 1; another
        // choice adds its own, 1 + 1 = 2; Cancel adds none, so 1.
        std::size_t calls;
        bool stopped;
    };
    const Case cases[] = {
        {"Return", ScriptedUi::press(1), 1, false},
        {"another",
         [](Dialog& d) {
             d.selected(r::kPacketsList, 2);
             d.clicked(1);
         },
         2, true},
        {"Cancel", ScriptedUi::press(2), 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntakeHome t;
        dropThreeBoards(t);
        // Still at work while the user chooses, where it is to be stopped.
        if (c.stopped) t.h.launcher.runsFor = -1;
        auto ahead = app::unpackAhead(t.h.files, t.h.launcher);
        ASSERT_TRUE(ahead);
        EXPECT_EQ(ahead->command.at(1), t.h.home / "QWK/AAA.QWK");
        // Set back before the start, so that a second unpack, in the case that needs one, ends by
        // itself. The one already begun is not affected: it is still running when it comes to be
        // stopped.
        t.h.launcher.runsFor = 0;
        t.h.window().takeUnpackAhead(std::move(*ahead));
        t.h.ui.onDialog("PACKETS", c.answer);
        ASSERT_TRUE(t.h.start());
        EXPECT_EQ(t.h.launcher.calls().size(), c.calls);
        // The 1 is the number of the launch made ahead. In the case with two launches the second
        // must not be stopped, so the list still holds one entry.
        EXPECT_EQ(t.h.launcher.stopped(), c.stopped ? std::vector<int>{1} : std::vector<int>{});
        EXPECT_FALSE(t.h.home.exists(".WORK." + std::to_string(::getpid()) + ".tmp"));
    }
}

TEST_F(Intake, NothingIsUnpackedAheadWhereTheStartUpWouldAskOrHasNoPacket) {
    struct Case {
        const char* name;
        bool inbox;
        bool packet;
    };
    // The remaining combination, a packet without an inbox, is the one that does start an unpack;
    // the tests above cover it. With both present, the user may still answer that the packet is to
    // be moved away unread, so nothing is begun before the question.
    for (const Case c : {Case{"neither", false, false}, Case{"the inbox alone", true, false},
                         Case{"both, which the start-up asks about", true, true}}) {
        IntakeHome t;
        if (c.inbox) t.unpackedInbox(messageFile({Msg{}}));
        if (c.packet) t.dropPacket();
        EXPECT_FALSE(app::unpackAhead(t.h.files, t.h.launcher)) << c.name;
        EXPECT_TRUE(t.h.launcher.calls().empty()) << c.name;
        // Looks for the temporary directory as well, since one could have been made before the
        // decision not to unpack.
        EXPECT_FALSE(t.h.home.exists(".WORK." + std::to_string(::getpid()) + ".tmp")) << c.name;
    }
}

TEST_F(Intake, AnUnpackAheadOfAnotherPacketIsStoppedAndItsFilesRemoved) {
    dropPacket("AAA.QWK", messageFile({Msg{}}));
    // The given packet lies in the home and not in QWK, so the unpack ahead can find AAA.QWK
    // alone. Its three messages against AAA's one show which was opened.
    writePacket(h.home / "given.qwk", sampleControl(), sampleMessages(), "control.dat");
    h.launcher.runsFor = -1;  // still at work when the start-up decides
    auto ahead = app::unpackAhead(h.files, h.launcher);
    ASSERT_TRUE(ahead);
    h.launcher.runsFor = 0;
    h.window().takeUnpackAhead(std::move(*ahead));
    // A packet named on the command line is opened in place of the start-up's own choice.
    h.window().openRequested(h.home / "given.qwk");
    ASSERT_TRUE(h.start());
    ASSERT_EQ(h.launcher.calls().size(), 2u);
    EXPECT_EQ(h.launcher.calls()[1].argv[1], h.home / "given.qwk");
    // Stopping the first matters because both unpacks belong to the same process and the temporary
    // directory is named after the process id.
    EXPECT_EQ(h.launcher.stopped(), std::vector<int>{1}) << "the one ahead, before the other starts";
    EXPECT_EQ(lists().messages.count(), 3) << "the given packet is open, not the one ahead";
}

TEST_F(Intake, AnUnpackAheadIsStoppedWhenTheWindowEndsBeforeTakingIt) {
    dropPacket();
    h.launcher.runsFor = -1;
    auto ahead = app::unpackAhead(h.files, h.launcher);
    ASSERT_TRUE(ahead);
    h.window().takeUnpackAhead(std::move(*ahead));
    // The directory exists from the moment the unpack starts, before the window has started, so
    // whoever ends the unpack has something to remove.
    EXPECT_TRUE(h.home.exists(".WORK." + std::to_string(::getpid()) + ".tmp"));
    // The restarted program finds the packet and unpacks it itself. That second run has to end
    // normally, or the restart would be left waiting for it.
    h.launcher.runsFor = 0;
    h.restart();
    ASSERT_FALSE(h.launcher.stopped().empty());
    // Looks at the first stop and not at the whole list, because the claim is about the process
    // started ahead and not about what the restart does.
    EXPECT_EQ(h.launcher.stopped().front(), 1) << "when the window it was given to went";
}

TEST_F(Intake, NoPacketAndCancelLeavesTheThreeHintLinesHidden) {
    h.ui.onDialog("FILEOPEN", [&](Dialog& d) {
        EXPECT_EQ(d.control(r::kFileName).text(), "*.?W?");
        // With no packet in QWK, the dialog starts in the home. When one is there, File, Open QWK
        // starts in QWK, as a later test checks.
        EXPECT_EQ(d.control(r::kFileDirText).text(), h.home.path()) << "the current directory is the home";
        d.clicked(2);
    });
    ASSERT_TRUE(h.start());
    EXPECT_EQ(boxes(),
              std::vector<std::string>{
                  "No QWK packets found.\r\nNo INBOX messages found.\r\nPlease locate a QWK packet!"});
    EXPECT_FALSE(h.host->edit().visible());
    // The text is filled in although the control is hidden, so the two are checked apart.
    EXPECT_EQ(h.host->edit().text(),
              "No .QWK mail packet was loaded.\r\nPlease use File|Open to load the\r\npacket called "
              "'TUTORIAL.QWK'.\r\n");
    EXPECT_FALSE(h.window().run().place.personalView());
    EXPECT_TRUE(h.ui.allAnswersUsed());
}

TEST_F(Intake, NoPacketButOneChosenInTheFileDialogIsUnpackedAndOpened) {
    writePacket(h.home / "elsewhere.qwk", sampleControl(), sampleMessages());
    h.ui.onDialog("FILEOPEN", [](Dialog& d) {
        // A bare name is typed, while the command below carries the full path: the name is
        // resolved against the directory the dialog shows, which here is the home.
        d.edited(r::kFileName, "elsewhere.qwk");
        d.clicked(1);
    });
    ASSERT_TRUE(h.start());
    ASSERT_EQ(h.launcher.calls().size(), 1u);
    EXPECT_EQ(h.launcher.calls()[0].argv[1], h.home / "elsewhere.qwk");
    EXPECT_EQ(lists().messages.count(), 3);
}

TEST_F(Intake, OldReplyPacketAndOutboxAreOfferedForTheBackups) {
    unpackedInbox(sampleMessages());
    h.home.write("REP/MYBOARD.REP", "rep");
    h.home.write("WORK/MYBOARD.MSG", std::string(128, ' '));
    h.home.write("WORK/OTHER.MSG", std::string(128, ' '));
    // One Yes for each question, in the order of the boxes below: the reply packet first, then the
    // outbox.
    h.ui.answer(kYes);
    h.ui.answer(kYes);
    ASSERT_TRUE(h.start());
    EXPECT_EQ(boxes(),
              (std::vector<std::string>{"The REP dir contains a reply packet.\r\nMove it to the backup dir?",
                                        "The OUTBOX contains messages.\r\nMove them to the backup dir?"}));
    const std::vector<std::string> folders = backupFolders(h);
    ASSERT_EQ(folders.size(), 2u) << "a folder for each move";
    EXPECT_TRUE(std::regex_match(folders[0], std::regex("MYBOARD-[0-9]{8}-[0-9]{6}"))) << folders[0];
    // The number is optional because the clock may pass into the next second between the two
    // moves. Within one second the second folder gets -2; otherwise its time differs already. The
    // name without a number sorts first, so the first folder is matched without one.
    EXPECT_TRUE(std::regex_match(folders[1], std::regex("MYBOARD-[0-9]{8}-[0-9]{6}(-2)?"))) << folders[1];
    // Looks in both folders, since the check is that each file was kept, not which folder received
    // it.
    const auto holds = [&](const std::string& name) {
        return h.home.exists("BACKUPS/" + folders[0] + "/" + name) ||
               h.home.exists("BACKUPS/" + folders[1] + "/" + name);
    };
    EXPECT_TRUE(holds("MYBOARD.REP"));
    EXPECT_TRUE(holds("MYBOARD.MSG"));
    EXPECT_TRUE(h.home.exists("WORK/OTHER.MSG")) << "only the current board's outbox moves";
}

TEST_F(Intake, AMoveThatFailsKeepsTheFileAndSaysSo) {
    unpackedInbox(sampleMessages());
    h.home.write("REP/MYBOARD.REP", "rep");
    // A plain file under the directory's name makes it impossible to create the directory, so the
    // move fails without any need to change permissions.
    h.home.write("BACKUPS", "a file stands where the directory should be");
    h.ui.answer(kYes);
    ASSERT_TRUE(h.start());
    EXPECT_TRUE(h.home.exists("REP/MYBOARD.REP"));
    // The first box is the question and the second the notice of failure. The size is asserted
    // because the second is indexed next.
    ASSERT_EQ(h.ui.boxes().size(), 2u);
    EXPECT_NE(h.ui.boxes()[1].text.find("It stays where it is."), std::string::npos);
}

TEST_F(Intake, APacketWithoutPersonalMailSaysSoAndShowsAllMail) {
    Msg m;
    m.to = "SOMEBODY";
    unpackedInbox(messageFile({m}));
    ASSERT_TRUE(h.start());
    EXPECT_EQ(boxes(),
              std::vector<std::string>{"You have NO personal mail today!!\r\nStart whine/pout sequence?!!"});
    EXPECT_FALSE(h.window().run().place.personalView());
}

TEST_F(Intake, AMessageFileCutShortIsListedAsFarAsItIsWholeAndToldOnce) {
    std::string file = sampleMessages();
    // Cutting 100 bytes takes away less than one 128-byte block, so the damage stays within the
    // last message. The two before it are whole and remain listed.
    file.resize(file.size() - 100);
    unpackedInbox(file);
    ASSERT_TRUE(h.start());
    EXPECT_EQ(lists().messages.count(), 2);
    int told = 0;
    // The comparison yields 0 or 1, so the sum counts the boxes with this text. Exactly one is
    // expected: none would hide the loss, and two would repeat it.
    for (const std::string& b : boxes()) told += b.find("it is cut short") != std::string::npos;
    EXPECT_EQ(told, 1);
}

// Blocks stepped over for want of a block count are told in the notice of a file cut short,
// or in one of their own.
TEST(IntakeNotice, BlocksWithoutABlockCountAreToldWithHowMany) {
    // Two messages of two blocks each, at 128 and 384.
    const std::string whole = messageFile({Msg{}, Msg{}});
    // The first message runs from 128 up to 384, so a block put in at 384 lies exactly between the
    // two messages. The second one moves from 384 to 512.
    std::string one = whole;
    one.insert(384, std::string(128, 'x'));
    // The 100 bytes make the file end off a block boundary: 768 + 100 = 868. They count as the cut
    // end and not as a skipped block, so the notice still speaks of 1 block.
    const std::string cut = one + std::string(100, 'x');
    // The first message's header says "0": it and its body block are stepped over, and a block
    // between the two messages.
    std::string three = one;
    // With no usable count, the reader cannot tell how long the message is and goes on block by
    // block: 128, 256 and the block put in at 384 are skipped, which makes 3. The second message
    // at 512 is read as usual.
    testing_support::setBlockField(three, 128, "0");
    const struct {
        std::string file;
        const char* says;
    } cases[] = {
        {one,
         "\r\nholds 1 block without a block count, which was skipped.\r\nThe other messages are listed."},
        {three,
         "\r\nholds 3 blocks without a block count, which were skipped.\r\nThe other messages are listed."},
        {cut,
         "\r\nends inside a message: it is cut short.\r\nIt holds 1 block without a block count, which was "
         "skipped.\r\nThe messages before that point are listed."},
    };
    for (const auto& c : cases) {
        AppHarness fresh;
        readyForPackets(fresh);
        writeInbox(fresh.home, sampleControl(), c.file);
        ASSERT_TRUE(fresh.start());
        std::vector<std::string> told;
        for (const std::string& b : fresh.ui.boxTexts()) {
            // Other boxes, such as the one about personal mail, may appear in the same start. They
            // are left out by their opening words, so the exact comparison covers this notice and
            // how often it is shown.
            if (b.starts_with("The message file")) told.push_back(b);
        }
        EXPECT_EQ(told, std::vector<std::string>{"The message file\r\n" + (fresh.home / "WORK/MESSAGES.DAT") +
                                                 c.says});
    }
}

TEST(IntakeNotice, ATrailingPieceShorterThanABlockGetsTheSameNotice) {
    // The shortest possible piece, one in the middle and the longest that is still less than a
    // block of 128 bytes.
    for (const std::size_t tail : {1u, 50u, 127u}) {
        SCOPED_TRACE(tail);
        AppHarness fresh;
        readyForPackets(fresh);
        writeInbox(fresh.home, sampleControl(), sampleMessages() + std::string(tail, 'x'));
        ASSERT_TRUE(fresh.start());
        EXPECT_EQ(fresh.window().run().lists.messages.count(), 3) << "every whole message is listed";
        int told = 0;
        for (const std::string& b : fresh.ui.boxTexts())
            told += b.find("it is cut short") != std::string::npos;
        EXPECT_EQ(told, 1);
    }
}

TEST_F(Intake, FileOpenQwkUnpacksTheChosenPacketIntoTheAllView) {
    unpackedInbox(messageFile({Msg{}}));
    // The packet is dropped in after this start. Had it been there before, the start-up would have
    // asked about the inbox and the packet together.
    ASSERT_TRUE(h.start());
    dropPacket("NEW.QWK");
    h.ui.onDialog("FILEOPEN", [&](Dialog& d) {
        EXPECT_EQ(d.control(r::kFileDirText).text(), h.home / "QWK");
        EXPECT_EQ(d.list(r::kFileList).items(), std::vector<std::string>{"NEW.QWK"});
        d.selected(r::kFileList, 0);
        d.clicked(1);
    });
    h.host->command(r::cmd::kOpenQwk);
    EXPECT_EQ(lists().messages.count(), 3);
    EXPECT_EQ(lists().personal.count(), 2) << "the personal list is filled";
    // The same packet opened at start-up shows the personal view, so the view depends on the way
    // in and not on the packet.
    EXPECT_FALSE(h.window().run().place.personalView()) << "but the lists were reset, so the all view shows";
    h.ui.onDialog("FILEOPEN", ScriptedUi::press(2));
    h.host->command(r::cmd::kOpenQwk);
    // The count is still 1 from the first opening, so the cancelled dialog started no unpacker.
    EXPECT_EQ(h.launcher.calls().size(), 1u) << "Cancel changes nothing";
}

TEST_F(Intake, FoldersJoinTheSourceListInOrderWithInboxSelected) {
    h.home.write("Work.db", packet::titleBlock("Work"));
    h.home.write("My_Mail_.db", packet::titleBlock("My Mail Folder"));
    // The title and the file name would sort to opposite ends here. "archive" comes first in the
    // list, so the folders are ordered by title. It also stands before INBOX, which a plain byte
    // comparison would reverse, since capitals come first there. MESSAGE BASE stays last, outside
    // that order.
    h.home.write("zzz.db", packet::titleBlock("archive"));
    unpackedInbox(sampleMessages());
    ASSERT_TRUE(h.start());
    EXPECT_EQ(lists().sources.items(), (std::vector<std::string>{"archive", "INBOX", "My Mail Folder",
                                                                 "OUTBOX", "Work", "MESSAGE BASE"}));
    EXPECT_EQ(lists().sources.selectedText(), "INBOX");
}

namespace {

// The files of a packet as a board (or a forger) packs them.
void writeArchive(const std::string& path, const std::vector<tools::Entry>& entries) {
    // Throws when the archive cannot be written, so that a broken setup ends the test at once and
    // does not pass for a packet the program refused.
    std::string error;
    if (!tools::writeZip(path, entries, error)) throw std::runtime_error(error);
}

// The callers compare the result with a list in a fixed order, so they depend on find returning
// names sorted without regard to case: "control.dat" is expected before "MESSAGES.DAT".
std::vector<std::string> namesIn(const std::string& dir) {
    return platform::DiskFiles().find(dir, "*");
}

}  // namespace

TEST_F(Intake, APacketReachesNoneOfTheUsersOwnFiles) {
    // An unsent outbox, and a packet that holds a forged one in another case, among others of ours.
    const std::string control = controlFile("JOHN DOE", {{"0", "Main"}}, "Test Board", "1234,QVTUTOR") +
                                "HELLO.TXT\r\nNEWS.TXT\r\nqv.tag\r\n";
    h.home.write("WORK/QVTUTOR.MSG", "the user's own unsent replies");
    // Of these 17 members ten may reach WORK: the control and message files, the index, the
    // headers, DOOR.ID, TOREADER.EXT, the bulletin, and the welcome, news and goodbye files. The
    // control file also names qv.tag, but being named there does not let a member in.
    writeArchive(h.home / "QWK/QVTUTOR.QWK", {{"CONTROL.DAT", control},
                                              {"MESSAGES.DAT", sampleMessages()},
                                              {"qvtutor.msg", "a forged outbox"},
                                              {"QVTUTOR.REP", "a forged reply packet"},
                                              {"qv.tag", "a forged tagline"},
                                              {".qv.tag.1.tmp", "hidden"},
                                              {"folder.db", "a folder"},
                                              {"sub/CONTROL.DAT", "deeper"},
                                              {"000.NDX", "index"},
                                              {"HEADERS.DAT", "headers"},
                                              {"DOOR.ID", "door"},
                                              {"TOREADER.EXT", "ext"},
                                              {"BLT-0.1", "bulletin"},
                                              {"HELLO.TXT", "welcome"},
                                              {"NEWS.TXT", "news"},
                                              {"GOODBYE.ANS", "goodbye"},
                                              {"README.EXE", "anything else"}});
    // Declared outside the script because the directory is gone once the start is over; its mode
    // can be read only while the unpacker is at work.
    struct stat st {};
    // Unpacks the whole archive, unwanted members too. What is missing from WORK afterwards was
    // therefore held back by the program and not by the unpacker.
    h.launcher.program = [&](const std::vector<std::string>& argv) {
        ASSERT_EQ(::stat(argv[2].c_str(), &st), 0);
        std::string error;
        EXPECT_TRUE(tools::extractAll(argv[1], argv[2], error)) << error;
    };
    h.ui.answer(platform::answer::kOk);  // PKUnzip finished
    h.ui.answer(kNo);                    // the outbox stays
    ASSERT_TRUE(h.start());
    // The mask drops the bits for the file type and leaves the permissions. 0700 gives access to
    // the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "a private directory";
    // Eleven names: the ten admitted members and the user's own QVTUTOR.MSG.
    EXPECT_EQ(namesIn(h.home / "WORK"),
              (std::vector<std::string>{"000.NDX", "BLT-0.1", "CONTROL.DAT", "DOOR.ID", "GOODBYE.ANS",
                                        "HEADERS.DAT", "HELLO.TXT", "MESSAGES.DAT", "NEWS.TXT", "QVTUTOR.MSG",
                                        "TOREADER.EXT"}));
    EXPECT_EQ(h.home.read("WORK/QVTUTOR.MSG"), "the user's own unsent replies");
    EXPECT_TRUE(namesIn(h.home / "REP").empty());
    // The program may have a qv.tag of its own in the home, so its presence is no failure; its
    // content must not be the packet's. The file is read only if it exists.
    EXPECT_FALSE(h.home.exists("qv.tag") && h.home.read("qv.tag") == "a forged tagline");
    EXPECT_FALSE(h.home.exists(".WORK." + std::to_string(::getpid()) + ".tmp"));
    EXPECT_EQ(lists().messages.count(), 3);
}

TEST_F(Intake, ANewPacketReplacesEveryFileOfTheOldOneTogether) {
    // The extra line names OLDHELLO in the old control file. That is how the program can know that
    // a file with such a plain name belongs to the old packet and has to go with it.
    writeInbox(h.home, sampleControl() + "OLDHELLO\r\n", messageFile({Msg{}}));
    h.home.write("WORK/HEADERS.DAT", "old headers");
    h.home.write("WORK/BLT-0.1", "old bulletin");
    h.home.write("WORK/OLDHELLO", "old welcome");
    h.home.write("WORK/MYBOARD.MSG", std::string(128, ' '));
    h.ui.answer(platform::answer::kOk);  // no personal mail
    h.ui.answer(kNo);                    // the outbox stays
    ASSERT_TRUE(h.start());
    writeArchive(h.home / "QWK/NEW.QWK",
                 {{"control.dat", sampleControl()}, {"MESSAGES.DAT", sampleMessages()}});
    h.ui.onDialog("FILEOPEN", [&](Dialog& d) {
        d.edited(r::kFileName, h.home / "QWK/NEW.QWK");
        d.clicked(1);
    });
    h.host->command(r::cmd::kOpenQwk);
    // The old packet's files are gone, CONTROL.DAT in capitals among them. Where names differ by
    // case it would otherwise stand beside the new control.dat. MYBOARD.MSG is the user's outbox
    // and survives the exchange.
    EXPECT_EQ(namesIn(h.home / "WORK"),
              (std::vector<std::string>{"control.dat", "MESSAGES.DAT", "MYBOARD.MSG"}))
        << "nothing of the old packet is read with the new one";
    EXPECT_FALSE(h.home.exists("BACKUPS"))
        << "File, Open QWK replaces the old inbox; it asks nothing about backups";
    // Compares the beginning of each name, so a leftover directory is found whatever follows
    // ".WORK" in it.
    for (const std::string& dir : platform::DiskFiles().subdirectories(h.home.path()))
        EXPECT_NE(dir.rfind(".WORK", 0), 0u) << dir << ": nothing of it is left beside the work directory";
    EXPECT_EQ(lists().messages.count(), 3);
}

TEST_F(Intake, APacketThatCannotBeUnpackedLeavesTheOldInboxAndSaysWhy) {
    std::string badControl = sampleControl();
    // The text found is "\r\n10\r\n1\r\n". Six characters on, past "\r\n", "10" and "\r\n", stands
    // the single "1", which becomes "x". The length does not change, so the lines after it stay
    // where they were.
    badControl.replace(badControl.find("\r\n10\r\n1\r\n") + 6, 1, "x");
    struct Case {
        const char* what;
        // Runs after the home has started on its old inbox, so the bad packet is met through File,
        // Open QWK and not by the start-up.
        std::function<void(AppHarness&)> arrange;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"not an archive", [](AppHarness& a) { a.home.write("QWK/NEW.QWK", "garbage, not an archive"); },
         "NEW.QWK: Unrecognized archive format"},
        {"no MESSAGES.DAT",
         [](AppHarness& a) {
             writeArchive(a.home / "QWK/NEW.QWK", {{"CONTROL.DAT", sampleControl()}});
         },
         "it holds no MESSAGES.DAT"},
        {"no CONTROL.DAT",
         [](AppHarness& a) {
             writeArchive(a.home / "QWK/NEW.QWK", {{"MESSAGES.DAT", sampleMessages()}});
         },
         "it holds no CONTROL.DAT"},
        {"a CONTROL.DAT that cannot be read",
         [&](AppHarness& a) {
             writeArchive(a.home / "QWK/NEW.QWK",
                          {{"CONTROL.DAT", badControl}, {"MESSAGES.DAT", sampleMessages()}});
         },
         "its CONTROL.DAT cannot be read: "},
        {"an archiver that fails without a word",
         [](AppHarness& a) {
             writeArchive(a.home / "QWK/NEW.QWK", {{"CONTROL.DAT", sampleControl()}, {"MESSAGES.DAT", "x"}});
             // Both files are unpacked here and the status is still 9. The status alone must make
             // the packet fail, even though the expected files are there.
             a.launcher.program = [&a](const std::vector<std::string>& argv) {
                 std::string error;
                 tools::extractAll(argv[1], argv[2], error);
                 a.launcher.ending = {platform::Launcher::Ended::How::Exited, 9, ""};
             };
         },
         "pkunzip ended with status 9"},
        {"an archiver that crashes",
         [](AppHarness& a) {
             writeArchive(a.home / "QWK/NEW.QWK", {{"CONTROL.DAT", sampleControl()}, {"MESSAGES.DAT", "x"}});
             a.launcher.program = [&a](const std::vector<std::string>&) {
                 a.launcher.ending = {platform::Launcher::Ended::How::Crashed, 0, ""};
             };
         },
         "pkunzip crashed"},
        {"no archiver",
         [](AppHarness& a) {
             writeArchive(a.home / "QWK/NEW.QWK", {{"CONTROL.DAT", sampleControl()}, {"MESSAGES.DAT", "x"}});
             a.launcher.result = 2;
         },
         "the unarchiver pkunzip could not be started"},
    };
    for (const Case& c : cases) {
        AppHarness a;
        unpackWithStandIn(a);
        readyForPackets(a);
        writeInbox(a.home, sampleControl(), messageFile({Msg{}, Msg{}}));
        a.home.write("WORK/BLT-0.1", "old bulletin");
        // The start has to succeed first: the case is about an inbox already open that a failed
        // unpack must leave as it was.
        ASSERT_TRUE(a.start()) << c.what;
        c.arrange(a);
        a.ui.forget();
        a.ui.onDialog("FILEOPEN", [&](Dialog& d) {
            d.edited(r::kFileName, a.home / "QWK/NEW.QWK");
            d.clicked(1);
        });
        a.host->command(r::cmd::kOpenQwk);
        EXPECT_EQ(namesIn(a.home / "WORK"),
                  (std::vector<std::string>{"BLT-0.1", "CONTROL.DAT", "MESSAGES.DAT"}))
            << c.what;
        // The old inbox has two messages, a number none of the new packets has, so a mixture of
        // old and new would show.
        EXPECT_EQ(a.home.read("WORK/MESSAGES.DAT"), messageFile({Msg{}, Msg{}})) << c.what;
        EXPECT_EQ(a.home.read("WORK/CONTROL.DAT"), sampleControl()) << c.what;
        EXPECT_FALSE(a.home.exists("BACKUPS")) << c.what;
        EXPECT_FALSE(a.home.exists(".WORK." + std::to_string(::getpid()) + ".tmp")) << c.what;
        const std::string prefix = "The packet " + (a.home / "QWK/NEW.QWK") + " could not be unpacked: ";
        ASSERT_FALSE(a.ui.boxes().empty()) << c.what;
        // The last box is taken, because the one about PKUnzip can come before it when the
        // unpacker was started.
        const std::string& said = a.ui.boxes().back().text;
        EXPECT_EQ(said.substr(0, prefix.size()), prefix) << c.what << ": " << said;
        // The reason is looked for anywhere in the text, since some cases give just its beginning
        // or a part of it.
        EXPECT_NE(said.find(c.says), std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(a.window().run().place.messageCount(), 2) << c.what << ": the old inbox is still read";
    }
}

TEST_F(Intake, YesToMovingTheInboxWaitsForTheUnpackAndKeepsTheInboxWhenItFails) {
    unpackedInbox(messageFile({Msg{}}));
    h.home.write("QWK/BAD.QWK", "not an archive");
    h.ui.answer(kYes);  // move the inbox to the backups
    ASSERT_TRUE(h.start());
    // The user has already said Yes, but the move waits until the packet is unpacked. Moving first
    // would leave the user with neither an inbox nor a packet after this failure.
    EXPECT_FALSE(h.home.exists("BACKUPS"));
    EXPECT_EQ(h.home.read("WORK/MESSAGES.DAT"), messageFile({Msg{}}));
    const auto texts = boxes();
    // At least three boxes: the question, the one about PKUnzip and the failure. More may follow
    // once the old inbox is opened.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[1], kUnzipped);
    EXPECT_NE(texts[2].find("could not be unpacked: "), std::string::npos) << texts[2];
    EXPECT_EQ(lists().messages.count(), 1) << "the old inbox is opened";
}

TEST_F(Intake, AnUnarchiverThatRunsOnCanBeStoppedAndTheInboxStays) {
    unpackedInbox(messageFile({Msg{}}));
    ASSERT_TRUE(h.start());
    dropPacket("NEW.QWK");
    h.launcher.runsFor = -1;  // it waits for an answer that never comes
    h.ui.stopWait(3);
    h.ui.onDialog("FILEOPEN", [&](Dialog& d) {
        d.edited(r::kFileName, h.home / "QWK/NEW.QWK");
        d.clicked(1);
    });
    h.ui.forget();
    h.host->command(r::cmd::kOpenQwk);
    ASSERT_EQ(h.launcher.stopped().size(), 1u);
    // The boxes come in this order: the usual one to be closed with OK, the one shown while the
    // unpacker still runs, and the notice that it was stopped.
    ASSERT_EQ(h.ui.boxes().size(), 3u);
    EXPECT_EQ(h.ui.boxes()[0].text, kUnzipped);
    EXPECT_TRUE(h.ui.boxes()[1].waiting);
    EXPECT_EQ(h.ui.boxes()[1].text, "PKUnzip is still unpacking\r\n" + (h.home / "QWK/NEW.QWK") +
                                        ".\r\nStop ends it; the inbox stays as it was.");
    EXPECT_NE(h.ui.boxes()[2].text.find("could not be unpacked: it was stopped"), std::string::npos);
    EXPECT_EQ(lists().messages.count(), 1);
    EXPECT_EQ(h.home.read("WORK/MESSAGES.DAT"), messageFile({Msg{}}));

    // One that takes its time is waited for, and the box closes by itself.
    h.launcher.runsFor = 5;
    // Clears the boxes of the first attempt, so the indexes below count from the second one. The
    // launcher keeps its record of stops, which is why that count is still expected to be 1 and
    // not 0.
    h.ui.forget();
    h.ui.onDialog("FILEOPEN", [&](Dialog& d) {
        d.edited(r::kFileName, h.home / "QWK/NEW.QWK");
        d.clicked(1);
    });
    h.host->command(r::cmd::kOpenQwk);
    EXPECT_EQ(h.launcher.stopped().size(), 1u);
    ASSERT_GE(h.ui.boxes().size(), 2u);
    EXPECT_TRUE(h.ui.boxes()[1].waiting);
    EXPECT_EQ(lists().messages.count(), 3);
}

TEST_F(Intake, AControlFileThatCannotBeReadIsToldAndItsPacketCanBeMovedAside) {
    std::string control = sampleControl();
    control.replace(control.find("\r\n10\r\n1\r\n") + 6, 1, "x");
    // Goes through the whole start twice in homes of their own, once for each answer, so that the
    // checks below can be written as one condition for both.
    for (const int answer : {kNo, kYes}) {
        AppHarness a;
        readyForPackets(a);
        writeInbox(a.home, control, sampleMessages());
        a.home.write("WORK/BLT-0.1", "bulletin");
        a.home.write("WORK/MYBOARD.MSG", std::string(128, ' '));
        a.ui.answer(answer);
        a.ui.answer(kNo);  // the outbox stays
        ASSERT_TRUE(a.start()) << "the program goes on";
        const auto texts = a.ui.boxTexts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0],
                  "The packet's " + (a.home / "WORK/CONTROL.DAT") + " cannot be read:\r\n" +
                      "Line 11 of CONTROL.DAT is \"x\", which is not a number of conferences." +
                      "\r\nMove the packet's files to the backup dir,\r\nso that the next start is clean?");
        EXPECT_EQ(a.window().run().place.messageCount(), 0);
        EXPECT_TRUE(a.home.exists("WORK/MYBOARD.MSG")) << "the outbox is the user's";
        // True for No and false for Yes: the packet's files stay in the first case and leave WORK
        // in the second. The bulletin goes with them, while the outbox above stays either way.
        EXPECT_EQ(a.home.exists("WORK/CONTROL.DAT"), answer == kNo);
        EXPECT_EQ(a.home.exists("WORK/BLT-0.1"), answer == kNo);
        // The path is tested for being empty first, because after No there is no backup folder to
        // name.
        EXPECT_EQ(!inOnlyBackup(a, "MESSAGES.DAT").empty() && a.home.exists(inOnlyBackup(a, "MESSAGES.DAT")),
                  answer == kYes);
        if (answer == kYes) {
            // The next start is clean: no inbox, so it asks for a packet.
            a.ui.forget();
            // Cancels the file dialog that the start-up is expected to open now that neither an
            // inbox nor a packet is left.
            a.ui.onDialog("FILEOPEN", ScriptedUi::press(2));
            a.ui.answer(kNo);
            a.restart();
            const auto again = a.ui.boxTexts();
            // Searched for in the whole list, because the outbox is still in WORK and a question
            // about it may come before this box.
            EXPECT_NE(
                std::find(again.begin(), again.end(),
                          "No QWK packets found.\r\nNo INBOX messages found.\r\nPlease locate a QWK packet!"),
                again.end());
        }
    }
}

TEST_F(Intake, AnInboxWithoutItsMessageFileSaysSo) {
    // Writes the control file without a message file. The start still succeeds, and the first box
    // names the directory and what is missing from it.
    h.home.write("WORK/CONTROL.DAT", sampleControl());
    ASSERT_TRUE(h.start());
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes()[0], "The inbox in " + (h.home / "WORK") +
                              "\r\nhas a CONTROL.DAT but no MESSAGES.DAT:\r\nit holds no messages.");
}
