// SPDX-License-Identifier: GPL-3.0-or-later
// Read marks: a message of the inbox is read once it has been shown, and the message base keeps
// it so; a packet seen again, in this run or a later one, shows what was read of it, and so does a
// later packet that brings the same message again.
#include <gtest/gtest.h>

#include "platform/Text.h"
#include "reader/MessageView.h"
#include "resources/Ids.h"
#include "tests/support/PacketHome.h"

using packet::CurrentMessage;
using namespace testing_support;
namespace r = resources;

namespace {

struct Marks : ::testing::Test {
    Marks() { readyForPackets(h, {"bigcukoo.wav"}); }
    // Five messages, none personal, in two conferences; the first is shown at start.
    void open(const std::string& created = "12-22-2026,09:00:00") {
        std::vector<Msg> msgs(5);
        for (int i = 0; i < 5; ++i) {
            msgs[static_cast<std::size_t>(i)].subject = "Message " + std::to_string(i + 1);
            msgs[static_cast<std::size_t>(i)].number = std::to_string(i + 1);
            msgs[static_cast<std::size_t>(i)].conference = i < 3 ? 0 : 1;
        }
        h.home.write("WORK/MESSAGES.DAT", messageFile(msgs));
        writeControl(created);
        ASSERT_TRUE(h.start());
        h.settleBase();
        h.ui.forget();
    }
    // A new run, once the base has taken in the packet and given its marks.
    void restart() {
        h.restart();
        h.settleBase();
        h.ui.forget();
    }
    void writeControl(const std::string& created) {
        std::string control = controlFile("NOBODY", {{"0", "Main"}, {"1", "Chat"}});
        control.replace(control.find("12-22-2026,09:00:00"), 19, created);
        h.home.write("WORK/CONTROL.DAT", control);
    }
    // The unread marks beside the message list's lines, as the backend draws them.
    std::string unread() {
        std::string out;
        for (int i = 0; i < h.window().run().lists.messages.count(); ++i)
            out += h.host->shownMark(r::ctl::kMessageList, i) == platform::mark::kUnread ? 'U' : '-';
        return out;
    }
    // What the header panel says beside the status at the last painting.
    std::string seen() {
        const auto* e = h.host->recorded().textAt({reader::view::kSeenX, 49});
        return e ? e->text : "";
    }
    void press(int id) {
        h.host->recorded().clear();
        h.host->command(id);
    }
    std::string subject() {
        return platform::text::trimTrailingBlanks(h.window().run().current.fields[CurrentMessage::kSubject]);
    }
    AppHarness h;
};

}  // namespace

TEST_F(Marks, AShownMessageIsReadAndAPacketSeenAfterARestartShowsItsMarks) {
    open();
    EXPECT_EQ(unread(), "-UUUU") << "the first message was shown at start";
    EXPECT_EQ(h.window().run().lists.messages.textAt(1).substr(0, 5), "SYSOP") << "the mark is no text";
    press(r::ctl::kNext);
    EXPECT_EQ(seen(), "New");
    EXPECT_EQ(unread(), "--UUU");
    press(r::ctl::kLast);
    EXPECT_EQ(seen(), "Read");
    EXPECT_FALSE(h.home.exists("qv.mrk")) << "the base keeps them";

    restart();
    EXPECT_EQ(unread(), "--UUU") << "kept between runs";
    EXPECT_EQ(seen(), "Read") << "the message shown at start had been read";
    press(r::cmd::kNextUnread);
    EXPECT_EQ(subject(), "Message 3");
    EXPECT_EQ(seen(), "New");
    press(r::ctl::kNext);  // Next skips nothing
    EXPECT_EQ(subject(), "Message 4");
    press(r::cmd::kOther);
    press(r::cmd::kNextUnread);
    EXPECT_EQ(subject(), "Message 5") << "from the first message, the next one not read";
    const auto cues = h.sound.played().size();
    press(r::cmd::kNextUnread);
    EXPECT_EQ(h.sound.played().size(), cues + 1) << "none left: the end cue";
    EXPECT_EQ(subject(), "Message 5");
    EXPECT_EQ(unread(), "-----");
}

