// SPDX-License-Identifier: GPL-3.0-or-later
// A packet named on the command line (as the file manager starts Quorvale) or handed over by a
// second copy: copied into the packet directory, unpacked and opened, at start-up or while the
// program runs; while a command or a question is open it waits.
#include <gtest/gtest.h>

#include "resources/Ids.h"
#include "tests/support/PacketHome.h"

using platform::Dialog;
using platform::answer::kNo;
using platform::answer::kYes;
using platform::test::ScriptedUi;
using namespace testing_support;
namespace r = resources;

namespace {

// The tests compare these texts whole, line breaks included, so a change of wording in the program
// must be made here too. The PKUnzip box also serves as a marker: where it is the first box, no
// question came before the unpacking.
const char* kUnzipped = "When PKUnzip finishes click on OK";
const char* kBothQuestion =
    "Both the INBOX and the QWK dir\r\ncontain message files.\r\nMove INBOX messages to backup dir?";

// A second copy's view of the first: it records what it was asked, and takes it or not.
struct FakeRunningCopy final : platform::RunningCopy {
    // An empty refuseWith means the packet is taken, so the one string both decides the answer and
    // gives the reason. The path is recorded in either case, and why is left alone when the packet
    // is taken.
    bool askToOpen(const std::string& packetPath, std::string& why) override {
        asked.push_back(packetPath);
        if (!refuseWith.empty()) why = refuseWith;
        return refuseWith.empty();
    }
    std::vector<std::string> asked;
    std::string refuseWith;
};

// Packets are told apart by the board id in their control file: OTHER for the one handed over,
// MYBOARD for those built from sampleControl(). Each test gets a fresh fixture, so nothing placed
// in one home reaches the next test.
struct OpenPacket : ::testing::Test {
    OpenPacket() {
        unpackWithStandIn(h);
        readyForPackets(h);
        // Made beforehand because the tests put packets into QWK before the program starts. The
        // second copy further down gets a harness of its own without them, and there their absence
        // is checked.
        for (const char* d : {"QWK", "REP", "WORK"}) h.home.makeDir(d);
        // The packet the file manager hands over, from a board of its own.
        writePacket(elsewhere / "OTHER.QWK", otherControl(), messageFile({Msg{}, Msg{}}));
    }
    static std::string otherControl() {
        return controlFile("JOHN DOE", {{"0", "Main"}}, "Other Board", "99,OTHER");
    }
    std::string given() const { return elsewhere / "OTHER.QWK"; }
    std::string boardId() { return h.window().run().info.boardId; }
    std::vector<std::string> boxes() const { return h.ui.boxTexts(); }

    // Declared before the harness, so it is destroyed after it: the packet handed over is still on
    // disk for as long as the window exists.
    TempHome elsewhere;
    AppHarness h;
};

}  // namespace

TEST_F(OpenPacket, GivenAtStartItIsOpenedInsteadOfWhatThePacketDirectoryHolds) {
    // An old inbox and another packet: without the packet given, two questions would come.
    writeInbox(h.home, sampleControl(), sampleMessages());
    writePacket(h.home / "QWK/MYBOARD.QWK", sampleControl(), sampleMessages());
    // A request made before start() is only kept; start() then takes it up in place of its usual
    // search for an inbox or packet.
    h.window().openRequested(given());
    ASSERT_TRUE(h.start());
    // The whole list is compared, not just its first entries, so one question too many about the
    // old inbox or MYBOARD.QWK fails the test.
    EXPECT_EQ(boxes(), (std::vector<std::string>{
                           kUnzipped, "You have NO personal mail today!!\r\nStart whine/pout sequence?!!"}));
    ASSERT_EQ(h.launcher.calls().size(), 1u);
    EXPECT_EQ(h.launcher.calls()[0].argv[1], given()) << "unpacked from where it lies";
    EXPECT_EQ(boardId(), "OTHER");
    // Two, from the two Msg{} entries the fixture wrote. Together with the board id this shows
    // that the messages were loaded and not just the control file.
    EXPECT_EQ(h.window().run().lists.messages.count(), 2);
    EXPECT_EQ(h.home.read("QWK/OTHER.QWK"), elsewhere.read("OTHER.QWK")) << "a copy in the packet directory";
    EXPECT_TRUE(elsewhere.exists("OTHER.QWK")) << "the file itself stays";
    EXPECT_TRUE(h.home.exists("QWK/MYBOARD.QWK")) << "the other packet waits for a later start";
    EXPECT_FALSE(h.home.exists("BACKUPS")) << "as File, Open QWK does, the new packet replaces the old inbox";
}

