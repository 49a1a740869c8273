// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest/QTest>

#include "platform/CommonDialogs.h"
#include "platform/DiskFiles.h"
#include "platform/qt/QtUi.h"
#include "platform/test/ScriptedUi.h"
#include "resources/templates/Platform.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempHome.h"

using platform::Dialog;
using platform::TransferBuffer;
using platform::test::ScriptedUi;
namespace r = resources;

namespace {

// A small dialog with one of everything the transfer buffer binds.
constexpr std::array kRows{
    r::ControlRow{10, r::ControlKind::Edit, "", {4, 4, 80, 12}, r::style::kBorder, 5},
    r::ControlRow{11, r::ControlKind::CheckBox, "Check", {4, 20, 60, 10}},
    r::ControlRow{12, r::ControlKind::Radio, "One", {4, 32, 60, 10}},
    r::ControlRow{13, r::ControlKind::Radio, "Two", {4, 44, 60, 10}},
    r::ControlRow{14, r::ControlKind::PushButton, "Act", {70, 20, 30, 14}},
    r::ControlRow{1, r::ControlKind::PushButton, "OK", {70, 40, 30, 14}, r::style::kDefault},
    r::ControlRow{2, r::ControlKind::PushButton, "Cancel", {70, 56, 30, 14}},
};
// Scripted answers are matched to a dialog by the name "SAMPLE". Ids 1 and 2 are the OK and Cancel
// buttons that end it.
constexpr r::DialogTemplate kSample{"SAMPLE", "Sample", {0, 0, 110, 74}, kRows};

// Counts what the base class calls, and lets a test refuse closing. The buffer may be null, in
// which case the dialog runs without any transfer.
class SampleDialog final : public Dialog {
  public:
    explicit SampleDialog(TransferBuffer* buffer) : Dialog(kSample) {
        setTransfer(buffer);
        onCommand(14, [this] { ++acted; });
    }
    bool allowClose = true;
    int acted = 0;
    int setUps = 0;

  protected:
    void setUp() override { ++setUps; }
    // Asked when OK is pressed. Escape ends the dialog even while this returns false.
    bool canClose() override { return allowClose; }
};

// The text's capacity of 6 includes a terminator, so it agrees with the limit of 5 characters on
// edit control 10. The check box and the first radio button start on.
TransferBuffer sampleBuffer() {
    TransferBuffer b;
    b.addText(10, 6, "start");
    b.addState(11, 1);
    b.addState(12, 1);
    b.addState(13, 0);
    return b;
}

}  // namespace

// begin() loads the controls from the buffer, and later clicks and typing change the controls
// alone. Only OK writes them back, so after Cancel the same buffer can serve a second dialog that
// starts from the old values.
TEST(Dialog, TransferBufferFillsControlsAndComesBackOnlyOnOk) {
    TransferBuffer buffer = sampleBuffer();
    SampleDialog d(&buffer);
    d.begin(nullptr);
    EXPECT_EQ(d.setUps, 1);
    EXPECT_EQ(d.control(10).text(), "start");
    EXPECT_EQ(d.control(11).checked(), 1);
    d.edited(10, "changed text");
    EXPECT_EQ(d.control(10).text(), "chang") << "the edit takes at most its limit";
    d.clicked(11);
    // Switches radio 13 on and, with it, 12 off; the click on the check box above just toggles it
    // from 1 to 0.
    d.clicked(13);
    EXPECT_EQ(d.control(12).checked(), 0) << "radio buttons side by side are one group";
    d.clicked(2);
    EXPECT_EQ(d.result(), Dialog::kCancel);
    EXPECT_EQ(buffer.field(10)->text, "start");
    EXPECT_EQ(buffer.field(11)->state, 1);

    // Makes the same changes but ends with OK, so now the text, the cleared check box and the
    // moved radio mark all reach the buffer.
    SampleDialog again(&buffer);
    again.begin(nullptr);
    again.edited(10, "new");
    again.clicked(11);
    again.clicked(13);
    again.clicked(1);
    EXPECT_EQ(again.result(), Dialog::kOk);
    EXPECT_EQ(buffer.field(10)->text, "new");
    EXPECT_EQ(buffer.field(11)->state, 0);
    EXPECT_EQ(buffer.field(12)->state, 0);
    EXPECT_EQ(buffer.field(13)->state, 1);
}