TEST_F(Marks, EveryPacketKeepsItsMarksAndAMessageSeenAgainIsRead) {
    open();
    press(r::ctl::kNext);  // 1 and 2 read
    // Twenty more packets of the board, more than the old marks file kept: three new messages
    // each, and last the one read second in the packet before, which the board sends again.
    std::string carried = "2";
    for (int p = 1; p <= 20; ++p) {
        std::vector<Msg> msgs(4);
        for (int i = 0; i < 3; ++i)
            msgs[static_cast<std::size_t>(i)].number = std::to_string(p * 100 + i + 1);
        msgs[3].number = carried;
        for (Msg& m : msgs) m.subject = "Message " + m.number;
        h.home.write("WORK/MESSAGES.DAT", messageFile(msgs));
        writeControl("01-" + std::string(p < 10 ? "0" : "") + std::to_string(p) + "-2027,09:00:00");
        restart();
        EXPECT_EQ(unread(), "-UU-") << "packet " << p << ": the first shown, the last read before";
        press(r::ctl::kNext);
        carried = std::to_string(p * 100 + 2);
    }
    restart();
    EXPECT_EQ(unread(), "--U-") << "the last packet as it was left";
    // The first packet again: its marks are in the base still.
    std::vector<Msg> first(5);
    for (int i = 0; i < 5; ++i) {
        first[static_cast<std::size_t>(i)].subject = "Message " + std::to_string(i + 1);
        first[static_cast<std::size_t>(i)].number = std::to_string(i + 1);
        first[static_cast<std::size_t>(i)].conference = i < 3 ? 0 : 1;
    }
    h.home.write("WORK/MESSAGES.DAT", messageFile(first));
    writeControl("12-22-2026,09:00:00");
    restart();
    EXPECT_EQ(unread(), "--UUU");
}

TEST_F(Marks, TrashTakesTheMarkWithItAndTheOthersKeepTheirsAsTheyMoveUp) {
    open();
    press(r::ctl::kNext);
    press(r::ctl::kNext);
    press(r::ctl::kLast);  // message 2 shown; 1, 2 and 3 read
    h.ui.answer(platform::answer::kYes);
    press(r::ctl::kTrash);
    EXPECT_EQ(subject(), "Message 3") << "the one after the deleted one";
    EXPECT_EQ(unread(), "--UU");
    restart();
    EXPECT_EQ(unread(), "--UU") << "message 3 keeps its mark where message 2 was";
}

TEST_F(Marks, TheOutboxAndFoldersHaveNoMarks) {
    open();
    h.home.write("Old.db", messageFile({Msg{}, Msg{}}, "Old"));
    h.window().intake().buildSourceList();
    h.host->recorded().clear();
    h.host->choose(r::ctl::kSourceList, h.window().run().lists.sources.indexOfExact("Old"));
    EXPECT_EQ(unread(), "--");
    EXPECT_NE(h.host->recorded().textAt({365, 49}), nullptr) << "the status is painted";
    EXPECT_EQ(seen(), "") << "and nothing beside it";
    const auto cues = h.sound.played().size();
    press(r::cmd::kNextUnread);
    EXPECT_EQ(h.sound.played().size(), cues + 1);
    h.host->choose(r::ctl::kSourceList, h.window().run().lists.sources.indexOfExact("INBOX"));
    EXPECT_EQ(unread(), "-UUUU") << "back in the inbox, its marks again";
}

TEST_F(Marks, ADamagedMarksFileIsNoObstacle) {
    h.home.write("qv.mrk", "\x01\x02 not a marks file\n\n\n");
    open();
    EXPECT_EQ(unread(), "-UUUU");
    EXPECT_TRUE(h.ui.boxTexts().empty());
    EXPECT_EQ(h.home.read("qv.mrk"), "\x01\x02 not a marks file\n\n\n") << "left alone";
}

TEST_F(Marks, TheOldMarksFileIsTakenOnceByANewBaseAndLeftAlone) {
    const std::string old =
        "Quorvale read marks 1\nP\tMYBOARD\t12-22-2026,09:00:00\n0 2 384\n1 4 1024\nP\tOTHER\tx\n0 1 128\n";
    h.home.write("qv.mrk", old);
    open();
    EXPECT_EQ(unread(), "--U-U") << "the first shown, 2 and 4 from the old file";
    EXPECT_EQ(h.home.read("qv.mrk"), old);
    // Taken once: a mark taken away in the base stays away though the old file still says it.
    h.home.write("qv.mrk", old + "0 3 640\n");
    restart();
    EXPECT_EQ(unread(), "--U-U") << "the old file is not read again";
}

TEST_F(Marks, MarksSetWhileThePacketGoesIntoTheBaseAreNotLost) {
    open();
    // A packet whose import has not been taken in yet when the user reads on.
    std::vector<Msg> msgs(3);
    for (int i = 0; i < 3; ++i) msgs[static_cast<std::size_t>(i)].number = std::to_string(11 + i);
    h.home.write("WORK/MESSAGES.DAT", messageFile(msgs));
    writeControl("12-23-2026,09:00:00");
    h.restart();
    press(r::ctl::kNext);
    press(r::ctl::kNext);
    EXPECT_EQ(unread(), "---") << "marked at once in the window";
    h.settleBase();
    EXPECT_EQ(unread(), "---");
    restart();
    EXPECT_EQ(unread(), "---") << "and in the base";
}