TEST_F(OpenPacket, APacketOfTheSameNameIsReplacedOnlyAfterAsking) {
    // Lower case on purpose: the packet given is OTHER.QWK, so the clash is found only if names
    // are compared without regard to case.
    writePacket(h.home / "QWK/other.qwk", sampleControl(), sampleMessages());
    const std::string old = h.home.read("QWK/other.qwk");
    const std::string replace =
        "The QWK dir already holds a packet named\r\nother.qwk.\r\nReplace it with the packet opened?";

    // No: nothing is copied or opened for it, and the start-up goes its own way.
    h.ui.answer(kNo);
    h.window().openRequested(given());
    ASSERT_TRUE(h.start());
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes()[0], replace);
    EXPECT_EQ(h.home.read("QWK/other.qwk"), old);
    EXPECT_EQ(boardId(), "MYBOARD") << "the packet directory's own packet, as without one given";

    // Yes: the one given takes its place, under the name the directory knows.
    h.ui.forget();
    h.ui.answer(kYes);
    // The program is running by now, so the request is carried out within this call and its
    // effects can be checked without another start().
    h.window().openRequested(given());
    EXPECT_EQ(boxes().front(), replace);
    EXPECT_EQ(boardId(), "OTHER");
    EXPECT_EQ(h.home.read("QWK/other.qwk"), elsewhere.read("OTHER.QWK"));
    EXPECT_FALSE(h.home.exists("QWK/OTHER.QWK")) << "no second copy under another case";
}

TEST_F(OpenPacket, APacketInThePacketDirectoryItselfIsOpenedWithoutACopyOrAQuestion) {
    writePacket(h.home / "QWK/OTHER.QWK", otherControl(), messageFile({Msg{}}));
    // AAA.QWK sorts before OTHER.QWK and carries the id MYBOARD, so a start that simply took the
    // first packet found would show up in the id check.
    writePacket(h.home / "QWK/AAA.QWK", sampleControl(), sampleMessages());
    h.window().openRequested(h.home / "QWK/OTHER.QWK");
    ASSERT_TRUE(h.start());
    EXPECT_EQ(boxes().front(), kUnzipped);
    EXPECT_EQ(boardId(), "OTHER") << "not the first packet of the directory";
    // Still the two files written above; a copy under any other name would make it three.
    EXPECT_EQ(h.files.find(h.home / "QWK", "*").size(), 2u);
}

