// SPDX-License-Identifier: GPL-3.0-or-later
// The real window as a user meets it: the keyboard, the mouse buttons, the message area's
// limit, undo, wrap and focus, the texts of dialogs and the keys of the button bar.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest/QTest>
#include <algorithm>
#include <set>

#include "platform/Dialog.h"
#include "platform/qt/QtEditArea.h"
#include "platform/test/ScriptedUi.h"
#include "reply/Outbox.h"
#include "resources/Ids.h"
#include "resources/MainLayout.h"
#include "resources/Menu.h"
#include "resources/templates/Platform.h"
#include "tests/support/Packets.h"
#include "tests/support/RealWindow.h"
#include "tests/support/ReplyPacketReader.h"
#include "tools/Archive.h"

namespace r = resources;
using testing_support::RealWindow;

namespace {

// A window reading an unpacked inbox of these messages.
struct ReadingWindow : RealWindow {
    explicit ReadingWindow(const std::vector<testing_support::Msg>& msgs) {
        home.write("WORK/CONTROL.DAT", testing_support::controlFile("NOBODY"));
        home.write("WORK/MESSAGES.DAT", testing_support::messageFile(msgs));
        EXPECT_TRUE(window->setUp());
        host.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
    }
    platform::qt::QtEditArea& edit() {
        return *static_cast<platform::qt::QtEditArea*>(host.child(r::ctl::kMessageArea));
    }
    QWidget* button(int id) { return host.child(id); }
    bool colourView() { return window->run().reader.colourView; }
};

testing_support::Msg lines(std::vector<std::string> text) {
    testing_support::Msg m;
    m.from = "ANNE SMITH";
    m.lines = std::move(text);
    return m;
}

}  // namespace

// The area keeps every typed character that fits, however Qt groups the typing into undo steps.
TEST(QtUser, TypingAtTheLimitKeepsWhatStillFits) {
    testing_support::qtApp();
    platform::test::MemoryClipboard clipboard;
    platform::qt::QtEditArea edit(nullptr, clipboard);
    edit.resize(400, 300);
    edit.show();
    const int room = 3;
    std::string filler;
    while (static_cast<int>(filler.size()) + 80 <= platform::EditArea::kLimit - room)
        filler += std::string(78, 'x') + "\r\n";
    filler += std::string(static_cast<std::size_t>(platform::EditArea::kLimit - room) - filler.size(), 'y');
    edit.insert(filler);
    ASSERT_EQ(edit.length(), platform::EditArea::kLimit - room);
    edit.setFocus();
    // What does not fit is taken back once the widget has taken the keys.
    const auto atLimit = [&] { return edit.length() == platform::EditArea::kLimit; };
    QTest::keyClicks(&edit, "abcdef");
    EXPECT_TRUE(QTest::qWaitFor(atLimit, 5000)) << edit.length();
    EXPECT_EQ(edit.text().substr(edit.text().size() - 5), "yyabc") << "the three that fit are kept";
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor(atLimit, 5000)) << "a line break does not fit in no room";
    EXPECT_EQ(edit.text().substr(edit.text().size() - 5), "yyabc");
}

