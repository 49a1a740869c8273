// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include "folders/FolderFiles.h"

#include "packet/HeaderRecord.h"
#include "platform/Text.h"
#include "resources/Ids.h"
#include "resources/templates/Folders.h"
#include "resources/templates/Platform.h"
#include "tests/support/PacketHome.h"

using packet::CurrentMessage;
using platform::Dialog;
using platform::test::ScriptedUi;
using namespace testing_support;
namespace r = resources;

namespace {

// Runs the folder dialog, Trash and the source list against files in the program's home, and
// checks the bytes on disk together with what the reader shows. A folder is a .db file made of a
// 128-byte title block and then whole messages, so many checks are sums of 128 and 256. A typical
// test fills the inbox with open(), queues names with typeName() and answers with h.ui.answer(),
// and then runs steps in the dialog through folderDialog(). Names and answers have to be queued
// before the command or click that asks for them. Failing writes are used to show that files,
// lists and typed text stay as they were.
struct Folders : ::testing::Test {
    Folders() { readyForPackets(h, {"mccoy.wav", "fatman2.wav"}); }
    // The reader is JOHN DOE, so a message addressed to that name is personal mail.
    void open(const std::vector<Msg>& msgs) { openInbox(h, msgs, "JOHN DOE", {{"0", "Main"}}); }
    // Runs the folder dialog with these steps, then Done.
    void folderDialog(std::function<void(Dialog&)> steps) {
        h.ui.onDialog("DATABASE", [steps](Dialog& d) {
            steps(d);
            // A step may have ended the dialog itself, and then Done is not clicked again.
            if (!d.ended()) d.clicked(1);
        });
        h.host->command(r::ctl::kUnk);
    }
    // Answers one later INPUT dialog. A test in which two prompts come up has to call it once for
    // each, before they open.
    void typeName(const std::string& name) {
        h.ui.onDialog("INPUT", [name](Dialog& d) {
            d.edited(r::kInputEdit, name);
            d.clicked(1);
        });
    }
    std::string subjectShown() {
        // The header field can carry blanks at its end, which are cut so that tests can compare
        // plain subjects.
        return platform::text::trimTrailingBlanks(h.window().run().current.fields[CurrentMessage::kSubject]);
    }
    static int indexOf(Dialog& d, const std::string& name) {
        return d.list(r::kFolderList).indexOfExact(name);
    }

    AppHarness h;
};

// The one short body line makes the encoded message two blocks long, header and text, which is the
// 256 bytes the size checks count on.
Msg subject(const std::string& s) {
    Msg m;
    m.subject = s;
    m.lines = {"body of " + s};
    return m;
}

}  // namespace

TEST(FolderFileName, FirstEightCharactersBlanksMadeUnderscores) {
    // Blanks at the end go before the name is cut, and blanks inside the eight characters turn
    // into underscores. So "My Mail Folder" is cut after its second blank and gives My_Mail_,
    // while "Work" with blanks behind it stays Work.
    const std::pair<const char*, const char*> cases[] = {
        {"Work", "Work.db"},    {"My Mail Folder", "My_Mail_.db"}, {"  old", "__old.db"},
        {"Work   ", "Work.db"}, {"Personal Mail", "Personal.db"},  {"Personal Stuff", "Personal.db"},
        {"Pers", "Pers.db"},    {"MixedCase", "MixedCas.db"},
    };
    for (const auto& [name, file] : cases) EXPECT_EQ(folders::folderFileName(name), file) << name;
    // The function returns the reason for a refusal, so an empty text means that the name is
    // accepted.
    EXPECT_FALSE(folders::folderNameProblem("a/b").empty());
    EXPECT_TRUE(folders::folderNameProblem("..hidden").empty()) << "..hidden.db is a file in the home";
}

