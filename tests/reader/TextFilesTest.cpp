// SPDX-License-Identifier: GPL-3.0-or-later
// Text files, the clipboard, printing and the packet's own texts, through the scripted backend.
#include "reader/TextFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "resources/Ids.h"
#include "resources/templates/Platform.h"
#include "resources/templates/Reader.h"
#include "tests/support/PacketHome.h"
#include "tools/Archive.h"

using platform::Dialog;
using platform::Encoding;
using platform::test::ScriptedUi;
using Line = platform::Spooler::Line;
using Part = platform::Spooler::Part;
using namespace testing_support;
namespace r = resources;

namespace {

// Both the area's text and the files written from it end their lines with these two bytes, so
// expected texts are built with this constant wherever a run of repeated letters stands before the
// line break.
const std::string kCrLf = "\r\n";

// Tests drive the whole program by command numbers and then look at what it left behind: the
// area's text, files in the home directory, the boxes and dialogs that h.ui recorded, and what
// reached h.spooler. A dialog runs inside the command that opens it, so its handler has to be
// registered before press().
struct TextFiles : ::testing::Test {
    TextFiles() { readyForPackets(h); }
    // An inbox of these messages, opened at start and shown in the edit-box view.
    void open(const std::vector<Msg>& msgs, const std::string& control = sampleControl()) {
        // The packet is written before start(), which is when it is opened. ASSERT_TRUE may only
        // stand in a function that returns void, so open() returns nothing and the tests reach the
        // program through h.
        writeInbox(h.home, control, messageFile(msgs));
        ASSERT_TRUE(h.start());
        press(r::cmd::kEditBox);
        // Forgetting what was recorded during the start lets a test compare the complete list of
        // boxes, or take dialogs().front(), and find its own steps alone there.
        h.ui.forget();
    }
    // The area then holds "one\r\ntwo\r\n", and several tests count on its offsets: "one" is 0 to
    // 3, its line break 3 to 5, "two" 5 to 8. Changing these texts means changing the selections
    // too.
    void openSample() { open({message("FIRST", {"one", "two"}), message("SECOND", {"three"})}); }
    static Msg message(const std::string& subject, std::vector<std::string> lines) {
        Msg m;
        m.to = "JOHN DOE";
        m.subject = subject;
        m.lines = std::move(lines);
        return m;
    }
    // Menu commands (r::cmd) and buttons of the main window (r::ctl) go through the same call, so
    // a test may give either kind of number.
    void press(int id) { h.host->command(id); }
    platform::TextEditBuffer& area() { return h.host->edit(); }
    // The next file dialog takes this name and OK.
    void chooseFile(const std::string& name) {
        // Both dialogs get the answer, so one call serves imports as well as saves and PDF files.
        // A default answer stays in force for later dialogs: the Save Ascii test chooses a name
        // once and saves three times. The name is captured by value because the handler runs after
        // this function has returned.
        for (const char* t : {"FILEOPEN", "FILESAVE"})
            h.ui.byDefault(t, [name](Dialog& d) {
                d.edited(r::kFileName, name);
                d.clicked(r::kIdOk);
            });
    }
    // Runs Print Buffer once and presses OK. What `set` does happens before that OK, so it can
    // check the dialog's first state or change the choices; without it the defaults are printed.
    void print(std::function<void(Dialog&)> set = {}) {
        h.ui.onDialog("PRINT", [set](Dialog& d) {
            // Calling an empty std::function throws, so print() without an argument depends on
            // this test.
            if (set) set(d);
            d.clicked(r::kIdOk);
        });
        press(r::cmd::kPrintBuffer);
    }
    // The temporary files in the home, once the message base has taken in the packet (and
    // removed its private copy of it).
    std::vector<std::string> leftovers() {
        h.settleBase();
        std::vector<std::string> out;
        // The iterator does not go into subdirectories: temporary files are looked for beside the
        // saved files, not in WORK.
        for (const auto& e : std::filesystem::directory_iterator(h.home.path())) {
            const std::string n = e.path().filename().string();
            if (n.ends_with(".tmp")) out.push_back(n);
        }
        return out;
    }

    AppHarness h;
};

}  // namespace

