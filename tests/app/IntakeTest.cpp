/*
 * Starts the program over prepared directories and checks which packet ends up open, which files
 * move to the backups and which boxes come up. A test lays out its files and queues its answers
 * before calling start, because the questions are asked during start itself. A packet in QWK goes
 * through the unpacker into WORK, and the lists are filled from there; files written straight into
 * WORK skip the unpacker. Message counts tell the two apart: the sample holds three messages, the
 * small file built from one Msg holds one.
 */
#include <gtest/gtest.h>

#include "platform/test/RecordingCanvas.h"
#include "resources/Ids.h"
#include "resources/templates/Platform.h"
#include "tests/support/PacketHome.h"

using platform::Dialog;
using platform::answer::kNo;
using platform::answer::kYes;
using platform::test::ScriptedUi;
using namespace testing_support;
namespace r = resources;

namespace {

struct Intake : ::testing::Test {
    Intake() {
        unpackWithStandIn(h);
        readyForPackets(h);
        h.home.makeDir("QWK");
        h.home.makeDir("REP");
        h.home.makeDir("WORK");
    }
    // Lays the packet in QWK under the given name. The board id does not follow that name, since
    // it comes from the control data inside.
    void dropPacket(const std::string& name = "MYBOARD.QWK", const std::string& messages = sampleMessages()) {
        writePacket(h.home / ("QWK/" + name), sampleControl(), messages, "control.dat");
    }
    // Leaves WORK as if a packet had been unpacked earlier, so a start with nothing in QWK has no
    // unpacker to launch.
    void unpackedInbox(const std::string& messages) {
        h.home.write("WORK/CONTROL.DAT", sampleControl());
        h.home.write("WORK/MESSAGES.DAT", messages);
    }
    std::vector<std::string> boxes() const { return h.ui.boxTexts(); }
    packet::HeaderLists& lists() { return h.window().run().lists; }

    AppHarness h;
};

// Compared as whole strings, line breaks included, so a change of wording in the program has to be
// made here too.
const char* kBothQuestion =
    "Both the INBOX and the QWK dir\r\ncontain message files.\r\nMove INBOX messages to backup dir?";
const char* kMoveQwk = "Move QWK to backup dir?";
const char* kUnzipped = "When PKUnzip finishes click on OK";

}  // namespace

TEST_F(Intake, APacketDroppedInIsUnpackedScannedAndListed) {
    dropPacket();
    ASSERT_TRUE(h.start());
    // Asserted rather than expected, because the next lines index the first call.
    ASSERT_EQ(h.launcher.calls().size(), 1u);
    EXPECT_EQ(h.launcher.calls()[0].argv,
              (std::vector<std::string>{"pkunzip", h.home / "QWK/MYBOARD.QWK", h.home / "WORK"}));
    // The unpacker has to stay attached, as its end is awaited before WORK is read.
    EXPECT_FALSE(h.launcher.calls()[0].detached);
    EXPECT_EQ(h.launcher.waited().size(), 1u) << "after the OK, the unpacker's end is awaited";
    EXPECT_EQ(boxes(), std::vector<std::string>{kUnzipped});
    auto& w = h.window();
    EXPECT_EQ(w.run().info.boardId, "MYBOARD");
    EXPECT_EQ(w.run().info.outboxName, "MYBOARD.MSG");
    EXPECT_EQ(w.run().info.replyName, "MYBOARD.REP");
    EXPECT_EQ(w.run().info.texts[packet::PacketInfo::kMessages], "3");
    EXPECT_EQ(lists().messages.count(), 3);
    // Byte offsets into MESSAGES.DAT. The first 128-byte block is no message, so the first one
    // starts at 128; the next two follow 256 bytes apart, at 384 and 640.
    EXPECT_EQ(lists().offsets.items(), (std::vector<std::string>{"128", "384", "640"}));
    EXPECT_EQ(lists().conferences.items(), (std::vector<std::string>{"Chat - 1", "Main - 0"}));
    // Runs parallel to the conference list, whose sorting puts Chat before Main: entry 0 is Chat's
    // first message at 384, entry 1 is Main's at 128. Sorting one list without the other would
    // send the user to the wrong conference.
    EXPECT_EQ(lists().firstMessages.items(), (std::vector<std::string>{"384", "128"}));
    // Holds offsets, as the list of all messages does, so a personal message is found by the same
    // key. The one at 384 is not addressed to the user.
    EXPECT_EQ(lists().personal.items(), (std::vector<std::string>{"128", "640"}));
    EXPECT_EQ(w.run().reader.personalCount(), 2);
    EXPECT_TRUE(w.run().reader.personalView());
    EXPECT_EQ(lists().sources.items(), (std::vector<std::string>{"INBOX", "OUTBOX"}));
    EXPECT_EQ(lists().sources.selectedText(), "INBOX");
    EXPECT_TRUE(h.home.exists("QWK/MYBOARD.QWK")) << "the packet itself stays";
    EXPECT_TRUE(h.ui.unscripted().empty());
}