TEST(FolderFiles, ACopyHoldsWhatTheScanListsWithoutFillerOrACutTail) {
    TempHome home;
    const std::string x = encode(subject("x"));
    const std::string y = encode(subject("y"));
    std::string cut = encode(subject("cut"));
    // Makes the header claim 99 blocks, far more than the file has left, so the message runs past
    // the end and must not be copied.
    setBlockField(cut, 0, "99");
    const std::string file = messageFile({}) + x + std::string(128, ' ') + y + cut;
    home.write("in.db", file);
    platform::DiskFiles files;
    std::string why;
    // Without a title the first block is copied as it is, and the offset -1 matches no message, so
    // none is left out on purpose.
    ASSERT_TRUE(folders::copyMessageFile(files, home / "in.db", home / "out.db", std::nullopt, -1, why))
        << why;
    EXPECT_EQ(home.read("out.db"), messageFile({}) + x + y);
    // The offset adds the title block of 128, the length of x and the filler block of 128, which
    // is where y starts. With y left out and a new title given, x alone remains.
    ASSERT_TRUE(folders::copyMessageFile(files, home / "in.db", home / "out.db", "Kept",
                                         static_cast<std::int64_t>(128 + x.size() + 128), why));
    EXPECT_EQ(home.read("out.db"), packet::titleBlock("Kept") + x)
        << "the message at that offset is left out";
}

// Create a folder, append the message twice, open it and read both copies, delete one with
// Trash, rename the folder and reopen it, delete it.
TEST_F(Folders, TheLifeOfAFolder) {
    open({subject("Keep me"), subject("Other")});
    typeName("Work");
    folderDialog([&](Dialog& d) {
        EXPECT_EQ(d.caption(), "Setup Database");
        d.clicked(r::kFolderNew);
        EXPECT_EQ(d.list(r::kFolderList).selectedText(), "Work");
        // New leaves the folder it made selected, so Append needs no selection first.
        d.clicked(r::kFolderAppend);
        d.clicked(r::kFolderAppend);
    });
    EXPECT_EQ(h.ui.boxTexts(), (std::vector<std::string>{"Message appended to folder:\r\nWork",
                                                         "Message appended to folder:\r\nWork"}));
    const std::string file = h.home.read("Work.db");
    ASSERT_EQ(file.size(), 128u + 2 * 256u);
    EXPECT_EQ(file.substr(0, 128), packet::titleBlock("Work"));
    EXPECT_EQ(file.substr(128, 256), file.substr(384, 256)) << "two identical copies";
    // The subject starts 71 bytes into a message header, and the first header follows the 128
    // bytes of the title block.
    EXPECT_EQ(file.substr(128 + 71, 7), "Keep me");

    folderDialog([&](Dialog& d) {
        d.selected(r::kFolderList, indexOf(d, "Work"));
        d.clicked(r::kFolderOpen);
        EXPECT_FALSE(d.ended()) << "the dialog stays open";
    });
    EXPECT_EQ(h.window().run().place.source, packet::SourceKind::Folder);
    EXPECT_EQ(h.window().run().place.messageCount(), 2);
    h.host->command(r::cmd::kOther);
    EXPECT_EQ(subjectShown(), "Keep me");
    h.host->command(r::ctl::kNext);
    EXPECT_EQ(subjectShown(), "Keep me");

    // Trash asks with Yes and No, while deleting a folder asks with OK and Cancel, so each needs
    // its own kind of answer.
    h.ui.answer(platform::answer::kYes);
    h.host->command(r::ctl::kTrash);
    EXPECT_EQ(h.sound.played().back(), "mccoy.wav");
    // One message of 256 bytes is gone: 640 bytes became 384.
    EXPECT_EQ(h.home.read("Work.db").size(), 128u + 256u);
    EXPECT_EQ(h.window().run().place.messageCount(), 1) << "the lists describe the file as it is now";
    // Positions count from 1. The second of two messages was deleted, so the reader steps back
    // from 2 to 1.
    EXPECT_EQ(h.window().run().place.position(), 1) << "the new last message";
    EXPECT_EQ(subjectShown(), "Keep me");

    typeName("Archive");
    folderDialog([&](Dialog& d) {
        d.selected(r::kFolderList, indexOf(d, "Work"));
        d.clicked(r::kFolderRename);
        EXPECT_EQ(d.list(r::kFolderList).items(), std::vector<std::string>{"Archive"});
    });
    EXPECT_FALSE(h.home.exists("Work.db")) << "the old file goes once the copy is complete";
    EXPECT_EQ(h.home.read("Archive.db").substr(0, 128), packet::titleBlock("Archive"));
    EXPECT_EQ(h.home.read("Archive.db").size(), 128u + 256u);

    h.ui.answer(platform::answer::kOk);
    folderDialog([&](Dialog& d) {
        ASSERT_EQ(d.list(r::kFolderList).items(), std::vector<std::string>{"Archive"});
        d.selected(r::kFolderList, 0);
        d.clicked(r::kFolderOpen);
        EXPECT_EQ(h.window().run().place.messageCount(), 1);
        d.clicked(r::kFolderDelete);
        EXPECT_EQ(d.list(r::kFolderList).selectedIndex(), -1) << "nothing left to select";
    });
    EXPECT_EQ(h.ui.boxes().back().text,
              "OK to delete database:\r\nArchive\r\nYou are reading it: the INBOX takes its place.");
    EXPECT_FALSE(h.home.exists("Archive.db"));
}