TEST(TextFileLines, EveryKindOfTextFileReadsAsLinesWithNothingLost) {
    // Two different letters show where the long line is broken: the cut has to fall exactly
    // between the last a, byte 255, and the first b.
    const std::string b300 = std::string(255, 'a') + std::string(45, 'b');
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // In the mixed case CR LF counts as one break after "a", the next LF ends an empty line, one
    // CR ends "b", the second CR ends another empty line, and "c" needs no break. The zero-byte
    // case gives its length, 5, because a plain literal would stop at the zero. The 0x1A literal
    // is in two pieces since the a of "after" would otherwise be read as a further hex digit.
    const Case cases[] = {
        {"CR LF ends", "one\r\ntwo\r\n", {"one", "two"}},
        {"LF only", "one\ntwo\n", {"one", "two"}},
        {"CR only", "one\rtwo\r", {"one", "two"}},
        {"mixed, with empty lines", "a\r\n\nb\r\rc", {"a", "", "b", "", "c"}},
        {"no final line break", "one\r\ntwo", {"one", "two"}},
        {"an empty file is one empty line", "", {""}},
        {"one line break", "\r\n", {""}},
        {"a zero byte becomes a blank", std::string("a\0b\r\n", 5), {"a b"}},
        {"0x1A ends the text",
         "one\r\n\x1A"
         "after the mark\r\n",
         {"one"}},
        {"bytes from 128 up stay", "\xC9\xCD\xBB \x80\xFF\r\n", {"\xC9\xCD\xBB \x80\xFF"}},
        {"300 bytes go on in the next line",
         b300 + "\r\nnext",
         {std::string(255, 'a'), std::string(45, 'b'), "next"}},
        {"exactly 255 is one line", std::string(255, 'x'), {std::string(255, 'x')}},
        {"510 is two", std::string(510, 'y') + "\n", {std::string(255, 'y'), std::string(255, 'y')}},
    };
    // EXPECT goes on after a failure, so one run reports each failing case, and the label tells
    // which one it was.
    for (const Case& c : cases) EXPECT_EQ(reader::textFileLines(c.bytes), c.lines) << c.what;
}

TEST_F(TextFiles, ImportInsertsTheFileAtTheCaretInsideTheMessage) {
    openSample();
    // The second line has 300 letters, so the import has to break it into 255 and 45 just as
    // textFileLines does; the expected text below shows both pieces with a line break of their
    // own.
    h.home.write("in.txt", "inserted\r\n" + std::string(300, 'L') + "\r\n");
    area().setSelection(2, 2);  // inside "one"
    chooseFile("in.txt");
    press(r::cmd::kImportAscii);
    // The caret stood between "on" and "e". The first imported line continues "on", and as the
    // import ends with a line break, the "e" that was behind the caret starts a line of its own.
    EXPECT_EQ(area().text(), "oninserted\r\n" + std::string(255, 'L') + kCrLf + std::string(45, 'L') + kCrLf +
                                 "e\r\ntwo\r\n");
    EXPECT_EQ(h.ui.dialogs().front().name, "FILEOPEN");
    EXPECT_TRUE(h.ui.boxes().empty());
    // Load does the same; a selection is replaced.
    area().setSelection(0, 2);
    // This file has no line break, yet "X" arrives as "X\r\n": an imported line gets its break
    // even when the file ends without one. The selection 0 to 2 is the "on" left from the first
    // import, and it is gone afterwards.
    h.home.write("two.txt", "X");
    chooseFile("two.txt");
    press(r::ctl::kLoad);
    EXPECT_TRUE(area().text().starts_with("X\r\ninserted\r\n"));
}

TEST_F(TextFiles, ImportIsInTheHomeDirectoryAndCancelOrADirectoryImportsNothing) {
    openSample();
    const std::string before = area().text();
    h.home.makeDir("letters");
    // The handler runs during the press() below, while the locals it captures by reference still
    // exist. It goes through the dialog in order: first state, a directory name, then Cancel.
    h.ui.onDialog("FILEOPEN", [&](Dialog& d) {
        EXPECT_EQ(d.control(r::kFileName).text(), "*.*");
        EXPECT_EQ(d.control(r::kFileDirText).text(), h.home.path());
        // A directory typed as the name is entered, and the dialog stays.
        d.edited(r::kFileName, "letters");
        d.clicked(r::kIdOk);
        // OK on a directory changes the directory shown and must not end the dialog, or the import
        // would be handed a directory instead of a file.
        EXPECT_FALSE(d.ended());
        EXPECT_EQ(d.control(r::kFileDirText).text(), h.home / "letters");
        d.clicked(r::kIdCancel);
    });
    press(r::cmd::kImportAscii);
    EXPECT_EQ(area().text(), before);
    EXPECT_TRUE(h.ui.boxes().empty());
}

TEST_F(TextFiles, AFileThatCannotBeReadIsSaidAndTheAreaStays) {
    openSample();
    const std::string before = area().text();
    h.home.write("secret.txt", "private");
    // The file exists and has content, so what is tested is the refusal by the system and not a
    // missing file. The box has to give the full path and the system's reason.
    h.files.refuseReading("secret.txt");
    chooseFile("secret.txt");
    press(r::cmd::kImportAscii);
    EXPECT_EQ(area().text(), before);
    // ASSERT stops the test here if the count is wrong, because the lines below index the first
    // box.
    ASSERT_EQ(h.ui.boxes().size(), 1u);
    EXPECT_EQ(h.ui.boxes()[0].text, "Cannot read " + (h.home / "secret.txt") + ":\r\nPermission denied");
    EXPECT_EQ(h.ui.boxes()[0].caption, "Quorvale");
}

