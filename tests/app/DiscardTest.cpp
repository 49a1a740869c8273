// SPDX-License-Identifier: GPL-3.0-or-later
// What the user writes in the message area is never replaced or dropped without a word:
// every command that would do it asks "Discard the message you are writing?" first.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/DiscardQuestion.h"
#include "resources/Ids.h"
#include "resources/templates/Platform.h"
#include "tests/support/PacketHome.h"

using platform::Dialog;
using platform::answer::kCancel;
using platform::answer::kOk;
using namespace testing_support;
namespace r = resources;

namespace {

const std::string kTyped = "Dear Anne, I think\r\n";

struct Discard : ::testing::Test {
    Discard() {
        unpackWithStandIn(h);
        readyForPackets(h);
        Msg filed;
        filed.subject = "Filed away";
        h.home.write("Work.db", messageFile({filed}, "Work"));
        h.home.makeDir("QWK");
        writePacket(h.home / "QWK/NEW.QWK", sampleControl(), sampleMessages(), "control.dat");
        // Already unpacked, so that the start-up asks nothing about the packet.
        writeInbox(h.home, sampleControl(), sampleMessages());
        h.ui.answer(platform::answer::kNo);  // keep the inbox rather than the packet
        h.ui.answer(platform::answer::kNo);
        EXPECT_TRUE(h.start());
        h.ui.forget();
    }
    // The user writes below what is shown.
    void typeAnswer() {
        auto& e = h.host->edit();
        e.setSelection(e.length(), e.length());
        e.type(kTyped);
    }
    int questions() const {
        int n = 0;
        for (const std::string& b : h.ui.boxTexts()) n += b == platform::kDiscardQuestion;
        return n;
    }
    // What a command may change: the text, the place, the source, the window.
    struct Snapshot {
        std::string text;
        int position;
        bool personal;
        std::string file;
        std::string to;
        int sourceSelected;
        int messageSelected;
        int conferenceSelected;
        bool destroyed;
        std::size_t launched;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() {
        auto& run = h.window().run();
        return {h.host->edit().text(),
                run.place.position(),
                run.place.personalView(),
                run.place.currentFile,
                run.current.fields[packet::CurrentMessage::kTo],
                run.lists.sources.selectedIndex(),
                run.lists.messages.selectedIndex(),
                run.lists.conferences.selectedIndex(),
                h.host->destroyed(),
                h.launcher.calls().size()};
    }

    AppHarness h;
};

struct Case {
    const char* name;
    // Brings the window to where the command would replace the text (may do nothing).
    std::function<void(Discard&)> prepare;
    std::function<void(Discard&)> command;
    // Answers to the boxes the command shows before the question.
    std::vector<int> before = {};
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

void pick(Discard& t, int list, const std::string& text) {
    t.h.host->choose(list, t.h.host->control(list)->list()->indexOfExact(text));
}

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"Next", {}, [](Discard& t) { t.h.host->command(r::ctl::kNext); }},
        {"NextAtTheLastPersonalMessage", [](Discard& t) { t.h.host->command(r::ctl::kNext); },
         [](Discard& t) { t.h.host->command(r::ctl::kNext); }},
        {"Last", [](Discard& t) { t.h.host->command(r::ctl::kNext); },
         [](Discard& t) { t.h.host->command(r::ctl::kLast); }},
        {"ViewPersonal", {}, [](Discard& t) { t.h.host->command(r::cmd::kPersonal); }},
        {"PButton", {}, [](Discard& t) { t.h.host->command(r::ctl::kPersonalButton); }},
        {"ViewOther", {}, [](Discard& t) { t.h.host->command(r::cmd::kOther); }},
        {"OButton", {}, [](Discard& t) { t.h.host->command(r::ctl::kOtherButton); }},
        {"MessageList", {}, [](Discard& t) { t.h.host->choose(r::ctl::kMessageList, 1); }},
        {"ConferenceList", {}, [](Discard& t) { pick(t, r::ctl::kConferenceList, "Chat - 1"); }},
        {"SourceList", {}, [](Discard& t) { pick(t, r::ctl::kSourceList, "Work"); }},
        {"OpenQwk",
         {},
         [](Discard& t) {
             t.h.ui.onDialog("FILEOPEN", [](Dialog& d) {
                 d.selected(r::kFileList, 0);
                 d.clicked(1);
             });
             t.h.host->command(r::cmd::kOpenQwk);
         }},
        {"New", {}, [](Discard& t) { t.h.host->command(r::ctl::kNew); }},
        {"Trash", {}, [](Discard& t) { t.h.host->command(r::ctl::kTrash); }},
        {"FileExit", {}, [](Discard& t) { t.h.host->command(r::cmd::kExit); }},
        {"ExitButton", {}, [](Discard& t) { t.h.host->command(r::ctl::kExitButton); }, {kOk}},
        {"ClosingTheWindow", {}, [](Discard& t) { t.h.host->close(); }},
    };
    return all;
}