// Deleting the folder being read makes the inbox the source, where the reader goes on; deleting
// another one leaves the source alone.
TEST_F(Folders, DeletingTheFolderBeingReadGoesBackToTheInbox) {
    // The inbox has three messages and each folder one, so the message count alone tells which
    // source is in force.
    open({subject("Inbox one"), subject("Inbox two"), subject("Inbox three")});
    for (const char* name : {"Keep", "Gone"}) {
        typeName(name);
        folderDialog([](Dialog& d) {
            d.clicked(r::kFolderNew);
            d.clicked(r::kFolderAppend);
        });
    }
    folderDialog([&](Dialog& d) {
        d.selected(r::kFolderList, indexOf(d, "Gone"));
        d.clicked(r::kFolderOpen);
    });
    h.host->command(r::cmd::kOther);
    ASSERT_EQ(h.window().run().place.messageCount(), 1);
    // A reference to the running program's state, so the checks after each dialog see the new
    // values.
    auto& place = h.window().run().place;

    h.ui.answer(platform::answer::kOk);
    folderDialog([&](Dialog& d) {
        d.selected(r::kFolderList, indexOf(d, "Keep"));
        d.clicked(r::kFolderDelete);
    });
    EXPECT_EQ(h.ui.boxes().back().text, "OK to delete database:\r\nKeep") << "not the one being read";
    EXPECT_EQ(place.source, packet::SourceKind::Folder);
    EXPECT_EQ(place.currentFile, "Gone.db");

    h.ui.answer(platform::answer::kCancel);
    folderDialog([&](Dialog& d) {
        d.selected(r::kFolderList, indexOf(d, "Gone"));
        d.clicked(r::kFolderDelete);
    });
    EXPECT_TRUE(h.home.exists("Gone.db")) << "Cancel keeps it, and its reading";
    EXPECT_EQ(place.currentFile, "Gone.db");

    h.ui.answer(platform::answer::kOk);
    folderDialog([&](Dialog& d) {
        d.selected(r::kFolderList, indexOf(d, "Gone"));
        d.clicked(r::kFolderDelete);
    });
    EXPECT_EQ(h.ui.boxes().back().text,
              "OK to delete database:\r\nGone\r\nYou are reading it: the INBOX takes its place.");
    EXPECT_FALSE(h.home.exists("Gone.db"));
    EXPECT_EQ(place.source, packet::SourceKind::Inbox);
    EXPECT_EQ(place.currentFile, packet::kInboxFile);
    EXPECT_EQ(place.messageCount(), 3) << "the inbox's lists, not the deleted folder's";
    EXPECT_EQ(h.window().run().lists.sources.selectedText(), "INBOX");
    h.host->command(r::ctl::kNext);
    // Next leads to the second message, so the return to the inbox had put the reader on its
    // first.
    EXPECT_EQ(subjectShown(), "Inbox two") << "the reader goes on in the inbox";
}