TEST_F(TextFiles, AFileLargerThanTheAreaFillsItAndSaysHowMuchIsIn) {
    openSample();
    const int limit = platform::EditArea::kLimit;
    // Each line of the big file takes 100 bytes in the area, 98 letters and CR LF, so this is the
    // number of complete lines that fit.
    const int whole = limit / 100;
    // A line that fits in part keeps what fits, but never a CR without its LF.
    const int filled = whole * 100 + std::min(limit % 100, 98);
    // The message counts complete lines; a line that is in only partly is not included in the
    // number.
    const std::string said = "big.txt does not fit in the message area whole:\r\nonly its first " +
                             std::to_string(whole) + " lines are in.";
    struct Case {
        const char* what;
        std::string lineEnd;
        int lines;
        int length;
        std::vector<std::string> boxes;
    };
    // The LF case is there because size in the file and size in the area differ: its lines have 99
    // bytes on disk and 100 in the area, so the limit has to be applied to the converted text. The
    // last case, exactly `whole` lines, stays within the limit and must bring no box.
    const Case cases[] = {
        {"CR LF lines past the limit", kCrLf, whole + 100, filled, {said}},
        {"LF lines, each shown a byte longer", "\n", 2 * whole, filled, {said}},
        {"a file that just fits", kCrLf, whole, whole * 100, {}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty area, so the whole limit is free for the file, and from
        // an empty list of boxes, since that list is compared as a whole.
        area().clear();
        h.ui.forget();
        std::string big;
        for (int i = 0; i < c.lines; ++i) big += std::string(98, 'z') + c.lineEnd;
        h.home.write("big.txt", big);
        chooseFile("big.txt");
        press(r::cmd::kImportAscii);
        EXPECT_EQ(area().length(), c.length) << c.what;
        EXPECT_EQ(h.ui.boxTexts(), c.boxes) << c.what;
    }
}

TEST_F(TextFiles, SaveAsciiWritesEveryLineAndATypedLastLineToo) {
    openSample();
    chooseFile("out.txt");
    press(r::cmd::kSaveAscii);
    EXPECT_EQ(h.ui.dialogs().front().name, "FILESAVE");
    // The area's text ends with a line break, which leaves an empty line after it. Writing that
    // line as well would add a second CR LF at the end of the file.
    EXPECT_EQ(h.home.read("out.txt"), "one\r\ntwo\r\n") << "nothing for the empty last line";
    // Here the last line holds text and no break. It must not be taken for the empty last line of
    // the case before: it is written, and gets its CR LF in the file.
    area().setText("typed\r\nno break at the end");
    press(r::cmd::kSaveAscii);
    EXPECT_EQ(h.home.read("out.txt"), "typed\r\nno break at the end\r\n");
    area().setText("\xC9\xCD\xBB\r\n");
    press(r::cmd::kSaveAscii);
    EXPECT_EQ(h.home.read("out.txt"), "\xC9\xCD\xBB\r\n") << "bytes as they are";
}

// A save that breaks off may change nothing the user already had: the old content is still there,
// and no .tmp file stays behind in the home directory.
TEST_F(TextFiles, AFailingSaveSaysWhyAndLeavesTheOldFileWhole) {
    openSample();
    h.home.write("out.txt", "the old file\r\n");
    h.files.failWritesAfter(3);
    chooseFile("out.txt");
    press(r::cmd::kSaveAscii);
    EXPECT_EQ(h.home.read("out.txt"), "the old file\r\n");
    EXPECT_TRUE(leftovers().empty());
    EXPECT_EQ(h.ui.boxTexts(), std::vector<std::string>{"Cannot save " + (h.home / "out.txt") +
                                                        ":\r\nNo space left on device"});
    // A value of -1 ends the failing writes, so the next save succeeds. It goes through the Save
    // button, which adds header lines; therefore the check is just that the old content has been
    // replaced.
    h.files.failWritesAfter(-1);
    press(r::ctl::kSave);
    EXPECT_NE(h.home.read("out.txt"), "the old file\r\n") << "and the program goes on";
}

TEST_F(TextFiles, TheSaveButtonWritesTheHeaderLinesThenTheText) {
    openSample();
    chooseFile("msg.txt");
    press(r::ctl::kSave);
    // Six header lines, an empty line, then the area's text. Save Ascii writes the same area
    // without the header, so the two commands must not be merged into one.
    EXPECT_EQ(h.home.read("msg.txt"),
              "Date: 12-22-26 09:00\r\nTo:   JOHN DOE\r\nFrom: SYSOP\r\nSubj: FIRST\r\nConf: Main - 0\r\n"
              "Num:  1      1 of 2\r\n\r\none\r\ntwo\r\n");
}

TEST_F(TextFiles, TheSaveButtonWithoutAMessageWritesTheTextAlone) {
    // An inbox without messages leaves no current message to take header lines from, and then the
    // empty line that would follow them is left out as well.
    open({});
    area().setText("a note\r\n");
    chooseFile("note.txt");
    press(r::ctl::kSave);
    EXPECT_EQ(h.home.read("note.txt"), "a note\r\n");
}

TEST_F(TextFiles, PrintingAfterCancelDoesNothing) {
    openSample();
    // Cancel in the print dialog has to end both commands, the printer's and the PDF's, before
    // anything is written or handed to the spooler.
    for (const int command : {r::cmd::kPrintBuffer, r::cmd::kPrintToPdf}) {
        h.ui.onDialog("PRINT", ScriptedUi::press(r::kIdCancel));
        press(command);
    }
    // Print to PDF asks twice, first for what to print and then for the file. Cancel in the second
    // dialog must undo the OK given in the first.
    h.ui.onDialog("PRINT", ScriptedUi::press(r::kIdOk));
    h.ui.onDialog("FILESAVE", ScriptedUi::press(r::kIdCancel));
    press(r::cmd::kPrintToPdf);
    // Drawn documents are recorded in printed() and raw files in jobs(), so both have to be empty
    // before one can say that nothing was printed.
    EXPECT_TRUE(h.spooler.printed().empty());
    EXPECT_TRUE(h.spooler.jobs().empty());
    EXPECT_FALSE(h.home.exists("temp.txt"));
}

TEST_F(TextFiles, PrintingByDefaultDrawsTheWholeAreaAndWritesTempTxt) {
    openSample();
    print([](Dialog& d) {
        EXPECT_EQ(d.caption(), "Print Message");
        EXPECT_EQ(d.control(r::kPrintHeader).checked(), 0);
        EXPECT_EQ(d.control(r::kPrintBody).checked(), 1);
        EXPECT_EQ(d.control(r::kPrintAll).checked(), 0);
        EXPECT_EQ(d.control(r::kPrintCopies).text(), "1");
        EXPECT_TRUE(d.control(r::kPrintCopies).enabled());
    });
    ASSERT_EQ(h.spooler.printed().size(), 1u);
    const auto& printed = h.spooler.printed()[0];
    EXPECT_EQ(printed.pdf, "") << "to the printer";
    EXPECT_EQ(printed.document.title, "Quorvale");
    EXPECT_EQ(printed.document.copies, 1);
    // One part with three lines: "one", "two" and the empty line behind the last break. A Line
    // also holds its character set, which takes part in the comparison; left out, it is CP437.
    EXPECT_EQ(printed.document.parts, (std::vector<Part>{{{"one"}, {"two"}, {""}}}))
        << "every line, the empty last one included, in CP437";
    // Each of the three lines is written with CR LF, the empty one too. That is one line break
    // more than Save Ascii writes for the same area.
    EXPECT_EQ(h.home.read("temp.txt"), "one\r\ntwo\r\n\r\n");
    EXPECT_TRUE(h.spooler.jobs().empty()) << "no raw job";
    EXPECT_TRUE(h.ui.boxes().empty()) << "success says nothing";
}

TEST_F(TextFiles, TheCheckBoxesAndCopiesHaveTheirPlainMeaning) {
    openSample();
    const Part header{{"Date: 12-22-26 09:00"}, {"To:   JOHN DOE"}, {"From: SYSOP"},
                      {"Subj: FIRST"},          {"Conf: Main - 0"}, {"Num:  1      1 of 2"}};
    // A click turns a check box over. The header starts unchecked and the body checked, so one
    // click gives both.
    print([](Dialog& d) {
        d.clicked(r::kPrintHeader);
        d.edited(r::kPrintCopies, "3");
    });
    // The dialog opens with its defaults again and does not remember the last choice: if the
    // header were still checked from the first print, this click would turn it off.
    print([](Dialog& d) {
        d.clicked(r::kPrintHeader);
        d.clicked(r::kPrintBody);
    });
    ASSERT_EQ(h.spooler.printed().size(), 2u);
    Part both = header;
    // The body has the same three lines as in a print without header; the empty string in front of
    // them is the separator that the header brings.
    both.insert(both.end(), {{""}, {"one"}, {"two"}, {""}});
    EXPECT_EQ(h.spooler.printed()[0].document.parts, std::vector<Part>{both})
        << "an empty line after the header";
    EXPECT_EQ(h.spooler.printed()[0].document.copies, 3);
    EXPECT_EQ(h.spooler.printed()[1].document.parts, std::vector<Part>{header}) << "the header alone";
    // The second print has replaced the file of the first. The header alone is written without the
    // separating empty line.
    EXPECT_EQ(h.home.read("temp.txt"),
              "Date: 12-22-26 09:00\r\nTo:   JOHN DOE\r\nFrom: SYSOP\r\nSubj: FIRST\r\nConf: Main - 0\r\n"
              "Num:  1      1 of 2\r\n");
}

TEST_F(TextFiles, PrintAllPrintsEveryMessageOfTheSourceOnPagesOfItsOwn) {
    openSample();
    // The area is changed first to show where the texts come from: Print All reads the messages of
    // the source and ignores what stands in the area.
    area().setText("edited, and not printed");
    print([](Dialog& d) { d.clicked(r::kPrintAll); });
    // The file has to be read here, before the next print overwrites it. The form feed stands
    // between the messages and not after the last one. A message taken from the source also has no
    // empty last line, unlike the area.
    EXPECT_EQ(h.home.read("temp.txt"), "one\r\ntwo\r\n\fthree\r\n") << "a form feed between messages";
    print([](Dialog& d) {
        d.clicked(r::kPrintAll);
        d.clicked(r::kPrintHeader);
    });
    ASSERT_EQ(h.spooler.printed().size(), 2u);
    EXPECT_EQ(h.spooler.printed()[0].document.parts, (std::vector<Part>{{{"one"}, {"two"}}, {{"three"}}}))
        << "a part, and so a page, each";
    // The position runs from "1 of 2" to "2 of 2", while the message number before it is 1 in both
    // sample messages. Each part has its own header and separating empty line.
    EXPECT_EQ(h.spooler.printed()[1].document.parts, (std::vector<Part>{{{"Date: 12-22-26 09:00"},
                                                                         {"To:   JOHN DOE"},
                                                                         {"From: SYSOP"},
                                                                         {"Subj: FIRST"},
                                                                         {"Conf: Main - 0"},
                                                                         {"Num:  1      1 of 2"},
                                                                         {""},
                                                                         {"one"},
                                                                         {"two"}},
                                                                        {{"Date: 12-22-26 09:00"},
                                                                         {"To:   JOHN DOE"},
                                                                         {"From: SYSOP"},
                                                                         {"Subj: SECOND"},
                                                                         {"Conf: Main - 0"},
                                                                         {"Num:  1      2 of 2"},
                                                                         {""},
                                                                         {"three"}}}));
    EXPECT_EQ(area().text(), "edited, and not printed");
}

TEST_F(TextFiles, AUtf8MessagePrintsInUtf8) {
    // The literal is in two pieces because the e would otherwise be read as another hex digit
    // after \x9F.
    const std::string gruesse =
        "Gr\xC3\xBC\xC3\x9F"
        "e";
    // The section name is the offset of the message's header in hex: 80 is 128, right behind the
    // 128-byte block at the start of the message file. The subject given here replaces the one in
    // the message, as the "Subj:" line below shows. It has to be written before the packet is
    // opened.
    h.home.write("WORK/HEADERS.DAT", "[80]\r\nUtf8: true\r\nSubject: " + gruesse + " aus Berlin\r\n");
    open({message("Gruesse", {gruesse + " an alle"})});
    ASSERT_EQ(area().encoding(), Encoding::Utf8);
    print([](Dialog& d) { d.clicked(r::kPrintHeader); });
    print([](Dialog& d) { d.clicked(r::kPrintAll); });
    ASSERT_EQ(h.spooler.printed().size(), 2u);
    const Part& shown = h.spooler.printed()[0].document.parts.at(0);
    // Six header lines, the separator, one body line and the empty last line make nine, which puts
    // the subject at index 3 and the body at index 7.
    ASSERT_EQ(shown.size(), 9u);
    EXPECT_EQ(shown[3], (Line{"Subj: " + gruesse + " aus Berlin", Encoding::Utf8}));
    EXPECT_EQ(shown[7], (Line{gruesse + " an alle", Encoding::Utf8}));
    EXPECT_EQ(h.spooler.printed()[1].document.parts,
              (std::vector<Part>{{{gruesse + " an alle", Encoding::Utf8}}}))
        << "every message in its own character set";
}

TEST_F(TextFiles, ARawQueueGetsTempTxtAsItIs) {
    openSample();
    // The setting is written after the program has started and still takes effect, so it must not
    // be settled once at the start.
    h.home.write("qv.sys", "print-raw=on\n");
    print([](Dialog& d) {
        d.clicked(r::kPrintAll);
        d.edited(r::kPrintCopies, "2");
    });
    ASSERT_EQ(h.spooler.jobs().size(), 1u);
    const auto& job = h.spooler.jobs()[0];
    EXPECT_EQ(job.job.path, h.home / "temp.txt");
    EXPECT_EQ(job.job.name, "Quorvale");
    EXPECT_EQ(job.job.copies, 2);
    // Two copies are asked for, but the text is there once: the number of copies goes along with
    // the job and is not made by repeating the file.
    EXPECT_EQ(job.text, "one\r\ntwo\r\n\fthree\r\n");
    EXPECT_TRUE(h.spooler.printed().empty()) << "nothing drawn";
}

TEST_F(TextFiles, PrintToPdfAsksForTheFileAndDrawsTheSamePages) {
    openSample();
    chooseFile("letters");
    h.ui.onDialog("PRINT", [](Dialog& d) {
        EXPECT_FALSE(d.control(r::kPrintCopies).enabled()) << "a file has no copies";
        d.clicked(r::kPrintHeader);
        d.clicked(r::kIdOk);
    });
    // The name comes from chooseFile(), which answers the FILESAVE dialog that follows the print
    // dialog's OK.
    press(r::cmd::kPrintToPdf);
    ASSERT_EQ(h.spooler.printed().size(), 1u);
    const auto& printed = h.spooler.printed()[0];
    EXPECT_EQ(printed.pdf, h.home / "letters.pdf") << "a name without an extension gets .pdf";
    EXPECT_EQ(printed.document.parts.at(0).at(3), Line{"Subj: FIRST"});
    EXPECT_EQ(printed.document.parts.at(0).back(), Line{""});
    EXPECT_FALSE(h.home.exists("temp.txt")) << "Print Buffer's file";
    EXPECT_EQ(h.ui.dialogs().back().name, "FILESAVE");
    // The extension here is ".old", and any extension keeps ".pdf" from being added, so the name
    // is used as typed.
    chooseFile("letters.PDF.old");
    h.ui.onDialog("PRINT", ScriptedUi::press(r::kIdOk));
    press(r::cmd::kPrintToPdf);
    ASSERT_EQ(h.spooler.printed().size(), 2u);
    EXPECT_EQ(h.spooler.printed()[1].pdf, h.home / "letters.PDF.old") << "a name of the user's own";
}

TEST_F(TextFiles, WrongChoicesKeepThePrintDialogOpenWithAWord) {
    openSample();
    h.ui.onDialog("PRINT", [](Dialog& d) {
        // "2x" begins with a valid number and "" has no digit at all; both must be refused like
        // the numbers out of range. Each refusal brings a box and leaves the dialog open.
        for (const char* bad : {"0", "-1", "x", "", "2x"}) {
            d.edited(r::kPrintCopies, bad);
            d.clicked(r::kIdOk);
            EXPECT_FALSE(d.ended()) << bad;
        }
        // A valid number goes back in first, so that the next refusal can come only from the
        // unchecked boxes. The click then turns off the body, which was checked by default, while
        // the header was never checked.
        d.edited(r::kPrintCopies, "1");
        d.clicked(r::kPrintBody);
        d.clicked(r::kIdOk);
        EXPECT_FALSE(d.ended()) << "neither header nor body";
        d.clicked(r::kIdCancel);
    });
    press(r::cmd::kPrintBuffer);
    const std::vector<std::string> boxes = h.ui.boxTexts();
    // Five refused numbers and one refused choice; index 5 is therefore the box about the choice.
    ASSERT_EQ(boxes.size(), 6u);
    EXPECT_EQ(boxes[0], "Copies must be a number from 1 to 99.");
    EXPECT_EQ(boxes[5], "Nothing to print: check the message header, the body or both.");
    EXPECT_TRUE(h.spooler.printed().empty());
}

TEST_F(TextFiles, APrintingFailureIsSaidWithItsReason) {
    openSample();
    // The refusal comes from the spooler, after temp.txt has been written. That is why the file's
    // content can be kept here and compared again at the end.
    h.spooler.refuseWith = "no printer is set up";
    print();
    const std::string firstText = h.home.read("temp.txt");
    EXPECT_EQ(h.ui.boxTexts(), std::vector<std::string>{"Printing failed: no printer is set up"});
    h.ui.forget();
    chooseFile("out.pdf");
    h.ui.onDialog("PRINT", ScriptedUi::press(r::kIdOk));
    press(r::cmd::kPrintToPdf);
    EXPECT_EQ(h.ui.boxTexts(), std::vector<std::string>{"Printing failed: no printer is set up"});
    h.ui.forget();
    // The spooler accepts again before the writes are made to fail, so the third box can only be
    // about temp.txt.
    h.spooler.refuseWith.clear();
    h.files.failWritesAfter(0);
    print();
    EXPECT_EQ(h.ui.boxTexts(),
              std::vector<std::string>{"Printing failed: cannot write temp.txt: No space left on device"});
    EXPECT_TRUE(h.spooler.printed().empty()) << "nothing printed without its file";
    EXPECT_EQ(h.home.read("temp.txt"), firstText) << "the last print file, whole";
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(TextFiles, CutCopyAndPasteUseTheClipboardAlsoWithTheAreaHidden) {
    openSample();
    area().setSelection(0, 3);
    press(r::cmd::kCopy);
    EXPECT_EQ(h.ui.clipboard().text(), "one");
    press(r::cmd::kColorText);
    ASSERT_FALSE(area().visible());
    // With the area hidden, the selection, the cut and the paste still work on its text. Offsets 5
    // to 8 are "two"; the line breaks around it stay, which leaves an empty line.
    area().setSelection(5, 8);
    press(r::cmd::kCut);
    EXPECT_EQ(h.ui.clipboard().text(), "two");
    EXPECT_EQ(area().text(), "one\r\n\r\n");
    area().setSelection(0, 0);
    press(r::cmd::kPaste);
    EXPECT_EQ(area().text(), "twoone\r\n\r\n") << "the hidden text changes";
}

TEST_F(TextFiles, WelcomeNewFilesAndGoodbyeSayWhenThereIsNone) {
    openSample();
    const std::string before = area().text();
    const std::pair<int, const char*> cases[] = {{r::cmd::kWelcome, "No welcome file found!"},
                                                 {r::cmd::kNewFiles, "No newfiles file found!"},
                                                 {r::cmd::kGoodbye, "No goodbye file found!"}};
    for (const auto& [id, says] : cases) {
        h.ui.forget();
        press(id);
        // Each command must bring one box of its own, so the boxes are forgotten at the start of
        // each round.
        ASSERT_EQ(h.ui.boxes().size(), 1u) << says;
        EXPECT_EQ(h.ui.boxes()[0].text, says);
        EXPECT_EQ(h.ui.boxes()[0].caption, "Quorvale");
        EXPECT_EQ(area().text(), before);
    }
}

TEST_F(TextFiles, ThePatternsFindTheFilesIgnoringCaseInNameOrder) {
    // The files are written after the packet has been opened and are still found: the work
    // directory is searched when the command is given.
    openSample();
    h.home.write("WORK/WELCOME.TXT", "the txt one\r\n");
    // In plain byte order "WELCOME.TXT" would come first, since capitals sort before small
    // letters. Comparing without regard to case puts .ans before .TXT, and the first match is the
    // one shown.
    h.home.write("WORK/welcome.ans", "the ans one\r\n");
    h.home.write("WORK/NewFiles.Lst", "new files\r\n");
    h.home.write("WORK/GOODBYE.BBS", "bye\r\n");
    press(r::cmd::kWelcome);
    EXPECT_EQ(area().text(), "the ans one\r\n");
    press(r::cmd::kNewFiles);
    EXPECT_EQ(area().text(), "new files\r\n");
    press(r::cmd::kGoodbye);
    EXPECT_EQ(area().text(), "bye\r\n");
    EXPECT_TRUE(h.ui.boxes().empty());
}

TEST_F(TextFiles, TheFilesThatTheControlFileNamesComeFirst) {
    // The three lines added to the control file name the welcome, news and goodbye files in that
    // order. Each tests another outcome: a name found in other case, a name without a file, and a
    // name with a path in it.
    open({message("FIRST", {"one"})}, sampleControl() + "HELLO\r\nnews\r\n../outside\r\n");
    h.home.write("WORK/hello", "named welcome\r\n");
    h.home.write("WORK/WELCOME.TXT", "pattern welcome\r\n");
    h.home.write("WORK/NEWFILES.TXT", "pattern news\r\n");
    // Seen from WORK, "../outside" is this very file. It has to exist, because otherwise a lookup
    // that followed the path would find nothing and the test would pass all the same.
    h.home.write("outside", "not the packet's\r\n");
    h.home.write("WORK/GOODBYE.TXT", "pattern goodbye\r\n");
    press(r::cmd::kWelcome);
    EXPECT_EQ(area().text(), "named welcome\r\n");
    press(r::cmd::kNewFiles);
    EXPECT_EQ(area().text(), "pattern news\r\n") << "a named file that is not there";
    press(r::cmd::kGoodbye);
    EXPECT_EQ(area().text(), "pattern goodbye\r\n") << "a name that is a path is no name";
}

TEST_F(TextFiles, AShownFileReplacesTheTextAndTheColourViewPaintsIt) {
    openSample();
    h.home.write("WORK/WELCOME", "first line\r\nsecond line");
    press(r::cmd::kColorText);
    // Clearing the recording first means that the texts found below were painted for the shown
    // file and not for the message before it.
    h.host->recorded().clear();
    h.window().textFiles().showTextFile(h.home / "WORK/WELCOME");
    EXPECT_EQ(area().text(), "first line\r\nsecond line\r\n");
    EXPECT_FALSE(area().visible());
    ASSERT_NE(h.host->recorded().textAt({6, 71}), nullptr);
    EXPECT_EQ(h.host->recorded().textAt({6, 71})->text, "first line");
    EXPECT_EQ(h.host->recorded().textAt({6, 83})->text, "second line");
    EXPECT_EQ(h.window().run().current.fields[packet::CurrentMessage::kSubject].substr(0, 5), "FIRST")
        << "the header stays the message's";
    // Showing a file keeps the view that is on: the area stayed hidden in the colour view above
    // and stays visible in the edit-box view here.
    press(r::cmd::kEditBox);
    h.window().textFiles().showTextFile(h.home / "WORK/WELCOME");
    EXPECT_TRUE(area().visible());
}

TEST_F(TextFiles, BulletinsListsThePacketsBulletinsAndShowsTheChosenOne) {
    openSample();
    h.home.write("WORK/BLT-1.2", "bulletin two\r\n");
    h.home.write("WORK/blt-0.1", "bulletin one\r\n");
    // The name has BLT in the middle and must not be listed: the pattern applies to the start of a
    // name.
    h.home.write("WORK/NOTABLT.TXT", "no\r\n");
    h.ui.onDialog("BULLETINS", [](Dialog& d) {
        EXPECT_EQ(d.caption(), "View Bulletin");
        // Sorted without regard to case, "blt-0.1" comes first; in byte order the capital B would
        // put the other one there.
        EXPECT_EQ(d.list(r::kBulletinsList).items(), (std::vector<std::string>{"blt-0.1", "BLT-1.2"}));
        EXPECT_EQ(d.list(r::kBulletinsList).selectedIndex(), 0);
        d.selected(r::kBulletinsList, 1);
        d.clicked(r::kIdOk);
    });
    press(r::cmd::kBulletins);
    EXPECT_EQ(area().text(), "bulletin two\r\n");
    // A double click needs no OK and takes the entry that is selected when the dialog opens, the
    // first one.
    h.ui.onDialog("BULLETINS", [](Dialog& d) { d.doubleClicked(r::kBulletinsList); });
    press(r::cmd::kBulletins);
    EXPECT_EQ(area().text(), "bulletin one\r\n");
    area().setText("kept");
    h.ui.onDialog("BULLETINS", ScriptedUi::press(r::kIdCancel));
    press(r::cmd::kBulletins);
    EXPECT_EQ(area().text(), "kept");
}

TEST_F(TextFiles, BulletinsWithoutAnyOnlyClose) {
    openSample();
    const std::string before = area().text();
    h.ui.onDialog("BULLETINS", [](Dialog& d) {
        EXPECT_EQ(d.control(r::kBulletinsTitle).text(), "This packet has no bulletins.");
        EXPECT_TRUE(d.list(r::kBulletinsList).empty());
        // OK with an empty list has no bulletin to show and must simply close, without touching
        // the area.
        d.clicked(r::kIdOk);
    });
    press(r::cmd::kBulletins);
    EXPECT_EQ(area().text(), before);
    EXPECT_TRUE(h.ui.boxes().empty());
}

TEST_F(TextFiles, AShownFileAsksBeforeTypedTextGoesAndAnImportCountsAsTyped) {
    openSample();
    h.home.write("WORK/WELCOME.TXT", "welcome\r\n");
    h.home.write("in.txt", "imported\r\n");
    chooseFile("in.txt");
    EXPECT_FALSE(area().modified());
    area().setSelection(0, 0);
    press(r::cmd::kImportAscii);
    EXPECT_TRUE(area().modified());
    // The answer is given before the command because the question is asked while the command runs.
    // With Cancel the typed text stays and the welcome file is not shown.
    h.ui.answer(platform::answer::kCancel);
    press(r::cmd::kWelcome);
    EXPECT_EQ(h.ui.boxTexts(), std::vector<std::string>{"Discard the message you are writing?"});
    EXPECT_EQ(area().text(), "imported\r\none\r\ntwo\r\n");
    h.ui.answer(platform::answer::kOk);
    press(r::cmd::kWelcome);
    EXPECT_EQ(area().text(), "welcome\r\n");
    // A file shown is not the user's text: moving on asks nothing.
    h.ui.forget();
    // The program now stands at the second message: the shown file took the place of the text but
    // did not change which message is the current one.
    press(r::ctl::kNext);
    EXPECT_TRUE(h.ui.boxes().empty());
    EXPECT_EQ(area().text(), "three\r\n");
}

TEST_F(TextFiles, TheTutorialPacketBringsItsWelcomeNewsAndTwoBulletins) {
    std::string error;
    h.home.makeDir("WORK");
    // The packet is unpacked straight into WORK before the start, so the program finds it as a
    // packet that is already open. The archive comes from the build's data directory, so it has to
    // be built before this test runs.
    ASSERT_TRUE(tools::extractAll(std::string(QV_BUILD_DATA_DIR) + "/TUTORIAL.QWK", h.home / "WORK", error))
        << error;
    ASSERT_TRUE(h.start());
    press(r::cmd::kEditBox);
    h.ui.forget();
    press(r::cmd::kWelcome);
    EXPECT_TRUE(area().text().starts_with("\xC9\xCD\xCD")) << "a CP437 box";
    EXPECT_NE(area().text().find("Welcome to the Quorvale Tutorial board!"), std::string::npos);
    press(r::cmd::kNewFiles);
    EXPECT_NE(area().text().find("Board news"), std::string::npos);
    h.ui.onDialog("BULLETINS", [](Dialog& d) {
        EXPECT_EQ(d.list(r::kBulletinsList).items(), (std::vector<std::string>{"BLT-0.1", "BLT-0.2"}));
        d.selected(r::kBulletinsList, 1);
        d.clicked(r::kIdOk);
    });
    press(r::cmd::kBulletins);
    EXPECT_NE(area().text().find("Bulletin 2: Files to try"), std::string::npos);
    EXPECT_NE(area().text().find("\xDA\xC4\xC4"), std::string::npos) << "its table is drawn in CP437";
    // Checked before the goodbye command, whose box is expected: up to here each text was found,
    // and the list compared at the end holds that single box.
    EXPECT_TRUE(h.ui.boxes().empty());
    press(r::cmd::kGoodbye);
    EXPECT_EQ(h.ui.boxTexts(), std::vector<std::string>{"No goodbye file found!"});
}