class EveryReplacingCommand : public Discard, public ::testing::WithParamInterface<Case> {
  protected:
    // Brings the window there, types when `typing`, and runs the command with the question's
    // answer after those the command asks first; returns the state before the command.
    Snapshot run(bool typing, std::optional<int> answer) {
        const Case& c = GetParam();
        if (c.prepare) c.prepare(*this);
        if (typing) typeAnswer();
        const Snapshot before = snapshot();
        h.ui.forget();
        for (int a : c.before) h.ui.answer(a);
        if (answer) h.ui.answer(*answer);
        c.command(*this);
        return before;
    }
};

}  // namespace

TEST_P(EveryReplacingCommand, AsksAndOnCancelChangesNothing) {
    const Snapshot before = run(true, kCancel);
    EXPECT_EQ(questions(), 1);
    ASSERT_FALSE(h.ui.boxes().empty());
    EXPECT_EQ(h.ui.boxes().back().caption, "Quorvale");
    EXPECT_EQ(h.ui.boxes().back().buttons, platform::Buttons::OkCancel);
    EXPECT_EQ(h.ui.boxes().back().text, platform::kDiscardQuestion) << "Cancel ends the command";
    EXPECT_TRUE(snapshot() == before) << "the text, the place, the lists and the window are as they were";
    EXPECT_TRUE(h.host->edit().modified()) << "and the text is still the user's";
}

TEST_P(EveryReplacingCommand, OnOkGoesOn) {
    const Snapshot before = run(true, kOk);
    EXPECT_EQ(questions(), 1);
    const Snapshot after = snapshot();
    EXPECT_TRUE(after.destroyed || after.text != before.text) << "the command replaced the text";
}

TEST_P(EveryReplacingCommand, AsksNothingWhenTheUserChangedNothing) {
    run(false, std::nullopt);
    EXPECT_EQ(questions(), 0);
}

INSTANTIATE_TEST_SUITE_P(Discard, EveryReplacingCommand, ::testing::ValuesIn(cases()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(Discard, PasteCutAndUndoAreTheUsersChangesToo) {
    auto& e = h.host->edit();
    h.ui.clipboard().setText("pasted");
    e.paste();
    h.ui.answer(kCancel);
    h.host->command(r::ctl::kNext);
    EXPECT_EQ(questions(), 1);
    h.host->command(r::ctl::kNext);  // OK: the next message replaces it
    e.setSelection(0, 3);
    e.cut();
    h.ui.forget();
    h.host->command(r::ctl::kLast);
    EXPECT_EQ(questions(), 1);
}

TEST_F(Discard, ReplyAloneIsNotWritingButTypingBelowTheQuoteIs) {
    h.host->command(r::ctl::kReply);
    h.host->command(r::ctl::kNext);
    EXPECT_EQ(questions(), 0) << "the quote is the program's own text";
    h.host->command(r::ctl::kReply);
    typeAnswer();
    h.ui.answer(kCancel);
    h.host->command(r::ctl::kNext);
    EXPECT_EQ(questions(), 1);
}

TEST_F(Discard, AStoredReplyIsSafeUntilTheUserTypesAgain) {
    h.ui.byDefault("MESSAGE", platform::test::ScriptedUi::press(1));
    h.host->command(r::ctl::kReply);
    typeAnswer();
    h.host->command(r::ctl::kSend);
    ASSERT_TRUE(h.files.exists(h.home / "WORK/MYBOARD.MSG")) << "the reply was stored";
    EXPECT_FALSE(h.host->edit().modified());
    h.host->command(r::ctl::kNext);
    EXPECT_EQ(questions(), 0);

    // A Send that was cancelled stored nothing: the text is still at risk.
    h.ui.onDialog("MESSAGE", platform::test::ScriptedUi::press(2));
    typeAnswer();
    h.host->command(r::ctl::kSend);
    h.ui.answer(kCancel);
    h.host->command(r::ctl::kNext);
    EXPECT_EQ(questions(), 1);
}

TEST_F(Discard, ACommandThatReplacesNothingAsksNothing) {
    typeAnswer();
    h.host->command(r::cmd::kOther);  // OK: the all view, first message
    h.ui.forget();
    h.host->command(r::ctl::kLast);  // at the first message: only the end cue
    h.ui.onDialog("FILEOPEN", platform::test::ScriptedUi::press(2));
    typeAnswer();
    h.host->command(r::cmd::kOpenQwk);  // the file dialog cancelled
    EXPECT_EQ(questions(), 0);
    EXPECT_EQ(h.host->edit().text().substr(static_cast<std::size_t>(h.host->edit().length()) - kTyped.size()),
              kTyped);
}