// The file manager may hand over anything named .qwk.
TEST_F(OpenPacket, WhatCannotBeOpenedIsToldAndChangesNothing) {
    writePacket(h.home / "QWK/MYBOARD.QWK", sampleControl(), sampleMessages());
    ASSERT_TRUE(h.start());
    // Named like the packet already open, so that this case gets as far as the replace question
    // and the unpacking. The other two are turned down before either.
    elsewhere.write("MYBOARD.QWK", "This is a text file, not an archive.\r\n");
    elsewhere.makeDir("DIR.QWK");
    const std::string kept = h.home.read("QWK/MYBOARD.QWK");
    struct Case {
        std::string path;
        std::vector<std::string> told;  // the last one: its beginning
    };
    // Order matters: the check after the loop reads the boxes of the last case, and only the
    // failed unpacking speaks of the inbox. A new case belongs before that one.
    const Case cases[] = {
        {elsewhere / "MISSING.QWK",
         {"The packet\r\n" + (elsewhere / "MISSING.QWK") + "\r\ncannot be opened: it is not there."}},
        {elsewhere / "DIR.QWK",
         {"The packet\r\n" + (elsewhere / "DIR.QWK") + "\r\ncannot be opened: it is a directory."}},
        // Not an archive, and of the same name as the packet there, which the user lets it replace.
        {elsewhere / "MYBOARD.QWK",
         {"The QWK dir already holds a packet named\r\nMYBOARD.QWK.\r\nReplace it with the packet opened?",
          kUnzipped, "The packet " + (elsewhere / "MYBOARD.QWK") + " could not be unpacked: "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        h.ui.forget();
        // Only the last case asks whether to replace. Saying yes there shows that consent is not
        // enough: the old packet must survive until the new one has proved to be an archive.
        h.ui.answer(kYes);
        h.window().openRequested(c.path);
        const auto told = boxes();
        ASSERT_EQ(told.size(), c.told.size());
        // All boxes but the last must match exactly. With one box told the loop does nothing; with
        // three it compares the first two. The last is matched by its beginning, since the cause
        // of the failure follows it.
        for (std::size_t i = 0; i + 1 < told.size(); ++i) EXPECT_EQ(told[i], c.told[i]);
        EXPECT_EQ(told.back().rfind(c.told.back(), 0), 0u) << told.back();
        EXPECT_EQ(boardId(), "MYBOARD") << "the packet open stays open";
        EXPECT_EQ(h.home.read("QWK/MYBOARD.QWK"), kept) << "what is no packet never replaces one";
        // The unpacked messages of the open packet must also be unchanged after an unpacking that
        // failed.
        EXPECT_EQ(h.home.read("WORK/MESSAGES.DAT"), sampleMessages());
    }
    EXPECT_NE(boxes().back().find("The inbox is as it was."), std::string::npos);
}

TEST_F(OpenPacket, AStartWithAFileThatIsNotThereAsksAsAnEmptyHomeDoes) {
    h.window().openRequested(elsewhere / "MISSING.QWK");
    // With the file missing, the start falls back to asking for a packet. Cancelling that dialog
    // lets start() return, and it still counts as a successful start.
    h.ui.byDefault("FILEOPEN", ScriptedUi::press(Dialog::kCancel));
    ASSERT_TRUE(h.start());
    const auto told = boxes();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0],
              "The packet\r\n" + (elsewhere / "MISSING.QWK") + "\r\ncannot be opened: it is not there.");
    EXPECT_EQ(told[1], "No QWK packets found.\r\nNo INBOX messages found.\r\nPlease locate a QWK packet!");
}

TEST_F(OpenPacket, WhileTheProgramRunsItIsOpenedAtOnceAfterTheDiscardQuestion) {
    writePacket(h.home / "QWK/MYBOARD.QWK", sampleControl(), sampleMessages());
    ASSERT_TRUE(h.start());
    EXPECT_EQ(boardId(), "MYBOARD");
    h.ui.forget();
    // The user is writing: asked first; Cancel keeps his text and the packet.
    h.window().messageArea().clear();
    // Text in the message area is what brings the discard question. It comes before any unpacking
    // or copying, so after Cancel there is one box and no new file in QWK.
    h.window().messageArea().type("Dear sysop,");
    h.ui.answer(platform::answer::kCancel);
    h.window().openRequested(given());
    EXPECT_EQ(boxes(), std::vector<std::string>{"Discard the message you are writing?"});
    EXPECT_EQ(boardId(), "MYBOARD");
    EXPECT_FALSE(h.home.exists("QWK/OTHER.QWK"));
    h.ui.forget();
    h.ui.answer(platform::answer::kOk);
    h.window().openRequested(given());
    EXPECT_EQ(boardId(), "OTHER");
    EXPECT_TRUE(h.host->activated()) << "brought to the front";
}