// Loading is no step of the user's: Ctrl+Z never takes away what the program showed.
TEST(QtUser, UndoTakesBackTypingButNeverTheLoadedMessage) {
    ReadingWindow w({lines({"first line", "second line", "last line"})});
    w.window->command(r::cmd::kEditBox);
    const std::string loaded = w.window->messageArea().text();
    w.edit().setFocus();
    QTest::keyClick(&w.edit(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&w.edit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.window->messageArea().text(), loaded);
    QTest::keyClick(&w.edit(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&w.edit(), "typed");
    QTest::keyClick(&w.edit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.window->messageArea().text(), loaded) << "the typing goes, the message stays";
    // Reply's quote is the program's too: undo stops at it.
    w.window->command(r::ctl::kReply);
    const std::string quoted = w.window->messageArea().text();
    QTest::keyClick(&w.edit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.window->messageArea().text(), quoted);
}

// Typing goes to the message area after Reply, after New and after the click that shows it.
TEST(QtUser, TheMessageAreaHasTheKeyboardAfterReplyNewAndAClick) {
    ReadingWindow w({lines({"first line", "second line", "third line"})});
    ASSERT_TRUE(w.colourView());
    QTest::mouseClick(w.button(r::ctl::kReply), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), &w.edit()) << "after Reply";
    const auto& area = w.window->messageArea();
    EXPECT_EQ(area.selection().start, area.length()) << "the caret below the quote";
    QTest::keyClicks(QApplication::focusWidget(), "Hi");
    EXPECT_EQ(area.text().substr(static_cast<std::size_t>(area.length() - 2)), "Hi");

    w.policy = [](QWidget* modal) {  // OK to discard what was typed
        if (auto* box = qobject_cast<QMessageBox*>(modal)) box->button(QMessageBox::Ok)->click();
        return modal != nullptr;
    };
    QTest::mouseClick(w.button(r::ctl::kNew), Qt::LeftButton);
    // The box of the question had the keyboard for a while: the window gives it back to its
    // focus widget when it is active again.
    EXPECT_EQ(w.host.focusWidget(), &w.edit()) << "after New";
    EXPECT_EQ(area.selection().start, 0);

    // The colour view: a click on its text shows the area with the caret under the click.
    QTest::mouseClick(w.button(r::ctl::kOtherButton), Qt::LeftButton);
    w.window->command(r::cmd::kColorText);
    ASSERT_FALSE(w.edit().isVisible());
    QTest::mouseClick(w.host.client(), Qt::LeftButton, {}, QPoint(6 + 8 * 3 + 2, 71 + 12 * 1 + 5));
    ASSERT_TRUE(w.edit().isVisible());
    EXPECT_EQ(w.host.focusWidget(), &w.edit()) << "after the click";
    EXPECT_EQ(area.selection().start, area.lineIndex(1) + 3) << "on the fourth character of the second line";
    QTest::keyClicks(&w.edit(), "X");
    EXPECT_EQ(area.line(1), "secXond line");
}

// The right button means the colour view, over the text of the area too; no editor menu.
TEST(QtUser, TheRightButtonOverTheAreaShowsTheColourView) {
    ReadingWindow w({lines({"some text"})});
    w.window->command(r::cmd::kEditBox);
    ASSERT_TRUE(w.edit().isVisible());
    QTest::mouseClick(w.edit().viewport(), Qt::RightButton, {}, QPoint(40, 10));
    QApplication::processEvents();
    EXPECT_TRUE(w.colourView());
    EXPECT_FALSE(w.edit().isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no context menu";
    w.window->command(r::cmd::kEditBox);
    QTest::mouseClick(w.edit().verticalScrollBar(), Qt::RightButton, {}, QPoint(5, 40));
    EXPECT_TRUE(w.colourView()) << "the scroll bar is the area's as well";
}

// Only the left button switches to the edit-box view; the middle one does nothing.
TEST(QtUser, TheMiddleButtonIsNotTheLeftOne) {
    ReadingWindow w({lines({"some text"})});
    ASSERT_TRUE(w.colourView());
    for (QPoint at : {QPoint(200, 150), QPoint(200, 30)}) {
        QTest::mouseClick(w.host.client(), Qt::MiddleButton, {}, at);
        EXPECT_TRUE(w.colourView()) << at.y();
    }
    QTest::mouseClick(w.host.client(), Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_FALSE(w.colourView());
}

// Typed text wraps at a blank where the area ends, and stays one line of the text.
TEST(QtUser, ATypedParagraphWrapsAsTypedAndGoesOutAsShown) {
    ReadingWindow w({lines({"x"})});
    w.window->command(r::ctl::kNew);
    w.window->command(r::cmd::kEditBox);
    std::string paragraph;
    for (int i = 0; i < 30; ++i) paragraph += "word" + std::to_string(i) + " ";
    paragraph += "end";
    QTest::keyClicks(&w.edit(), QString::fromStdString(paragraph));
    QApplication::processEvents();
    const QTextBlock block = w.edit().document()->firstBlock();
    ASSERT_NE(block.layout(), nullptr);
    EXPECT_GT(block.layout()->lineCount(), 2) << "shown on several lines";
    const auto pieces = w.window->messageArea().wrapped(0);
    ASSERT_EQ(static_cast<int>(pieces.size()), block.layout()->lineCount());
    std::string joined;
    const int columns = w.edit().viewport()->width() / 8;
    for (const std::string& p : pieces) {
        EXPECT_LE(static_cast<int>(p.size()), std::min(columns, platform::EditArea::kWrapColumns)) << p;
        EXPECT_NE(p.back(), ' ') << "the blank it wrapped at is not part of the line";
        joined += (joined.empty() ? "" : " ") + p;
    }
    EXPECT_EQ(joined, paragraph) << "the pieces are the paragraph, broken at blanks";
    QTest::keyClick(&w.edit(), Qt::Key_Return);
    EXPECT_EQ(w.window->messageArea().typedLines(), (std::vector<std::string>{paragraph, ""}))
        << "the area's wrap is no line break of the text that Send stores";
}

// A static text shows its "&"; the label of an edit field keeps it for its key.
TEST(QtUser, StaticTextsShowTheirAmpersands) {
    testing_support::qtApp();
    platform::qt::QtUi ui;
    platform::Dialog info("INFO");
    info.control(701).setText("Tom & Jerry BBS");
    QString shown;
    testing_support::whenModal([&](QWidget* dialog) {
        for (QLabel* l : dialog->findChildren<QLabel*>()) {
            if (l->text().startsWith("Tom")) shown = l->text();
        }
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    ui.execute(info);
    EXPECT_EQ(shown, "Tom & Jerry BBS");

    platform::Dialog open("FILEOPEN");
    QWidget* buddy = nullptr;
    QLineEdit* nameEdit = nullptr;
    testing_support::whenModal([&](QWidget* dialog) {
        for (QLabel* l : dialog->findChildren<QLabel*>()) {
            if (l->text() == "File &Name:") buddy = l->buddy();
        }
        nameEdit = dialog->findChild<QLineEdit*>();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    ui.execute(open);
    ASSERT_NE(nameEdit, nullptr);
    EXPECT_EQ(buddy, nameEdit) << "Alt+N goes to the file name";
}

namespace {
struct RecordingEvents final : platform::WindowEvents {
    void command(int id) override { commands.push_back(id); }
    void listSelectionChanged(int) override {}
    void mousePressed(platform::MouseButton, platform::Point) override {}
    void paint() override {}
    void closeRequested() override {}
    std::vector<int> commands;
};
}  // namespace

// Every button of the bar has a key of its own, told in its tooltip, that neither the menu bar
// nor the message area takes: pressed while typing, it presses the button.
TEST(QtUser, EveryBarButtonHasAKeyThatClashesWithNothing) {
    testing_support::qtApp();
    platform::test::MemoryClipboard clipboard;
    platform::qt::QtMainWindow host(clipboard);
    std::vector<std::unique_ptr<platform::Control>> models;
    std::vector<platform::Control*> controls;
    for (const r::MainControl& c : r::kMainLayout) {
        if (c.id == r::ctl::kMessageArea) continue;
        models.push_back(std::make_unique<platform::Control>(c.id, c.kind, std::string(c.label), 0u, 0));
        controls.push_back(models.back().get());
    }
    RecordingEvents events;
    host.create(events, controls, {64, 128, 64});
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    auto* edit = static_cast<platform::qt::QtEditArea*>(host.child(r::ctl::kMessageArea));
    edit->insert("Some text\r\nof the message");
    edit->setFocus();

    std::set<int> bar;
    for (const r::MainControl& c : r::kMainLayout) {
        if (c.kind == r::ControlKind::BitmapButton) bar.insert(c.id);
    }
    std::set<int> withKeys;
    std::set<QKeySequence> used;
    std::vector<QKeySequence> taken;
    for (const char* menu : {"Alt+F", "Alt+E", "Alt+V", "Alt+S", "Alt+H"}) taken.emplace_back(menu);
    for (const r::MenuPopup& popup : r::kMainMenu) {
        for (const r::MenuItem& item : popup.items) {
            if (!item.shortcut.empty())
                taken.emplace_back(
                    QString::fromLatin1(item.shortcut.data(), static_cast<qsizetype>(item.shortcut.size())));
        }
    }
    for (auto standard : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo,
                          QKeySequence::Redo, QKeySequence::SelectAll, QKeySequence::Delete,
                          QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
                          QKeySequence::DeleteEndOfLine, QKeySequence::InsertParagraphSeparator,
                          QKeySequence::InsertLineSeparator, QKeySequence::MoveToNextWord,
                          QKeySequence::MoveToStartOfDocument, QKeySequence::MoveToEndOfDocument}) {
        for (const QKeySequence& k : QKeySequence::keyBindings(standard)) taken.push_back(k);
    }
    for (const r::ButtonKeys& b : r::kButtonKeys) {
        const QKeySequence keys(QString::fromLatin1(b.keys.data(), static_cast<qsizetype>(b.keys.size())));
        auto* button = qobject_cast<QAbstractButton*>(host.child(b.id));
        ASSERT_NE(button, nullptr) << b.id;
        EXPECT_EQ(button->shortcut(), keys) << b.id;
        EXPECT_TRUE(button->toolTip().contains(keys.toString(QKeySequence::NativeText))) << b.id;
        EXPECT_TRUE(used.insert(keys).second) << "a key of its own: " << b.keys;
        for (const QKeySequence& t : taken) EXPECT_NE(keys, t) << b.keys << " is taken";
        withKeys.insert(b.id);
        events.commands.clear();
        QTest::keySequence(edit, keys);
        // A button pressed by its key comes up, and clicks, after a moment.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !events.commands.empty(); }, 5000)) << b.keys;
        EXPECT_EQ(events.commands, std::vector<int>{b.id}) << b.keys;
    }
    EXPECT_EQ(withKeys, bar) << "every button of the bar";
    // The menu items' keys clash with nothing either: each is in `taken` once, as its own.
    for (const r::MenuPopup& popup : r::kMainMenu) {
        for (const r::MenuItem& item : popup.items) {
            if (item.shortcut.empty()) continue;
            const QKeySequence keys(
                QString::fromLatin1(item.shortcut.data(), static_cast<qsizetype>(item.shortcut.size())));
            EXPECT_EQ(std::count(taken.begin(), taken.end(), keys), 1) << item.shortcut << " is taken";
            EXPECT_FALSE(used.count(keys)) << item.shortcut << " is a button's";
        }
    }
    EXPECT_EQ(edit->text(), "Some text\r\nof the message") << "the area took none of the keys";
}

// In the real window: New in the colour view gives the area the keyboard, a reply typed there
// in letters CP437 lacks is stored in UTF-8 after the notice, and the reply packet packed at
// exit holds it byte for byte as typed.
TEST(QtUser, ANewMessageTypedInTheWindowReachesTheReplyPacketAsTyped) {
    ReadingWindow w({lines({"first"}), lines({"second"})});
    ASSERT_TRUE(w.colourView());
    QTest::keyClick(&w.host, Qt::Key_N, Qt::ControlModifier);
    // The button's shortcut clicks it a moment later, as a click shows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.window->run().current.writingNew; }));
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &w.edit())
        << "the keys go to the area, not to " << QApplication::focusWidget()->metaObject()->className();
    EXPECT_TRUE(w.edit().isVisible());
    const std::string polish =
        "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84";
    QTest::keyClicks(QApplication::focusWidget(), "Hello abc ");
    // Letters beyond ASCII come as the keyboard gives them: key events that carry their text.
    for (const QChar c : QString::fromUtf8(polish.c_str())) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(QApplication::focusWidget(), &press);
    }
    EXPECT_EQ(w.window->run().place.position(), 1) << "the keys did not move the reader";
    EXPECT_EQ(w.window->messageArea().text(), "Hello abc " + polish);

    std::vector<std::string> boxes;
    w.policy = [&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes.push_back(box->text().toStdString());
            return false;
        }
        if (modal->windowTitle() != "Send Message") return false;
        for (QAbstractButton* b : modal->findChildren<QAbstractButton*>()) {
            if (b->text() == "OK") {
                b->click();
                return true;
            }
        }
        return false;
    };
    w.window->command(r::ctl::kSend);
    const std::string notice =
        "This message holds characters that the PC character set lacks,\nso it will be sent in UTF-8. Older "
        "boards may show them wrongly.";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], notice);
    const packet::PacketInfo& info = w.window->run().info;
    const std::string outbox = w.home.read("WORK/" + info.outboxName);
    ASSERT_FALSE(outbox.empty());

    w.launcher.program = [](const std::vector<std::string>& argv) {
        std::string error;
        for (std::size_t i = 2; i < argv.size(); ++i) tools::putFile(argv[1], argv[i], error);
    };
    w.window->command(r::cmd::kExit);
    ASSERT_TRUE(w.window->destroyed());
    std::vector<tools::Entry> entries;
    std::string error;
    ASSERT_TRUE(tools::readEntries(w.home / ("REP/" + info.replyName), entries, error)) << error;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].second, outbox) << "the outbox packed as stored";
    EXPECT_EQ(entries[1].first, "HEADERS.DAT");
    EXPECT_EQ(entries[1].second,
              "[80]\r\nUtf8: true\r\nTo: ALL\r\nSender: NOBODY\r\nFrom: NOBODY\r\nSubject: Hello\r\n\r\n");
    const std::string body = outbox.substr(256);
    const std::string typed = "Hello abc " + polish + "\n---\n";
    EXPECT_EQ(body.substr(0, typed.size()), typed) << "the typed line, LF ended, then the footer";
    const testing_support::ReadPacket read =
        testing_support::readReplyPacket(entries[0].second, entries[1].second);
    ASSERT_EQ(read.replies.size(), 1u);
    EXPECT_TRUE(read.replies[0].faults.empty());
    EXPECT_EQ(read.replies[0].lines.at(0), "Hello abc " + polish);
    EXPECT_TRUE(read.replies[0].utf8);
}