TEST_F(Intake, TheLoaderDrawsARedBarAndWaitsWithItsOkPressed) {
    unpackedInbox(sampleMessages());
    // The handler runs while the dialog is up, so it sees the state after the loading is drawn and
    // before the OK closes it.
    h.ui.onDialog("PARUSE", [](Dialog& d) {
        EXPECT_EQ(d.caption(), "Quorvale: Loading the database...and creating lists...");
        EXPECT_TRUE(d.control(1).visible());
        EXPECT_TRUE(d.control(1).pressed());
        auto& canvas = static_cast<platform::test::RecordingCanvas&>(d.surface()->canvas());
        // Guards the call of back() below, which is undefined on an empty list. A failed ASSERT
        // leaves the handler alone, not the test.
        ASSERT_FALSE(canvas.entries().empty());
        const auto& last = canvas.entries().back();
        EXPECT_EQ(last.op, platform::test::RecordingCanvas::Op::Fill);
        // Edges, not sizes: left 17, top 22, right 534, bottom 88, which makes the finished bar
        // 517 wide and 66 high.
        EXPECT_EQ(last.rect, (platform::Rect{17, 22, 17 + 517, 88}));
        EXPECT_EQ(last.colour, (platform::Rgb{255, 0, 0}));
        d.clicked(1);
    });
    ASSERT_TRUE(h.start());
    EXPECT_TRUE(h.ui.allAnswersUsed());
}

// The old inbox holds one message and the packet three, so the count of 3 at the end shows that
// the packet replaced the inbox instead of joining it.
TEST_F(Intake, BothPresentYesMovesTheInboxAsideAndOpensThePacket) {
    unpackedInbox(messageFile({Msg{}}));
    dropPacket();
    h.ui.answer(kYes);
    ASSERT_TRUE(h.start());
    EXPECT_EQ(boxes(), (std::vector<std::string>{kBothQuestion, kUnzipped}));
    // The fixture makes QWK, REP and WORK but no BACKUPS, so the move has to create it. The
    // content is compared as well, since the unpacker then writes a new MESSAGES.DAT to the old
    // place.
    EXPECT_EQ(h.home.read("BACKUPS/MESSAGES.DAT"), messageFile({Msg{}})) << "the backups directory is made";
    EXPECT_TRUE(h.home.exists("BACKUPS/CONTROL.DAT"));
    EXPECT_EQ(lists().messages.count(), 3) << "the new packet is open";
}

// Two times No moves nothing, so both message files are still there at the next start and the same
// two questions return. The third box appears because the one message in the old inbox is not to
// the user.
TEST_F(Intake, BothPresentNoThenNoOpensTheOldInboxAndAsksAgainNextTime) {
    unpackedInbox(messageFile({Msg{}}));
    dropPacket();
    h.ui.answer(kNo);
    h.ui.answer(kNo);
    ASSERT_TRUE(h.start());
    EXPECT_EQ(boxes(), (std::vector<std::string>{
                           kBothQuestion, kMoveQwk,
                           "You have NO personal mail today!!\r\nStart whine/pout sequence?!!"}));
    EXPECT_EQ(lists().messages.count(), 1);
    EXPECT_TRUE(h.launcher.calls().empty());
    EXPECT_TRUE(h.home.exists("QWK/MYBOARD.QWK"));
    // Drops the boxes of the first start, so that index 0 and 1 below belong to the restart.
    h.ui.forget();
    h.ui.answer(kNo);
    h.ui.answer(kNo);
    h.restart();
    EXPECT_EQ(boxes().at(0), kBothQuestion);
    EXPECT_EQ(boxes().at(1), kMoveQwk);
}