TEST_F(OpenPacket, WhileACommandOrAStartUpQuestionIsOpenItWaitsAndIsTakenAfter) {
    writeInbox(h.home, sampleControl(), sampleMessages());
    writePacket(h.home / "QWK/MYBOARD.QWK", sampleControl(), sampleMessages());
    // A second copy hands a packet over while the start-up asks its first question.
    bool handed = false;
    // The callback runs inside start(), while the box is still up, so the request arrives in the
    // middle of the start-up. The flag lets it through once only, and is checked later to prove
    // that the hand-over took place.
    h.ui.whileBoxOpen([&](std::string_view text) {
        if (text != kBothQuestion || handed) return;
        handed = true;
        h.window().openRequested(given());
        EXPECT_EQ(h.launcher.calls().size(), 0u) << "nothing is done while the question is open";
    });
    // One no for each of the two start-up questions, which must both still be asked although a
    // packet is already waiting.
    h.ui.answer(kNo);
    h.ui.answer(kNo);
    ASSERT_TRUE(h.start());
    EXPECT_TRUE(handed);
    const auto told = boxes();
    ASSERT_GE(told.size(), 3u);
    EXPECT_EQ(told[0], kBothQuestion);
    EXPECT_EQ(told[1], "Move QWK to backup dir?") << "the start-up's questions go on as they were";
    EXPECT_EQ(boardId(), "OTHER") << "taken once the start-up is done";
    // A single unpacking, that of the packet handed over: the start-up did not first open
    // MYBOARD.QWK only to replace it.
    ASSERT_EQ(h.launcher.calls().size(), 1u);
    EXPECT_EQ(h.launcher.calls()[0].argv[1], given());

    // While a command's dialog is open, the same.
    h.ui.whileBoxOpen(nullptr);
    // Built from sampleControl(), so opening it turns the id from OTHER back to MYBOARD. The file
    // name checked at the end tells it from the MYBOARD.QWK that was there before.
    writePacket(elsewhere / "THIRD.QWK", sampleControl(), sampleMessages());
    h.ui.onDialog("SOUNDS", [&](Dialog& d) {
        h.window().openRequested(elsewhere / "THIRD.QWK");
        EXPECT_EQ(boardId(), "OTHER");
        d.clicked(Dialog::kCancel);
    });
    // Returns after the dialog has closed and the waiting packet has been opened, which is why the
    // id can be checked on the next line.
    h.host->command(r::cmd::kSetupSounds);
    EXPECT_EQ(boardId(), "MYBOARD") << "opened when the command ended";
    EXPECT_TRUE(h.home.exists("QWK/THIRD.QWK"));
}

TEST_F(OpenPacket, ASecondCopyHandsItsPacketToTheFirstAndEnds) {
    struct Case {
        bool withPacket;
        std::string refuse;
        std::vector<std::string> told;
    };
    // Three outcomes: taken, where the second copy ends without a word; refused, where the reason
    // is put into the message; and no packet, where the user is told only that the program is
    // running.
    const Case cases[] = {
        {true, "", {}},
        {true,
         "it does not answer",
         {"Quorvale is already running!\r\nIt could not be asked to open\r\n" + given() +
          ":\r\nit does not answer."}},
        {false, "", {"Quorvale is already running!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.withPacket ? "with a packet: " + c.refuse : "without a packet");
        AppHarness second(false);
        FakeRunningCopy first;
        first.refuseWith = c.refuse;
        second.window().setRunningCopy(&first);
        if (c.withPacket) second.window().openRequested(given());
        EXPECT_FALSE(second.start()) << "this copy ends";
        EXPECT_EQ(second.ui.boxTexts(), c.told);
        // Asked exactly once with the full path, or not at all when there is no packet to hand
        // over.
        EXPECT_EQ(first.asked, c.withPacket ? std::vector<std::string>{given()} : std::vector<std::string>{});
        EXPECT_TRUE(second.launcher.calls().empty());
        EXPECT_FALSE(second.home.exists("QWK")) << "nothing is made";
    }
}

TEST_F(OpenPacket, ACopyThatCannotBeWrittenIsToldAndThePacketIsOpenAllTheSame) {
    writePacket(h.home / "QWK/MYBOARD.QWK", sampleControl(), sampleMessages());
    ASSERT_TRUE(h.start());
    h.ui.forget();
    // Switched on only around the request, so the start-up can write as usual and the failure
    // falls on the copy into the packet directory.
    h.files.failWritesAfter(0);
    h.window().openRequested(given());
    h.files.failWritesAfter(-1);
    const auto told = boxes();
    // At least two, because other boxes may follow once the packet is open. The order of the first
    // two shows that the copy is tried after the unpacking, which reads the packet where it lies
    // and so does not need the copy.
    ASSERT_GE(told.size(), 2u);
    EXPECT_EQ(told[0], kUnzipped);
    EXPECT_EQ(told[1].rfind("The packet could not be copied into the QWK dir:\r\n", 0), 0u) << told[1];
    EXPECT_NE(told[1].find("It is open all the same."), std::string::npos);
    EXPECT_EQ(boardId(), "OTHER");
    EXPECT_FALSE(h.home.exists("QWK/OTHER.QWK")) << "no half copy";
    // A failed copy must leave no temporary file behind either, not just no OTHER.QWK.
    EXPECT_TRUE(h.files.find(h.home / "QWK", "*.tmp").empty());
}
