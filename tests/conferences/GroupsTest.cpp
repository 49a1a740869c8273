// SPDX-License-Identifier: GPL-3.0-or-later
#include "conferences/GroupsDialog.h"

#include <gtest/gtest.h>

#include "conferences/GroupFiles.h"
#include "resources/Ids.h"
#include "resources/templates/Conferences.h"
#include "resources/templates/Platform.h"
#include "tests/support/PacketHome.h"

using conferences::GroupFile;
using platform::Dialog;
using platform::test::ScriptedUi;
using namespace testing_support;
using namespace std::string_literals;
namespace r = resources;

namespace {

using Lines = std::vector<std::string>;

// ---- the group files and the range text ----

TEST(GroupFiles, ReadAsNameCountAndThatManyEntries) {
    // The count line is an upper bound. With "5" and one line left, reading stops at the end of
    // the lines; with "1" and two lines, the second is dropped. A sign, a word or a number too big
    // to hold gives no entries but keeps the name. The s suffix on some literals matters: without
    // it the text would already end at its zero byte, and the cut would not be tested.
    const struct {
        const char* what;
        Lines lines;
        std::string name;
        Lines entries;
    } cases[] = {
        {"as written", {"Mine", "2", "General - 0", "Chat - 1"}, "Mine", {"General - 0", "Chat - 1"}},
        {"a count larger than its lines", {"Mine", "5", "General - 0"}, "Mine", {"General - 0"}},
        {"a count smaller than its lines", {"Mine", "1", "General - 0", "Chat - 1"}, "Mine", {"General - 0"}},
        {"a count that is no number", {"Mine", "two", "General - 0"}, "Mine", {}},
        {"a count with a sign", {"Mine", "-1", "General - 0"}, "Mine", {}},
        {"a count too big to be one", {"Mine", "99999999999999999999", "General - 0"}, "Mine", {}},
        {"no count", {"Mine"}, "Mine", {}},
        {"nothing", {}, "", {}},
        {"a long name and long entries",
         {"A name of twenty chars", "1", "General Chat - 12"},
         "A name of twen",
         {"General Chat -"}},
        {"a zero byte ends a text", {"Mi\0ne"s, "2", "Gen\0eral"s, "\0"s}, "Mi", {"Gen"}},
        {"empty entries left out", {"Mine", "3", "", "Chat - 1", ""}, "Mine", {"Chat - 1"}},
    };
    for (const auto& c : cases) {
        const GroupFile g = conferences::readGroup(c.lines);
        EXPECT_EQ(g.name, c.name) << c.what;
        EXPECT_EQ(g.entries, c.entries) << c.what;
    }
    // Writing applies the same cut to 14 characters as reading, to the name and to the entries:
    // "General Chat - 12" loses its number and becomes "General Chat -". The count is that of the
    // entries given, and the last line ends in CR LF too.
    EXPECT_EQ(conferences::groupBytes("A name of twenty chars", {"General Chat - 12", "Chat - 1"}),
              "A name of twen\r\n2\r\nGeneral Chat -\r\nChat - 1\r\n");
    EXPECT_EQ(conferences::groupBytes("Empty", {}), "Empty\r\n0\r\n");
}

TEST(GroupFiles, ANameServesAsAFileNameOnlyInTheHomeDirectory) {
    // Two dots are refused anywhere in the name, while a single dot passes. The test applies to
    // the part that reaches the file name: in "abcdefghijklmn/x" the slash is character 15 and is
    // cut off, so the name is accepted. A zero byte is refused here, although readGroup ends a
    // text at one.
    const struct {
        std::string name;
        bool serves;
    } cases[] = {
        {"Mine", true},      {"MYBOARD", true},
        {"two words", true}, {"a.b", true},
        {"", false},         {"/", false},
        {"a/b", false},      {"../x", false},
        {"..", false},       {"x..y", false},
        {".", true},         {"tab\there", false},
        {"nul\0x"s, false},  {"abcdefghijklmn/x", true},  // the file takes 14 characters
    };
    for (const auto& c : cases)
        EXPECT_EQ(conferences::groupNameServes(c.name), c.serves) << '"' << c.name << '"';
    EXPECT_EQ(conferences::groupFileName("abcdefghijklmn/x"), "abcdefghijklmn.grp");
}

TEST(GroupFiles, ARangeIsNumbersAndSpansSeparatedByBlanks) {
    using Spans = std::vector<std::pair<int, int>>;
    // A range text is taken whole or not at all: in "5 x" the good 5 is lost with the rest. A lone
    // number becomes a span that starts and ends on itself, so 350 gives {350, 350}. Both ends
    // must lie within 0 to 65535, and the first may not exceed the second.
    const struct {
        const char* text;
        std::optional<Spans> spans;
    } cases[] = {
        {"100-200 350", Spans{{100, 200}, {350, 350}}},
        {"5", Spans{{5, 5}}},
        {"  7   9-9 ", Spans{{7, 7}, {9, 9}}},
        {"0-65535", Spans{{0, 65535}}},
        {"                    ", std::nullopt},  // 20 blanks
        {"", std::nullopt},
        {"999999-1", std::nullopt},
        {"200-100", std::nullopt},
        {"65536", std::nullopt},
        {"1-2-3", std::nullopt},
        {"100-", std::nullopt},
        {"-5", std::nullopt},
        {"a", std::nullopt},
        {"1,2", std::nullopt},
        {"5 x", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(conferences::parseRange(c.text), c.spans) << '"' << c.text << '"';
    // The number is read after the last dash, so a conference name may contain " - " itself. An
    // entry whose number was cut away yields nothing, which means that such an entry cannot be
    // matched to its conference by number.
    EXPECT_EQ(conferences::entryNumber("General - 12"), 12);
    EXPECT_EQ(conferences::entryNumber("A - B - 3"), 3);
    EXPECT_EQ(conferences::entryNumber("General Chat -"), std::nullopt) << "cut short, it has no number";
    EXPECT_EQ(conferences::entryNumber("Plain"), std::nullopt);
}

// ---- the dialog ----

struct Groups : ::testing::Test {
    // The conferences come in an unsorted order, so that the sorting of the lists shows. "General
    // Chat - 12" is the one entry longer than 14 characters; the tests use it wherever the cut
    // matters.
    Groups() {
        readyForPackets(h, {"outorder.wav"});
        openInbox(h, {Msg{}}, "JOHN DOE",
                  {{"0", "Main"}, {"1", "Chat"}, {"12", "General Chat"}, {"350", "Files"}, {"7", "Zeta"}});
    }
    static Lines items(Dialog& d, int id) { return d.list(id).items(); }
    // Queues the reply to the next INPUT dialog, so it must be called before the click that opens
    // one. The click returns after the inner dialog has ended, and the lists can be checked right
    // behind it.
    static void answerInput(AppHarness& h, const std::string& text) {
        h.ui.onDialog("INPUT", [text](Dialog& d) {
            d.edited(r::kInputEdit, text);
            d.clicked(r::kIdOk);
        });
    }
    // The script runs inside the command, and the command returns when the dialog has closed. That
    // is why scripts may capture local variables by reference, and why checks placed after open()
    // see the final state of boxes and files.
    void open(ScriptedUi::Script script) {
        h.ui.onDialog("GROUPS", std::move(script));
        h.host->command(r::cmd::kSetupConferences);
    }
    // The full entries in list order, before any cut. The tests pick entries by their index here:
    // 2 is General Chat, 4 is Zeta.
    const Lines kAll = {"Chat - 1", "Files - 350", "General Chat - 12", "Main - 0", "Zeta - 7"};
    AppHarness h;
};

}  // namespace

TEST_F(Groups, WithoutGroupFilesTheBoardIsTheOnlyGroupAndEveryConferenceIsUnselected) {
    open([&](Dialog& d) {
        EXPECT_EQ(h.sound.played().back(), "outorder.wav");
        EXPECT_EQ(d.caption(), "Setup Conferences");
        EXPECT_EQ(items(d, r::kGroupUnselected), kAll) << "sorted";
        EXPECT_EQ(items(d, r::kGroupList), Lines{"MYBOARD"});
        EXPECT_TRUE(items(d, r::kGroupSelected).empty());
        EXPECT_EQ(d.list(r::kGroupUnselected).selectedIndex(), 0);
        EXPECT_EQ(d.list(r::kGroupList).selectedIndex(), 0);
        EXPECT_EQ(d.control(r::kGroupNew).text(), "");
        d.clicked(r::kIdCancel);
    });
    // Stops the test here if the count is wrong, since the next lines index into the boxes.
    ASSERT_EQ(h.ui.boxes().size(), 1u);
    EXPECT_EQ(h.ui.boxes()[0].text, "No Groups Found! Created Default Group.");
    EXPECT_EQ(h.ui.boxes()[0].caption, "");
    // The default group exists in the list alone; this dialog was cancelled, and it takes OK to
    // save a group.
    EXPECT_TRUE(h.files.find(h.home.path(), "*.grp").empty()) << "no file is written for it";
    // The three lists stand at their pixel places.
    for (const auto& [id, x] :
         {std::pair{r::kGroupList, 12}, {r::kGroupUnselected, 142}, {r::kGroupSelected, 346}}) {
        // Without this flag an id that is absent from the template would pass unnoticed, because
        // the loop would skip each row and check nothing.
        bool found = false;
        for (const auto& row : r::kGroups.controls) {
            if (row.id != id) continue;
            found = true;
            EXPECT_EQ(row.box.x, x);
            EXPECT_EQ(row.box.y, 32);
            EXPECT_EQ(row.box.w, 110);
            EXPECT_EQ(row.box.h, 176);
            EXPECT_TRUE(row.styles & r::style::kPixels);
            EXPECT_TRUE(row.styles & r::style::kSorted);
        }
        EXPECT_TRUE(found) << id;
    }
}

TEST_F(Groups, MovingCutsTo14AndSelectsAsThePartSays) {
    open([&](Dialog& d) {
        platform::ListModel& un = d.list(r::kGroupUnselected);
        platform::ListModel& sel = d.list(r::kGroupSelected);
        // The index refers to the sorted list: Chat 0, Files 1, General Chat 2, Main 3, Zeta 4.
        un.setSelection(2);  // General Chat - 12
        d.clicked(r::kGroupRight);
        EXPECT_EQ(items(d, r::kGroupSelected), Lines{"General Chat -"});
        EXPECT_EQ(sel.selectedText(), "General Chat -");
        // With entry 2 gone, Main has moved up from 3 to 2, so keeping the index selects the
        // following entry. Clicking the button repeatedly therefore walks down the list.
        EXPECT_EQ(un.selectedIndex(), 2) << "the same place again";
        EXPECT_EQ(un.selectedText(), "Main - 0");
        // Four entries are left, so 3 is the last. Once it has moved, index 3 no longer exists and
        // the selection falls back to 2.
        un.setSelection(3);  // the last: Zeta - 7
        d.clicked(r::kGroupRight);
        EXPECT_EQ(un.selectedText(), "Main - 0") << "the new last entry";
        EXPECT_EQ(sel.selectedText(), "Zeta - 7");
        // No selection is set between the two clicks: after the first, the remaining entry is
        // selected by itself, and the second click moves that one.
        d.clicked(r::kGroupLeft);
        d.clicked(r::kGroupLeft);
        EXPECT_TRUE(items(d, r::kGroupSelected).empty());
        EXPECT_EQ(sel.selectedIndex(), -1) << "after the only entry, nothing";
        EXPECT_EQ(items(d, r::kGroupUnselected),
                  (Lines{"Chat - 1", "Files - 350", "General Chat -", "Main - 0", "Zeta - 7"}))
            << "it keeps its shortened text when moved back";
        // Two moves that find nothing to move: one from an empty list, one from a filled list with
        // no selection. Together they raise a single box, as the list of box texts below shows.
        d.clicked(r::kGroupLeft);
        un.setSelection(-1);
        d.clicked(r::kGroupRight);
        EXPECT_TRUE(items(d, r::kGroupSelected).empty()) << "with nothing selected, nothing moves";
        d.clicked(r::kIdCancel);
    });
    EXPECT_EQ(h.ui.boxTexts(), (Lines{"No Groups Found! Created Default Group.", "No More Items to Move!"}));
    EXPECT_EQ(h.ui.boxes().back().caption, "");
}

TEST_F(Groups, NewSpecialAndDeleteWorkOnTheGroupList) {
    open([&](Dialog& d) {
        platform::ListModel& g = d.list(r::kGroupList);
        // With one group left the deletion is refused with a message, and no question is asked.
        d.clicked(r::kGroupDelete);  // the only group
        h.ui.onDialog("INPUT", [](Dialog& in) {
            EXPECT_EQ(in.caption(), "Quor Vale");
            EXPECT_EQ(in.control(r::kInputPrompt).text(), "Enter new group name:");
            EXPECT_EQ(in.control(r::kInputEdit).text(), "");
            // The field takes 20 characters for a new name and 50 for a rename, both more than the
            // 14 that a group file keeps.
            EXPECT_EQ(in.control(r::kInputEdit).limit(), 20);
            in.edited(r::kInputEdit, "Alpha");
            in.clicked(r::kIdOk);
        });
        d.clicked(r::kGroupNew);
        EXPECT_EQ(items(d, r::kGroupList), (Lines{"Alpha", "MYBOARD"}));
        EXPECT_EQ(g.selectedText(), "Alpha");
        answerInput(h, "Alpha");
        d.clicked(r::kGroupNew);
        EXPECT_EQ(items(d, r::kGroupList), (Lines{"Alpha", "Alpha", "MYBOARD"})) << "the same name again";
        // The two Alphas take places 0 and 1, so MYBOARD is at 2.
        g.setSelection(2);
        h.ui.onDialog("INPUT", [](Dialog& in) {
            EXPECT_EQ(in.control(r::kInputPrompt).text(), "Enter new name for MYBOARD");
            EXPECT_EQ(in.control(r::kInputEdit).limit(), 50);
            in.edited(r::kInputEdit, "Zulu");
            in.clicked(r::kIdOk);
        });
        d.clicked(r::kGroupSpecial);
        EXPECT_EQ(items(d, r::kGroupList), (Lines{"Alpha", "Alpha", "Zulu"}));
        EXPECT_EQ(g.selectedText(), "Zulu");
        // The INPUT dialog is ended by Cancel, so the name Zulu must survive.
        h.ui.onDialog("INPUT", ScriptedUi::press(r::kIdCancel));
        d.clicked(r::kGroupSpecial);
        EXPECT_EQ(items(d, r::kGroupList), (Lines{"Alpha", "Alpha", "Zulu"}))
            << "a cancelled input changes nothing";
        // This answer serves the first of the two deletions. The second asks the same question
        // with no answer queued and goes through, which is why the question for Zulu appears twice
        // in the box texts.
        h.ui.answer(platform::answer::kCancel);
        d.clicked(r::kGroupDelete);
        EXPECT_EQ(g.count(), 3);
        d.clicked(r::kGroupDelete);
        EXPECT_EQ(items(d, r::kGroupList), (Lines{"Alpha", "Alpha"}));
        EXPECT_EQ(g.selectedIndex(), 1) << "the entry before it";
        // Deleting entry 0 has no entry before it to fall back to, so the selection stays at 0,
        // now on the other Alpha.
        g.setSelection(0);
        d.clicked(r::kGroupDelete);
        EXPECT_EQ(g.selectedIndex(), 0) << "the first, when the first went";
        // No INPUT script is queued for this click: with no group selected, a rename has nothing
        // to work on.
        g.setSelection(-1);
        d.clicked(r::kGroupSpecial);
        d.clicked(r::kIdCancel);
    });
    EXPECT_EQ(h.ui.boxTexts(),
              (Lines{"No Groups Found! Created Default Group.", "Can't delete the last group!",
                     "Delete group Zulu ?", "Delete group Zulu ?", "Delete group Alpha ?"}));
    EXPECT_EQ(h.ui.boxes()[1].caption, "");
    EXPECT_EQ(h.ui.boxes()[2].buttons, platform::Buttons::OkCancel);
    // Shows that the queued replies were used up, so that each expected dialog and question did
    // come.
    EXPECT_TRUE(h.ui.allAnswersUsed());
}

TEST_F(Groups, RangeMovesTheConferencesWhoseNumbersItLists) {
    open([&](Dialog& d) {
        h.ui.onDialog("INPUT", [](Dialog& in) {
            EXPECT_EQ(in.control(r::kInputPrompt).text(), "Input Range to Select. Example: 100-200 350");
            EXPECT_EQ(in.caption(), "Quor Vale");
            // The span 1-7 covers Chat (1) and Zeta (7), and 350 names Files. Main (0) and General
            // Chat (12) lie outside and stay where they are. Numbers in the span without a
            // conference are passed over.
            in.edited(r::kInputEdit, "1-7 350");
            in.clicked(r::kIdOk);
        });
        d.clicked(r::kGroupRange);
        EXPECT_EQ(items(d, r::kGroupSelected), (Lines{"Chat - 1", "Files - 350", "Zeta - 7"}));
        EXPECT_EQ(items(d, r::kGroupUnselected), (Lines{"General Chat - 12", "Main - 0"}));
        EXPECT_EQ(d.list(r::kGroupSelected).selectedIndex(), 0);
        EXPECT_TRUE(d.control(r::kGroupUnselected).visible());
        // Blanks alone, a span outside the limits and a word each fail in parseRange. Each brings
        // the example box once, which accounts for three of the boxes below; Cancel adds none.
        for (const char* bad : {"                    ", "999999-1", "twelve"}) {
            answerInput(h, bad);
            d.clicked(r::kGroupRange);
        }
        h.ui.onDialog("INPUT", ScriptedUi::press(r::kIdCancel));
        d.clicked(r::kGroupRange);
        EXPECT_EQ(items(d, r::kGroupSelected), (Lines{"Chat - 1", "Files - 350", "Zeta - 7"}))
            << "no bad text and no Cancel changes anything";
        d.clicked(r::kIdCancel);
    });
    EXPECT_EQ(h.ui.boxTexts(), (Lines{"No Groups Found! Created Default Group.", "Example: 100-200 350",
                                      "Example: 100-200 350", "Example: 100-200 350"}));
}

TEST_F(Groups, OkSavesTheSelectedGroupAndTheNextOpeningReadsItBack) {
    open([&](Dialog& d) {
        // Picks Main (0), Chat (1) and General Chat (12). The file then holds them in the order of
        // the sorted list, not in that of the range, with General Chat cut to 14 characters.
        answerInput(h, "0-1 12");
        d.clicked(r::kGroupRange);
        d.clicked(r::kIdOk);
    });
    EXPECT_EQ(h.home.read("MYBOARD.grp"), "MYBOARD\r\n3\r\nChat - 1\r\nGeneral Chat -\r\nMain - 0\r\n");
    // The file must be there before the second opening, because the dialog reads the group files
    // when it opens.
    h.home.write("Other.grp", "Other\r\n1\r\nZeta - 7\r\n");
    // Drops the box about the default group from the first opening; otherwise the check for no
    // boxes at the end would fail.
    h.ui.forget();
    open([&](Dialog& d) {
        EXPECT_EQ(items(d, r::kGroupList), (Lines{"MYBOARD", "Other"}));
        EXPECT_EQ(items(d, r::kGroupSelected), (Lines{"Chat - 1", "General Chat -", "Main - 0"}))
            << "the first file read fills the Selected list";
        EXPECT_EQ(items(d, r::kGroupUnselected), (Lines{"Files - 350", "Zeta - 7"}))
            << "and its conferences leave the Unselected list, a cut entry too";
        for (int id : {r::kGroupList, r::kGroupUnselected, r::kGroupSelected})
            EXPECT_EQ(d.list(id).selectedIndex(), 0) << id;
        // Moves an entry and then cancels, so that the unchanged file proves that a move alone
        // does not reach the disk.
        d.list(r::kGroupSelected).setSelection(0);
        d.clicked(r::kGroupLeft);
        d.clicked(r::kIdCancel);
    });
    EXPECT_TRUE(h.ui.boxes().empty()) << "groups were found";
    EXPECT_EQ(h.home.read("MYBOARD.grp"), "MYBOARD\r\n3\r\nChat - 1\r\nGeneral Chat -\r\nMain - 0\r\n")
        << "Cancel writes nothing";
}

TEST_F(Groups, ANameThatCannotBeAFileKeepsTheDialogOpenAndWritesNothing) {
    for (const char* name : {"../evil", "a/b", ""}) {
        open([&](Dialog& d) {
            answerInput(h, name);
            d.clicked(r::kGroupNew);
            // Puts a conference in the Selected list, so that OK has something to save and the
            // missing file is due to the name.
            d.list(r::kGroupUnselected).setSelection(0);
            d.clicked(r::kGroupRight);
            d.clicked(r::kIdOk);
            // The refused OK leaves the dialog running, so the script has to end it with Cancel.
            EXPECT_FALSE(d.ended()) << '"' << name << '"';
            d.clicked(r::kIdCancel);
        });
        EXPECT_NE(h.ui.boxTexts().back().find("cannot be one"), std::string::npos) << h.ui.boxTexts().back();
    }
    EXPECT_TRUE(h.files.find(h.home.path(), "*.grp").empty());
    // Looks beside the home directory, where "../evil" would have led; the search above covers the
    // home directory alone.
    EXPECT_FALSE(h.files.exists(h.home / "../evil.grp"));
}

TEST_F(Groups, DeleteAndSpecialOfGroupsReadFromFilesAreFollowedByTheFilesAtOk) {
    h.home.write("Keep.grp", "Keep\r\n1\r\nMain - 0\r\n");
    h.home.write("Gone.grp", "Gone\r\n1\r\nChat - 1\r\n");
    h.home.write("Old.grp", "Old\r\n1\r\nZeta - 7\r\n");
    open([&](Dialog& d) {
        EXPECT_EQ(items(d, r::kGroupList), (Lines{"Gone", "Keep", "Old"}));
        // Place 0 is Gone, whose file was also the first one read and so filled the Selected list.
        d.list(r::kGroupList).setSelection(0);
        d.clicked(r::kGroupDelete);
        // Groups are looked up by text from here on, since the deletion and the rename both shift
        // places in the sorted list.
        d.list(r::kGroupList).setSelection(d.list(r::kGroupList).indexOfExact("Old"));
        answerInput(h, "New");
        d.clicked(r::kGroupSpecial);
        d.list(r::kGroupList).setSelection(d.list(r::kGroupList).indexOfExact("Keep"));
        d.clicked(r::kIdOk);
    });
    EXPECT_FALSE(h.home.exists("Gone.grp")) << "deleted";
    EXPECT_FALSE(h.home.exists("Old.grp"));
    // A group that is renamed but not selected at OK keeps the entries read from its own file.
    EXPECT_EQ(h.home.read("New.grp"), "New\r\n1\r\nZeta - 7\r\n") << "renamed, with its conferences";
    // Opening put Gone's Chat - 1 into the Selected list. Neither deleting Gone nor selecting Keep
    // reloads that list, so OK writes Chat - 1 under Keep and replaces the Main - 0 that its file
    // held.
    EXPECT_EQ(h.home.read("Keep.grp"), "Keep\r\n1\r\nChat - 1\r\n")
        << "the selected group with the Selected list: the first file read was Gone's";
}

TEST_F(Groups, BrokenGroupFilesAreReadAsFarAsTheyGo) {
    // The count of 9 stops at the two lines there are, and bare LF line ends are accepted.
    h.home.write("a.grp", "LfOnly\n9\nMain - 0\nChat - 1\n");  // LF ends, a count too large
    // An unreadable count does not reject the file: the group is listed, without entries.
    h.home.write("b.grp", "NoCount\r\nmany\r\nZeta - 7\r\n");
    h.home.write("c.grp", "Ze\0ro\r\n1\r\nFiles - 350\r\n"s);
    // A directory that matches the pattern must not turn up as a fourth group.
    h.home.makeDir("d.grp");
    open([&](Dialog& d) {
        EXPECT_EQ(items(d, r::kGroupList), (Lines{"LfOnly", "NoCount", "Ze"}));
        EXPECT_EQ(items(d, r::kGroupSelected), (Lines{"Chat - 1", "Main - 0"}));
        d.clicked(r::kIdCancel);
    });
    // Files that are partly readable still count as groups, so no default group is announced.
    EXPECT_TRUE(h.ui.boxes().empty());
}

TEST(GroupsWithoutConferences, AllListsButTheGroupAreEmptyAndMovingSaysSo) {
    AppHarness h;
    readyForPackets(h);
    openInbox(h, {Msg{}}, "JOHN DOE", {});
    h.ui.onDialog("GROUPS", [&](Dialog& d) {
        EXPECT_TRUE(d.list(r::kGroupUnselected).empty());
        EXPECT_TRUE(d.list(r::kGroupSelected).empty());
        d.clicked(r::kGroupRight);
        d.clicked(r::kIdCancel);
    });
    h.host->command(r::cmd::kSetupConferences);
    // Takes the last box, because opening without group files may raise its own box first.
    EXPECT_EQ(h.ui.boxTexts().back(), "No More Items to Move!");
}

// With no packet there are no conferences to group and no board to name a group after.
TEST(GroupsWithoutAPacket, AreRefusedAndNoGroupIsMade) {
    AppHarness h;
    readyForPackets(h, {"outorder.wav"});
    // Ends the file dialog at the start without choosing a packet, so the program runs with none
    // loaded.
    h.ui.onDialog("FILEOPEN", ScriptedUi::press(2));
    ASSERT_TRUE(h.start());
    h.ui.forget();
    // Catches an opening that should not happen: it reports the failure and closes the dialog, so
    // that the command can still return.
    h.ui.byDefault("GROUPS", [](Dialog& d) {
        ADD_FAILURE() << "opened with " << d.list(r::kGroupList).items().size() << " groups";
        d.clicked(r::kIdCancel);
    });
    h.host->command(r::cmd::kSetupConferences);
    EXPECT_EQ(h.ui.boxTexts(), Lines{"No .QWK mail packet was loaded."});
    // A failed check above does not stop the test, so at() is used: it throws on a missing box
    // where an index would read past the end.
    EXPECT_EQ(h.ui.boxes().at(0).caption, "Quorvale");
    EXPECT_TRUE(h.files.find(h.home.path(), "*.grp").empty());
}