// Here the packet gives way: it goes to the backups still packed, the unpacker is not launched and
// the old inbox with its one message opens.
TEST_F(Intake, BothPresentNoThenYesMovesThePacketAndOpensTheOldInbox) {
    unpackedInbox(messageFile({Msg{}}));
    dropPacket();
    h.ui.answer(kNo);
    h.ui.answer(kYes);
    ASSERT_TRUE(h.start());
    EXPECT_TRUE(h.home.exists("BACKUPS/MYBOARD.QWK"));
    EXPECT_FALSE(h.home.exists("QWK/MYBOARD.QWK"));
    EXPECT_TRUE(h.launcher.calls().empty());
    EXPECT_EQ(lists().messages.count(), 1);
}

// BBB is written first and holds one message, AAA holds three. Going by the order of creation
// would therefore show in both the argument and the count.
TEST_F(Intake, OfTwoPacketsOnlyTheFirstInNameOrderIsUnpacked) {
    dropPacket("BBB.QWK", messageFile({Msg{}}));
    dropPacket("AAA.QWK");
    ASSERT_TRUE(h.start());
    ASSERT_EQ(h.launcher.calls().size(), 1u);
    EXPECT_EQ(h.launcher.calls()[0].argv[1], h.home / "QWK/AAA.QWK");
    EXPECT_TRUE(h.home.exists("QWK/BBB.QWK"));
    EXPECT_EQ(lists().messages.count(), 3);
}

// With neither a packet nor an inbox the program shows a notice, then the file dialog. Cancelling
// that still lets start succeed, with the hint text loaded into the message area but not shown.
TEST_F(Intake, NoPacketAndCancelLeavesTheThreeHintLinesHidden) {
    h.ui.onDialog("FILEOPEN", [&](Dialog& d) {
        EXPECT_EQ(d.control(r::kFileName).text(), "*.?W?");
        EXPECT_EQ(d.control(r::kFileDirText).text(), h.home.path()) << "the current directory is the home";
        d.clicked(2);
    });
    ASSERT_TRUE(h.start());
    EXPECT_EQ(boxes(),
              std::vector<std::string>{
                  "No QWK packets found.\r\nNo INBOX messages found.\r\nPlease locate a QWK packet!"});
    EXPECT_FALSE(h.host->edit().visible());
    EXPECT_EQ(h.host->edit().text(),
              "No .QWK mail packet was loaded.\r\nPlease use File|Open to load the\r\npacket called "
              "'TUTORIAL.QWK'.\r\n");
    EXPECT_FALSE(h.window().run().reader.personalView());
    EXPECT_TRUE(h.ui.allAnswersUsed());
}

TEST_F(Intake, NoPacketButOneChosenInTheFileDialogIsUnpackedAndOpened) {
    // Lies in the home and not in QWK, so the start does not find it and falls back on the file
    // dialog.
    writePacket(h.home / "elsewhere.qwk", sampleControl(), sampleMessages());
    h.ui.onDialog("FILEOPEN", [](Dialog& d) {
        // A bare name is taken relative to the directory the dialog shows, which is the home; the
        // unpacker is then given the full path.
        d.edited(r::kFileName, "elsewhere.qwk");
        d.clicked(1);
    });
    ASSERT_TRUE(h.start());
    ASSERT_EQ(h.launcher.calls().size(), 1u);
    EXPECT_EQ(h.launcher.calls()[0].argv[1], h.home / "elsewhere.qwk");
    EXPECT_EQ(lists().messages.count(), 3);
}

// The answers are used up in order: the first Yes is for the reply packet, the second for the
// outbox. The outbox that counts is the one named after the board id in CONTROL.DAT, here MYBOARD.
TEST_F(Intake, OldReplyPacketAndOutboxAreOfferedForTheBackups) {
    unpackedInbox(sampleMessages());
    h.home.write("REP/MYBOARD.REP", "rep");
    h.home.write("WORK/MYBOARD.MSG", std::string(128, ' '));
    h.home.write("WORK/OTHER.MSG", std::string(128, ' '));
    h.ui.answer(kYes);
    h.ui.answer(kYes);
    ASSERT_TRUE(h.start());
    EXPECT_EQ(boxes(),
              (std::vector<std::string>{"The REP dir contains a reply packet.\r\nMove it to the backup dir?",
                                        "The OUTBOX contains messages.\r\nMove them to the backup dir?"}));
    EXPECT_TRUE(h.home.exists("BACKUPS/MYBOARD.REP"));
    EXPECT_TRUE(h.home.exists("BACKUPS/MYBOARD.MSG"));
    EXPECT_TRUE(h.home.exists("WORK/OTHER.MSG")) << "only the current board's outbox moves";
}