TEST_F(Folders, NamesWhoseFileNamesClashAreRefused) {
    open({subject("x")});
    h.home.write("Personal.db", packet::titleBlock("Personal Stuff"));
    // The first and third give Personal.db, which is taken, and the second differs from it in case
    // alone. The last is refused for its slash, with a text of its own, before any file name comes
    // of it.
    for (const char* name : {"Personal Mail", "personal", "Personal_Things", "a/../../escape"}) {
        typeName(name);
        folderDialog([](Dialog& d) { d.clicked(r::kFolderNew); });
    }
    const auto texts = h.ui.boxTexts();
    ASSERT_EQ(texts.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(texts[static_cast<std::size_t>(i)],
                  "Sorry, the first 8 letters of folder names\r\nmust be unique!");
    EXPECT_NE(texts[3].find("\"/\""), std::string::npos);
    // Pers.db is another file than Personal.db, so a shared beginning shorter than eight
    // characters is no clash.
    typeName("Pers");
    folderDialog([](Dialog& d) { d.clicked(r::kFolderNew); });
    EXPECT_TRUE(h.home.exists("Pers.db"));
    // Button 2 cancels the prompt for the name.
    h.ui.onDialog("INPUT", ScriptedUi::press(2));
    folderDialog([](Dialog& d) { d.clicked(r::kFolderNew); });
    typeName("   ");
    folderDialog([](Dialog& d) { d.clicked(r::kFolderNew); });
    // The two files are Personal.db, written above, and Pers.db.
    EXPECT_EQ(platform::DiskFiles().find(h.home.path(), "*.db").size(), 2u)
        << "a cancelled or empty name does nothing";
}

TEST_F(Folders, RenameToTheSameFileAndToALongName) {
    open({subject("x")});
    h.home.write("Work.db", messageFile({subject("kept")}, "Work"));
    // WORK and Work give the same file name but for case, so this is not a clash: the title block
    // changes, while the file name and the message after it stay.
    typeName("WORK");
    folderDialog([](Dialog& d) {
        d.selected(r::kFolderList, 0);
        d.clicked(r::kFolderRename);
    });
    EXPECT_EQ(platform::DiskFiles().find(h.home.path(), "*.db"), std::vector<std::string>{"Work.db"})
        << "same file name: the title is rewritten in place";
    EXPECT_EQ(h.home.read("Work.db").substr(0, 128), packet::titleBlock("WORK"));
    EXPECT_EQ(h.home.read("Work.db").substr(128 + 71, 4), "kept");
    // 204 characters are more than a title block holds, so the title is cut at 128. The file name
    // takes the first eight, WORKnnnn.
    const std::string longName = "WORK" + std::string(200, 'n');
    typeName(longName);
    folderDialog([](Dialog& d) {
        d.selected(r::kFolderList, 0);
        d.clicked(r::kFolderRename);
    });
    EXPECT_EQ(h.home.read("WORKnnnn.db").substr(0, 128), longName.substr(0, 128)) << "a full block, no blank";
    EXPECT_FALSE(h.home.exists("Work.db"));
    folderDialog([&](Dialog& d) {
        // Empties the list on the screen while the folder file stays, which is the quickest way to
        // the two refusals below.
        d.list(r::kFolderList).clear();
        d.clicked(r::kFolderRename);
        d.clicked(r::kFolderDelete);
    });
    EXPECT_EQ(h.ui.boxes().back().text, "There are no folders to delete!");
    EXPECT_EQ(h.ui.boxes()[h.ui.boxes().size() - 2].text, "There are no folders to rename!");
}

TEST_F(Folders, DeletingTheFirstEntrySelectsTheNewFirstAndRenameGoesToTheEnd) {
    open({subject("x")});
    for (const char* n : {"Alpha", "Beta", "Gamma"})
        h.home.write(std::string(n) + ".db", packet::titleBlock(n));
    h.ui.answer(platform::answer::kOk);
    typeName("Aardvark");
    folderDialog([](Dialog& d) {
        d.selected(r::kFolderList, 0);
        d.clicked(r::kFolderDelete);
        // Alpha was entry 0, and Beta has moved up into its place. The selection stays on entry 0,
        // so the rename that follows acts on Beta.
        EXPECT_EQ(d.list(r::kFolderList).selectedText(), "Beta");
        d.clicked(r::kFolderRename);
        EXPECT_EQ(d.list(r::kFolderList).items(), (std::vector<std::string>{"Gamma", "Aardvark"}))
            << "the new name at the end until the dialog opens again";
    });
    // A fresh opening builds the list anew, and Aardvark now comes before Gamma.
    folderDialog([](Dialog& d) {
        EXPECT_EQ(d.list(r::kFolderList).items(), (std::vector<std::string>{"Aardvark", "Gamma"}));
        d.clicked(r::kFolderHelp);
    });
    EXPECT_EQ(h.ui.boxes().back().text,
              "\r\nUse Add to apend the current message\r\nto the currently selected database.\r\nUse the "
              "controls on "
              "the right\r\nto create new, rename, or delete databases.");
}

TEST_F(Folders, MessPlusCopiesAMessageOfAnyLengthWhole) {
    // 300 lines of 100 characters: a message of 237 blocks, beyond the old limit of 151.
    Msg big = subject("Long one");
    big.lines.assign(300, std::string(100, 'L'));
    open({big, subject("Other")});
    const std::string inbox = h.home.read("WORK/MESSAGES.DAT");
    // The inbox also starts with a block of its own, so the message's header is at 128. Its block
    // count times 128 gives the length in bytes, which is later used to cut the same bytes out of
    // the inbox.
    const std::size_t length = static_cast<std::size_t>(packet::header::blockCount(
                                   reinterpret_cast<const unsigned char*>(inbox.data()) + 128)) *
                               128u;
    // Guards the test itself: a message of 19328 bytes or less would prove nothing about long
    // ones.
    ASSERT_GT(length, 151u * 128u);
    h.home.write("Work.db", packet::titleBlock("Work"));
    folderDialog([&](Dialog& d) {
        d.selected(r::kFolderList, 0);
        d.clicked(r::kFolderAppend);
    });
    EXPECT_EQ(h.ui.boxTexts().back(), "Message appended to folder:\r\nWork");
    EXPECT_EQ(h.home.read("Work.db"), packet::titleBlock("Work") + inbox.substr(128, length))
        << "header and every body block, byte for byte";
}

TEST_F(Folders, AppendingToAFolderWhoseFileVanishedMakesItAgain) {
    open({subject("x")});
    h.home.write("Work.db", packet::titleBlock("Work"));
    folderDialog([&](Dialog& d) {
        // Removed while the dialog is open, so the list still offers an entry whose file is gone.
        std::filesystem::remove(h.home / "Work.db");
        d.selected(r::kFolderList, 0);
        d.clicked(r::kFolderAppend);
    });
    // The title was stored in the file that vanished, so the new title block is made from the file
    // name, extension included.
    EXPECT_EQ(h.home.read("Work.db").substr(0, 128), packet::titleBlock("Work.db"))
        << "its file name as its title";
    EXPECT_EQ(h.window().run().place.rememberedFolder, 0) << "Done remembers the selection";
}

TEST_F(Folders, TrashOnAnEmptySourceAndTheAnswerNo) {
    open({subject("one"), subject("two")});
    h.ui.answer(platform::answer::kNo);
    h.host->command(r::ctl::kTrash);
    EXPECT_EQ(h.ui.boxes().back().text, "Delete this messge from database?");
    EXPECT_EQ(h.window().run().place.messageCount(), 2);
    // A title block with nothing after it is a folder without messages.
    h.home.write("Empty.db", packet::titleBlock("Empty"));
    // The file was written behind the program's back, so the source list has to be rebuilt before
    // the folder can be chosen.
    h.window().intake().buildSourceList();
    h.host->choose(r::ctl::kSourceList, h.window().run().lists.sources.indexOfExact("Empty"));
    // No answer is queued, because on an empty source Trash gives a notice and has nothing to ask.
    h.host->command(r::ctl::kTrash);
    EXPECT_EQ(h.ui.boxes().back().text, "This database has no messages to delete!");
}

TEST_F(Folders, TrashInThePersonalViewRemovesTheShownPersonalMessage) {
    Msg a = subject("first");
    Msg b = subject("mine one");
    b.to = "JOHN DOE";
    Msg c = subject("third");
    Msg d = subject("mine two");
    d.to = "JOHN DOE";
    // Messages 2 and 4 are personal, with others between them, so stepping through personal mail
    // differs from stepping through the whole file.
    open({a, b, c, d});
    ASSERT_TRUE(h.window().run().place.personalView());
    EXPECT_EQ(subjectShown(), "mine one");
    h.ui.answer(platform::answer::kYes);
    h.host->command(r::ctl::kTrash);
    // Both counts drop by one, 4 to 3 overall and 2 to 1 for personal mail, so the two lists stay
    // in step with the file.
    EXPECT_EQ(h.window().run().place.messageCount(), 3);
    EXPECT_EQ(h.window().run().place.personalCount(), 1);
    EXPECT_TRUE(h.window().run().place.personalView());
    EXPECT_EQ(subjectShown(), "mine two") << "the personal message that followed";
    h.ui.answer(platform::answer::kYes);
    h.host->command(r::ctl::kTrash);
    EXPECT_FALSE(h.window().run().place.personalView()) << "no personal mail left";
    // With the last personal message gone the view falls back to the whole inbox. The deleted
    // message was its last, so the reader lands on the new last one.
    EXPECT_EQ(subjectShown(), "third");
    const std::string file = h.home.read("WORK/MESSAGES.DAT");
    EXPECT_EQ(file.size(), 128u + 2 * 256u);
    EXPECT_EQ(file.substr(0, 128), messageFile({}).substr(0, 128)) << "the first block as it was";
}

TEST_F(Folders, AnInterruptedRewriteLeavesTheFileAsItWas) {
    open({subject("one"), subject("two")});
    const std::string before = h.home.read("WORK/MESSAGES.DAT");
    // The shorter inbox would need 128 + 256 = 384 bytes, so a limit of 300 stops the rewrite
    // after it has begun and before it is complete.
    h.files.failWritesAfter(300);
    h.ui.answer(platform::answer::kYes);
    h.host->command(r::ctl::kTrash);
    EXPECT_FALSE(h.window().destroyed()) << "the program goes on";
    EXPECT_EQ(h.ui.boxes().back().text, "The message could not be deleted from\r\n" +
                                            (h.home / "WORK/MESSAGES.DAT") +
                                            ": No space left on device.\r\nThe file is as it was.");
    // The old file can only be intact if the new contents were not written over it; the check for
    // .tmp files below covers the half-made copy.
    EXPECT_EQ(h.home.read("WORK/MESSAGES.DAT"), before);
    EXPECT_EQ(h.window().run().place.messageCount(), 2) << "the lists are as they were";
    EXPECT_EQ(platform::DiskFiles().find(h.home / "WORK", "*.tmp").size(), 0u) << "no temporary file is left";
}

// On a full disk, each command that writes says why it failed and leaves everything as it was,
// the text being written in the message area included.
TEST_F(Folders, AFullDiskIsToldAndTheProgramGoesOnWithEverythingAsItWas) {
    open({subject("one"), subject("two")});
    h.home.write("Work.db", packet::titleBlock("Work"));
    const std::string work = h.home.read("Work.db");
    // Puts text into the message area first, so the last check can show that none of the three
    // failures disturbed it.
    h.host->edit().insert("A reply I am typing\r\n");
    const std::string typed = h.host->edit().text();
    // Set after the folder and the typed text are in place, so the commands below are what runs
    // into the full disk.
    h.files.failWritesAfter(0);
    const std::string full = ": No space left on device.\r\nThe folders are as they were.";

    typeName("Other");
    folderDialog([&](Dialog& d) {
        d.clicked(r::kFolderNew);
        // The list must not run ahead of the disk: an entry for a file that was not written could
        // not be opened.
        EXPECT_EQ(d.list(r::kFolderList).items(), std::vector<std::string>{"Work"}) << "no new folder";
    });
    EXPECT_EQ(h.ui.boxes().back().text, "Cannot write " + (h.home / "Other.db") + full);
    EXPECT_FALSE(h.home.exists("Other.db"));

    typeName("Renamed");
    folderDialog([&](Dialog& d) {
        d.selected(r::kFolderList, indexOf(d, "Work"));
        // The new file cannot be written, so the old one must not be removed; the rename has no
        // effect on either the list or the disk.
        d.clicked(r::kFolderRename);
        EXPECT_EQ(d.list(r::kFolderList).items(), std::vector<std::string>{"Work"}) << "the old name stays";
    });
    EXPECT_EQ(h.ui.boxes().back().text, "Cannot write " + (h.home / "Renamed.db") + full);
    EXPECT_EQ(h.home.read("Work.db"), work);
    EXPECT_FALSE(h.home.exists("Renamed.db"));

    folderDialog([&](Dialog& d) {
        d.selected(r::kFolderList, indexOf(d, "Work"));
        d.clicked(r::kFolderAppend);
    });
    EXPECT_EQ(h.ui.boxes().back().text, "The message could not be appended to\r\n" + (h.home / "Work.db") +
                                            ": No space left on device.\r\nThe folder is as it was.");
    EXPECT_EQ(h.home.read("Work.db"), work);

    EXPECT_FALSE(h.window().destroyed());
    EXPECT_EQ(h.host->edit().text(), typed) << "what the user typed is still there";
}

// Every folder file is listed, also two of one title, and no new or renamed folder is ever
// written over a file that is there.
TEST_F(Folders, TwoFoldersOfOneTitleAreBothListedAndNeitherIsOverwritten) {
    open({subject("x")});
    // One message here and two in b.db, so the count shows which of the two equal titles was
    // opened.
    h.home.write("a.db", messageFile({subject("in a")}, "Work"));
    const std::string b = messageFile({subject("in b"), subject("more of b")}, "Work");
    h.home.write("b.db", b);
    // One name for New and one for Rename. Both would give b.db, which is there already, so both
    // have to be refused.
    typeName("b");
    typeName("b");
    folderDialog([&](Dialog& d) {
        EXPECT_EQ(d.list(r::kFolderList).items(), (std::vector<std::string>{"Work", "Work"}));
        d.clicked(r::kFolderNew);
        d.selected(r::kFolderList, 0);
        d.clicked(r::kFolderRename);
        EXPECT_EQ(d.list(r::kFolderList).count(), 2);
        d.selected(r::kFolderList, 1);
        d.clicked(r::kFolderOpen);
    });
    EXPECT_EQ(h.ui.boxTexts(),
              (std::vector<std::string>{"Sorry, the first 8 letters of folder names\r\nmust be unique!",
                                        "Sorry, the first 8 letters of folder names\r\nmust be unique!"}));
    EXPECT_EQ(h.home.read("b.db"), b) << "b.db as it was";
    EXPECT_TRUE(h.home.exists("a.db"));
    EXPECT_EQ(h.window().run().place.currentFile, "b.db") << "each entry opens its own file";
    EXPECT_EQ(h.window().run().place.messageCount(), 2);
    // The source list holds both as well, each with its file.
    auto& sources = h.window().run().lists.sources;
    EXPECT_EQ(sources.items(), (std::vector<std::string>{"INBOX", "OUTBOX", "Work", "Work", "MESSAGE BASE"}));
    // Entries 0 and 1 are INBOX and OUTBOX, so entry 2 is the first Work, which belongs to a.db.
    h.host->choose(r::ctl::kSourceList, 2);
    EXPECT_EQ(h.window().run().place.currentFile, "a.db");
    EXPECT_EQ(subjectShown(), "in a");
}

// The source list goes by the folder's file, whatever its title says.
TEST_F(Folders, AFolderWhoseTitleDoesNotGiveItsFileOpensFromTheSourceList) {
    // By the naming rule the title "archive" would give archive.db, a file that does not exist.
    // Opening the folder works only if the entry remembers zzz.db.
    h.home.write("zzz.db", messageFile({subject("old one"), subject("older one")}, "archive"));
    open({subject("x")});
    auto& sources = h.window().run().lists.sources;
    h.host->choose(r::ctl::kSourceList, sources.indexOfExact("archive"));
    EXPECT_EQ(h.window().run().place.currentFile, "zzz.db");
    EXPECT_EQ(h.window().run().place.messageCount(), 2);
    EXPECT_EQ(subjectShown(), "old one");
    for (const std::string& t : h.ui.boxTexts()) EXPECT_EQ(t.find("no messages yet"), std::string::npos);
}

// Renaming the folder being read moves the reader with it.
TEST_F(Folders, RenamingTheFolderBeingReadFollowsItToItsNewFile) {
    h.home.write("Work.db", messageFile({subject("first"), subject("second")}, "Work"));
    open({subject("x")});
    auto& sources = h.window().run().lists.sources;
    h.host->choose(r::ctl::kSourceList, sources.indexOfExact("Work"));
    // Moves on to the second message, so that a lost place after the rename would show.
    h.host->command(r::ctl::kNext);
    ASSERT_EQ(subjectShown(), "second");
    typeName("Saved");
    folderDialog([&](Dialog& d) {
        d.selected(r::kFolderList, indexOf(d, "Work"));
        d.clicked(r::kFolderRename);
    });
    EXPECT_FALSE(h.home.exists("Work.db"));
    EXPECT_EQ(h.window().run().place.currentFile, "Saved.db");
    EXPECT_EQ(sources.selectedText(), "Saved") << "the source list names it as it now is";
    h.ui.forget();
    // This steps back from the second message to the first. It finds its message without any box,
    // so the reader is working on Saved.db and not on the removed Work.db.
    h.host->command(r::ctl::kLast);
    EXPECT_EQ(subjectShown(), "first");
    EXPECT_TRUE(h.ui.boxes().empty());
}

// The source list shows the folders as they are and the source in force, at once.
TEST_F(Folders, TheSourceListFollowsTheFolderDialog) {
    open({subject("x")});
    // Refers to the live list, which is checked after each dialog without being rebuilt by the
    // test, so the program has to keep it up to date itself.
    auto& sources = h.window().run().lists.sources;
    typeName("Work");
    folderDialog([](Dialog& d) { d.clicked(r::kFolderNew); });
    // Folders stand between OUTBOX and MESSAGE BASE, so a new one moves the last entry down by
    // one.
    EXPECT_EQ(sources.items(), (std::vector<std::string>{"INBOX", "OUTBOX", "Work", "MESSAGE BASE"}))
        << "a new folder";
    EXPECT_EQ(sources.selectedText(), "INBOX");
    folderDialog([&](Dialog& d) {
        d.selected(r::kFolderList, indexOf(d, "Work"));
        d.clicked(r::kFolderOpen);
    });
    EXPECT_EQ(sources.selectedText(), "Work") << "an opened folder is the source in force";
    h.ui.answer(platform::answer::kOk);
    folderDialog([&](Dialog& d) {
        d.selected(r::kFolderList, indexOf(d, "Work"));
        d.clicked(r::kFolderDelete);
    });
    EXPECT_EQ(sources.items(), (std::vector<std::string>{"INBOX", "OUTBOX", "MESSAGE BASE"}))
        << "a deleted one goes";
}