// A refused OK leaves the dialog running, and button 14 still works. Once Escape has ended it, the
// same click is ignored and the counter stays at 1.
TEST(Dialog, CanCloseKeepsItOpenAndHandlersRunByControlId) {
    SampleDialog d(nullptr);
    d.begin(nullptr);
    d.allowClose = false;
    d.clicked(1);
    EXPECT_FALSE(d.ended());
    d.clicked(14);
    EXPECT_EQ(d.acted, 1);
    d.escapePressed();
    EXPECT_EQ(d.result(), Dialog::kCancel);
    d.clicked(14);
    EXPECT_EQ(d.acted, 1) << "an ended dialog takes no more commands";
}

// Answers for one name are used in the order they were queued: the outer dialog takes the first,
// and the inner one, opened from within that answer, takes the second.
TEST(ScriptedUi, DialogsNestAndEveryOneIsRecorded) {
    ScriptedUi ui;
    ui.onDialog("SAMPLE", [&ui](Dialog& outer) {
        SampleDialog inner(nullptr);
        EXPECT_EQ(ui.execute(inner), Dialog::kOk);
        outer.clicked(2);
    });
    ui.onDialog("SAMPLE", ScriptedUi::press(1));
    SampleDialog d(nullptr);
    EXPECT_EQ(ui.execute(d), Dialog::kCancel);
    ASSERT_EQ(ui.dialogs().size(), 2u);
    // Records stand in the order of opening. The outer dialog comes first although the inner one
    // finished before it.
    EXPECT_EQ(ui.dialogs()[0].result, Dialog::kCancel);
    EXPECT_EQ(ui.dialogs()[1].result, Dialog::kOk);
    EXPECT_TRUE(ui.allAnswersUsed());
    // With no answer left the dialog does not wait: it is cancelled and its name is noted, so a
    // test can detect a dialog it did not expect.
    SampleDialog unscripted(nullptr);
    EXPECT_EQ(ui.execute(unscripted), Dialog::kCancel);
    EXPECT_EQ(ui.unscripted(), std::vector<std::string>{"SAMPLE"});
}

// ---- the same contract for both backends ----

namespace {

// Offers the same three helpers as the Qt backend below. Each one is called before the dialog
// opens, because showing a box or dialog does not return until it has been answered.
struct ScriptedBackend {
    ScriptedUi ui;
    void answerNextBox(int button) { ui.answer(button); }
    void typeAndPress(const std::string& name, const std::string& text, int id) {
        // Copies the text and the id, since the answer runs only later, when the references passed
        // in may no longer be valid.
        ui.onDialog(name, [=](Dialog& d) {
            d.edited(r::kInputEdit, d.control(r::kInputEdit).text() + text);  // typing adds to the text
            d.clicked(id);
        });
    }
    void escapeNext(const std::string& name) {
        ui.onDialog(name, [](Dialog& d) { d.escapePressed(); });
    }
};

// Drives real widgets. The dialog's name is ignored here: the answer goes to whichever modal
// window opens next, so it must be set up directly before the call that opens it.
struct QtBackend {
    QtBackend() { testing_support::qtApp(); }
    platform::qt::QtUi ui;
    void answerNextBox(int button) {
        testing_support::whenModal([button](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            // Translates the platform's answer into Qt's button; any value other than yes, no or
            // cancel presses OK.
            const auto which = button == platform::answer::kYes      ? QMessageBox::Yes
                               : button == platform::answer::kNo     ? QMessageBox::No
                               : button == platform::answer::kCancel ? QMessageBox::Cancel
                                                                     : QMessageBox::Ok;
            // button() gives null for a button the box does not have, so the answer must belong to
            // the button set the test asks for.
            box->button(which)->click();
        });
    }
    void typeAndPress(const std::string&, const std::string& text, int id) {
        testing_support::whenModal([text, id](QWidget* w) {
            auto* edit = w->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            // Sends key events instead of setting the text, so the characters are added to what
            // the edit already holds and its length limit applies.
            QTest::keyClicks(edit, QString::fromStdString(text));
            // Buttons are found by their exact caption: id 1 presses "OK", any other id "Cancel".
            for (QPushButton* b : w->findChildren<QPushButton*>()) {
                if (b->text() == (id == 1 ? "OK" : "Cancel")) b->click();
            }
        });
    }
    void escapeNext(const std::string&) {
        testing_support::whenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    }
};

// The two ui members differ in type, so the tests below use only calls that both backends offer.
template <typename B>
class UiContract : public ::testing::Test {
  protected:
    B backend;
};
using Backends = ::testing::Types<ScriptedBackend, QtBackend>;
TYPED_TEST_SUITE(UiContract, Backends);

}  // namespace