TEST_F(Intake, AMoveThatFailsKeepsTheFileAndSaysSo) {
    unpackedInbox(sampleMessages());
    h.home.write("REP/MYBOARD.REP", "rep");
    // A plain file of that name keeps the directory from being made, so the move fails whatever
    // the rights of the user running the test.
    h.home.write("BACKUPS", "a file stands where the directory should be");
    h.ui.answer(kYes);
    ASSERT_TRUE(h.start());
    EXPECT_TRUE(h.home.exists("REP/MYBOARD.REP"));
    // The first box is the question, the second the notice of failure. Asserting the count keeps
    // the index 1 below in range.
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
    EXPECT_FALSE(h.window().run().reader.personalView());
}

TEST_F(Intake, AMessageFileCutShortIsListedAsFarAsItIsWholeAndToldOnce) {
    std::string file = sampleMessages();
    // The third message starts at 640, so taking 100 bytes off the end damages that one alone and
    // leaves two whole messages to list.
    file.resize(file.size() - 100);
    unpackedInbox(file);
    ASSERT_TRUE(h.start());
    EXPECT_EQ(lists().messages.count(), 2);
    int told = 0;
    // Adds 1 for each box with the notice, so the check catches a notice that is repeated as well
    // as one that is absent.
    for (const std::string& b : boxes()) told += b.find("it is cut short") != std::string::npos;
    EXPECT_EQ(told, 1);
}

// The tails 1, 50 and 127 include both ends of the range below a 128-byte block. The harness is
// made anew for each, so that no box or file of one round reaches the next.
TEST(IntakeNotice, ATrailingPieceShorterThanABlockGetsTheSameNotice) {
    for (const std::size_t tail : {1u, 50u, 127u}) {
        SCOPED_TRACE(tail);
        AppHarness fresh;
        readyForPackets(fresh);
        fresh.home.write("WORK/CONTROL.DAT", sampleControl());
        fresh.home.write("WORK/MESSAGES.DAT", sampleMessages() + std::string(tail, 'x'));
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
    ASSERT_TRUE(h.start());
    // Dropped after the start, so the start finds the inbox alone and asks nothing about a second
    // set of messages.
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
    EXPECT_FALSE(h.window().run().reader.personalView()) << "but the lists were reset, so the all view shows";
    h.ui.onDialog("FILEOPEN", ScriptedUi::press(2));
    h.host->command(r::cmd::kOpenQwk);
    // The one call is from the packet opened above; the start used the unpacked inbox and launched
    // nothing.
    EXPECT_EQ(h.launcher.calls().size(), 1u) << "Cancel changes nothing";
}

// The names come from the title block in each file, not from the file name: zzz.db is listed first
// as archive. The order ignores case, since a comparison by bytes would put the lower-case archive
// after Work. INBOX is selected although it stands at index 1.
TEST_F(Intake, FoldersJoinTheSourceListInOrderWithInboxSelected) {
    h.home.write("Work.db", packet::titleBlock("Work"));
    h.home.write("My_Mail_.db", packet::titleBlock("My Mail Folder"));
    h.home.write("zzz.db", packet::titleBlock("archive"));
    unpackedInbox(sampleMessages());
    ASSERT_TRUE(h.start());
    EXPECT_EQ(lists().sources.items(),
              (std::vector<std::string>{"archive", "INBOX", "My Mail Folder", "OUTBOX", "Work"}));
    EXPECT_EQ(lists().sources.selectedText(), "INBOX");
}

TEST_F(Intake, ALineElevenThatIsNotANumberIsAFatalErrorWithAClearText) {
    std::string control = sampleControl();
    // The match begins at the line break before 10. Two bytes of break, two digits and two more
    // bytes of break make 6, which is where the 1 of line eleven stands. sampleControl has to
    // contain this run of lines for the offset to be right.
    control.replace(control.find("\r\n10\r\n1\r\n") + 6, 1, "x");
    h.home.write("WORK/CONTROL.DAT", control);
    h.home.write("WORK/MESSAGES.DAT", sampleMessages());
    EXPECT_THROW(h.start(), FatalExit);
    EXPECT_NE(h.ui.boxes().back().text.find("not a number"), std::string::npos);
}