// Presses a button from each of three button sets. The line break in the first text and the empty
// caption in the last must be accepted by both backends.
TYPED_TEST(UiContract, MessageBoxReturnsTheButtonPressed) {
    auto& ui = this->backend.ui;
    this->backend.answerNextBox(platform::answer::kNo);
    EXPECT_EQ(ui.messageBox("Move it?\r\nReally?", "Quorvale", platform::Buttons::YesNo),
              platform::answer::kNo);
    this->backend.answerNextBox(platform::answer::kCancel);
    EXPECT_EQ(ui.messageBox("Go on?", "Quorvale", platform::Buttons::OkCancel), platform::answer::kCancel);
    this->backend.answerNextBox(platform::answer::kOk);
    EXPECT_EQ(ui.messageBox("Done.", "", platform::Buttons::Ok), platform::answer::kOk);
}

// The string is both input and output: it fills the edit at the start and is replaced only on OK.
// Escape leaves it as it was.
TYPED_TEST(UiContract, InputDialogGivesTheTypedTextOnOkOnly) {
    auto& ui = this->backend.ui;
    std::string text = "old";
    this->backend.typeAndPress("INPUT", "Work", 1);
    EXPECT_EQ(platform::inputDialog(ui, "Quorvale", "Enter new folder name:", text, 8), Dialog::kOk);
    EXPECT_EQ(text, "oldWork") << "the edit starts with the buffer's text";
    // Eleven characters typed against a capacity of 8, of which one is for the terminator, so the
    // last four are dropped.
    this->backend.typeAndPress("INPUT", "12345678901", 1);
    std::string limited;
    EXPECT_EQ(platform::inputDialog(ui, "Quorvale", "Name:", limited, 8), Dialog::kOk);
    EXPECT_EQ(limited, "1234567") << "capacity 8 leaves room for 7 characters";
    this->backend.escapeNext("INPUT");
    std::string kept = "kept";
    EXPECT_EQ(platform::inputDialog(ui, "Quorvale", "Name:", kept, 8), Dialog::kCancel);
    EXPECT_EQ(kept, "kept");
    // A capacity of 1 has room for the terminator alone, and 0 or less for nothing at all.
    for (int capacity : {1, 0, -1}) {
        this->backend.typeAndPress("INPUT", "abc", 1);
        std::string none = "old";
        EXPECT_EQ(platform::inputDialog(ui, "Quorvale", "Name:", none, capacity), Dialog::kOk);
        // OK still succeeds, but neither the typed "abc" nor the earlier "old" fits, so the string
        // comes back empty.
        EXPECT_EQ(none, "") << "capacity " << capacity;
    }
}

// The name goes in as a pattern and comes back as a full path on OK. The scripted answers do the
// checks inside the dialog, while its lists are filled.
TEST(FileDialog, ListsMatchesIgnoringCaseAndGivesTheChosenPath) {
    testing_support::TempHome home;
    home.write("QWK/TUTORIAL.QWK", "x");
    home.write("QWK/other.qwk", "x");
    home.write("QWK/notes.txt", "x");
    home.makeDir("QWK/old");
    platform::DiskFiles files;
    ScriptedUi ui;
    ui.onDialog("FILEOPEN", [](Dialog& d) {
        EXPECT_EQ(d.control(r::kFileName).text(), "*.?W?");
        // Both spellings of the extension match "*.?W?" and notes.txt does not. The order ignores
        // case too: by byte value the capital T would come before the small o.
        EXPECT_EQ(d.list(r::kFileList).items(), (std::vector<std::string>{"other.qwk", "TUTORIAL.QWK"}));
        EXPECT_EQ(d.list(r::kFileDirList).items(), (std::vector<std::string>{"..", "old"}));
        // Index 1 is the second entry, TUTORIAL.QWK; the path returned keeps the case used on
        // disk.
        d.selected(r::kFileList, 1);
        d.clicked(1);
    });
    std::string name = "*.?W?";
    EXPECT_EQ(platform::fileDialog(ui, files, platform::FileDialogMode::Open, home / "QWK", name),
              Dialog::kOk);
    EXPECT_EQ(name, home / "QWK/TUTORIAL.QWK");
    EXPECT_EQ(ui.dialogs().back().caption, "File Open");

    ui.onDialog("FILEOPEN", [](Dialog& d) {
        d.edited(r::kFileName, "missing.qwk");
        d.clicked(1);
        // The click on OK has shown the "File not found." box checked below, and the dialog then
        // goes on, so it needs the Cancel that follows. The pattern in keep survives.
        EXPECT_FALSE(d.ended()) << "a name that is not there keeps the dialog open";
        d.clicked(2);
    });
    std::string keep = "*.?W?";
    EXPECT_EQ(platform::fileDialog(ui, files, platform::FileDialogMode::Open, home / "QWK", keep),
              Dialog::kCancel);
    EXPECT_EQ(keep, "*.?W?");
    EXPECT_EQ(ui.boxes().back().text, "missing.qwk\r\nFile not found.");

    // Saving accepts a file that does not exist yet, unlike opening, and joins the typed name to
    // the folder given.
    ui.onDialog("FILESAVE", [](Dialog& d) {
        d.edited(r::kFileName, "new.txt");
        d.clicked(1);
    });
    std::string save = "*.txt";
    EXPECT_EQ(platform::fileDialog(ui, files, platform::FileDialogMode::Save, home.path(), save),
              Dialog::kOk);
    EXPECT_EQ(save, home / "new.txt");
    EXPECT_EQ(ui.dialogs().back().caption, "File Save As");
}

// Six radio buttons form three groups: 20 and 21, 22 and 23, 24 and 25. The group style on 22
// divides the first two, and the shade row the last two.
TEST(Dialog, RadioButtonsSideBySideAreAGroupAndTheGroupStyleStartsANewOne) {
    static constexpr std::array rows{
        r::ControlRow{20, r::ControlKind::Radio, "A1", {0, 0, 10, 10}},
        r::ControlRow{21, r::ControlKind::Radio, "A2", {0, 10, 10, 10}},
        r::ControlRow{22, r::ControlKind::Radio, "B1", {0, 20, 10, 10}, r::style::kGroup},
        r::ControlRow{23, r::ControlKind::Radio, "B2", {0, 30, 10, 10}},
        r::ControlRow{0, r::ControlKind::Shade, "", {0, 40, 10, 2}},
        r::ControlRow{24, r::ControlKind::Radio, "C1", {0, 50, 10, 10}},
        r::ControlRow{25, r::ControlKind::Radio, "C2", {0, 60, 10, 10}},
    };
    constexpr r::DialogTemplate tmpl{"GROUPS OF RADIOS", "", {0, 0, 20, 80}, rows};
    platform::Dialog d(tmpl);
    d.begin(nullptr);
    // Gives one digit per radio button from id 20 to 25, so a single comparison also shows that
    // the other groups were left alone.
    const auto states = [&] {
        std::string s;
        for (int id = 20; id <= 25; ++id) s += d.control(id).checked() ? '1' : '0';
        return s;
    };
    d.clicked(21);
    EXPECT_EQ(states(), "010000");
    d.clicked(22);
    EXPECT_EQ(states(), "011000") << "B1 starts a group of its own";
    d.clicked(23);
    EXPECT_EQ(states(), "010100");
    d.clicked(20);
    EXPECT_EQ(states(), "100100") << "the A group ends where B starts";
    // Turns C1 on, then C2 takes over from it. B2 stays on through both clicks, which shows that
    // the group of C does not reach back across the shade.
    d.clicked(24);
    d.clicked(25);
    EXPECT_EQ(states(), "100101") << "a control that is no radio button ends a group too";
}
