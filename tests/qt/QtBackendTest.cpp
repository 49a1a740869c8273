// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/MainWindow.h"
#include "packet/Scanner.h"
#include "platform/DataDirectory.h"
#include "platform/DiskFiles.h"
#include "platform/InstanceLock.h"
#include "platform/MemoryFile.h"
#include "platform/ProgramWait.h"
#include "platform/qt/OemFont.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtEditArea.h"
#include "platform/qt/QtMainWindow.h"
#include "platform/qt/QtServices.h"
#include "platform/qt/QtUi.h"
#include "platform/qt/QtWidgets.h"
#include "platform/test/RecordingServices.h"
#include "platform/test/ScriptedUi.h"
#include "resources/Ids.h"
#include "resources/MainLayout.h"
#include "tests/support/PacketHome.h"
#include "tests/support/Packets.h"
#include "tests/support/QtApp.h"
#include "tests/support/RealWindow.h"
#include "tests/support/TempHome.h"

namespace r = resources;
using testing_support::TempHome;

using testing_support::RealWindow;

TEST(QtBackend, TheOemFontIsLoadedFromItsFile) {
    testing_support::qtApp();
    QString error;
    ASSERT_TRUE(platform::qt::OemFont::load(&error)) << error.toStdString();
    EXPECT_TRUE(platform::qt::OemFont::filePath(platform::dataDirectory()).ends_with("Px_IBM_EGA8.ttf"));
    const QFontInfo info(platform::qt::OemFont::font());
    EXPECT_EQ(info.family(), platform::qt::OemFont::font().family()) << "no other font stands in";
}

// Installed under a prefix of its own, Quorvale takes the font installed under that prefix.
TEST(QtBackend, TheOemFontIsFirstLookedForUnderTheInstallationPrefix) {
    testing_support::qtApp();
    TempHome prefix;
    prefix.makeDir("share/quorvale");
    EXPECT_NE(platform::qt::OemFont::filePath(prefix / "share/quorvale"),
              prefix / "share/fonts/pc/Px_IBM_EGA8.ttf");
    prefix.write("share/fonts/pc/Px_IBM_EGA8.ttf", "font");
    EXPECT_EQ(platform::qt::OemFont::filePath(prefix / "share/quorvale"),
              prefix / "share/fonts/pc/Px_IBM_EGA8.ttf");
    // A prefix whose name is Latin-1, not UTF-8.
    prefix.makeDir("J\xfcrgen/share/quorvale");
    prefix.write("J\xfcrgen/share/fonts/pc/Px_IBM_EGA8.ttf", "font");
    EXPECT_EQ(platform::qt::OemFont::filePath(prefix / "J\xfcrgen/share/quorvale"),
              prefix / "J\xfcrgen/share/fonts/pc/Px_IBM_EGA8.ttf");
}

TEST(QtBackend, MainWindowIsAFixedWindowWithMenuButtonsAndLists) {
    RealWindow w;
    ASSERT_TRUE(w.window->setUp());
    QApplication::processEvents();
    EXPECT_EQ(w.host.windowTitle(), "Quorvale v0.25");
    EXPECT_EQ(w.host.frameGeometry().size(), QSize(640, 480));
    EXPECT_EQ(w.host.minimumSize(), w.host.maximumSize()) << "the window cannot be resized";
    EXPECT_FALSE(w.host.windowFlags() & Qt::WindowMaximizeButtonHint);

    QStringList menus;
    for (QAction* a : w.host.menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&Edit", "&View", "&Setup"}));
    // Help stands at the right in a menu bar of its own, set as the corner widget of the first,
    // which is why the list of menus above lacks it.
    auto* corner = qobject_cast<QMenuBar*>(w.host.menuBar()->cornerWidget(Qt::TopRightCorner));
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->actions().front()->text(), "&Help");

    // The layout table is the expectation: each visible entry must have a widget at its place, and
    // what else is compared depends on the kind.
    for (const r::MainControl& c : r::kMainLayout) {
        QWidget* child = w.host.child(c.id);
        if (!c.visible) {
            EXPECT_EQ(child, nullptr) << "hidden list " << c.id << " is a model only";
            continue;
        }
        ASSERT_NE(child, nullptr) << c.id;
        // Without a packet the message area holds the three hint lines, hidden.
        EXPECT_EQ(child->isVisible(), c.id != r::ctl::kMessageArea) << c.id;
        EXPECT_EQ(child->pos(), QPoint(c.x, c.y)) << c.id;
        if (c.kind == r::ControlKind::BitmapButton) {
            EXPECT_EQ(child->size(), QSize(c.w, c.h)) << c.id;
            EXPECT_EQ(static_cast<QAbstractButton*>(child)->text().toStdString(), std::string(c.label));
        }
        // For edit areas and drop lists the width is compared and the height left open.
        if (c.kind == r::ControlKind::MultiEdit || c.kind == r::ControlKind::DropList) {
            EXPECT_EQ(child->width(), c.w) << c.id;
        }
    }
    const QImage shot = w.host.clientImage();
    EXPECT_EQ(QColor(shot.pixel(638, 200)), QColor(64, 128, 64)) << "the client background";
}

TEST(QtBackend, ButtonsAndListsReachTheCommandTable) {
    RealWindow w;
    ASSERT_TRUE(w.window->setUp());
    EXPECT_EQ(w.window->messageArea().line(2), "packet called 'TUTORIAL.QWK'.");
    w.window->messageArea().clear();
    w.window->messageArea().insert("text");
    w.window->messageArea().setSelection(0, 0);
    // Edit, Select All is bound; a click on the Exit bar button goes to the table as 511.
    QAction* selectAll = nullptr;
    for (QAction* menu : w.host.menuBar()->actions()) {
        for (QAction* a : menu->menu()->actions()) {
            if (a->data().toInt() == r::cmd::kSelectAll) selectAll = a;
        }
    }
    ASSERT_NE(selectAll, nullptr);
    selectAll->trigger();
    EXPECT_EQ(w.window->messageArea().selection().end, 4);
    // The list's popup opens at once on a million entries: it is a list view of uniform rows.
    auto* list = static_cast<platform::qt::DropList*>(w.host.child(r::ctl::kMessageList));
    app::RunState& run = w.window->run();
    packet::scanInto(run.lists, run.place,
                     std::make_shared<platform::MemoryInFile>(
                         testing_support::messageFile(std::vector<testing_support::Msg>(1000))),
                     "", {});
    list->showPopup();
    EXPECT_TRUE(list->isPopupShown());
    EXPECT_EQ(list->popupView()->model()->rowCount(), 1000);
    list->hidePopup();
}

TEST(QtBackend, FileExitEndsTheWindow) {
    RealWindow w;
    ASSERT_TRUE(w.window->setUp());
    w.window->command(r::cmd::kExit);
    EXPECT_TRUE(w.host.isDestroyed());
    EXPECT_FALSE(w.host.isVisible());
}

// Typed text is the user's: closing the window asks, and Cancel keeps the window and the text.
TEST(QtBackend, ClosingTheWindowOverTypedTextAsksFirst) {
    RealWindow w;
    ASSERT_TRUE(w.window->setUp());
    w.window->command(r::cmd::kEditBox);
    auto* edit = static_cast<platform::qt::QtEditArea*>(w.host.child(r::ctl::kMessageArea));
    edit->setFocus();
    // Opening the editor and what it puts there must not count as the user's change, or closing
    // would ask over nothing.
    EXPECT_FALSE(w.window->messageArea().modified());
    QTest::keyClicks(edit, "Dear Anne");
    EXPECT_TRUE(w.window->messageArea().modified()) << "typing is the user's change";
    const std::string typed = w.window->messageArea().text();
    QString asked;
    // The policy below holds this by reference, so a later assignment changes the button it
    // clicks.
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    // Called for a modal box that opens; false says that the box is not one it deals with. It has
    // to be set before close(), which does not return until the question is answered.
    w.policy = [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) return false;
        asked = box->text();
        box->button(answer)->click();
        return true;
    };
    w.host.close();
    EXPECT_EQ(asked.toStdString(), "Discard the message you are writing?");
    EXPECT_FALSE(w.host.isDestroyed());
    EXPECT_TRUE(w.host.isVisible()) << "Cancel keeps the window open";
    EXPECT_EQ(w.window->messageArea().text(), typed);
    // Emptied so that the second check cannot pass on the text of the first question.
    asked.clear();
    answer = QMessageBox::Ok;
    w.host.close();
    EXPECT_EQ(asked.toStdString(), "Discard the message you are writing?");
    EXPECT_TRUE(w.host.isDestroyed());
}

TEST(InstanceLock, OnlyOneHolderAtATime) {
    TempHome runtime;
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = old ? old : "";
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    TempHome home;
    {
        platform::InstanceLock first("quorvale-test", home.path());
        platform::InstanceLock second("quorvale-test", home.path());
        EXPECT_TRUE(first.acquired());
        EXPECT_FALSE(second.acquired());
        EXPECT_TRUE(first.path().starts_with(runtime / "quorvale-test-")) << first.path();
    }
    platform::InstanceLock again("quorvale-test", home.path());
    EXPECT_TRUE(again.acquired()) << "the lock goes with its holder";
    if (old) {
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }
}

// ---- the launcher contract, for the recording and the real launcher ----

TEST(QtLauncher, StartsByArgumentVectorNeverThroughAShell) {
    testing_support::qtApp();
    TempHome home;
    platform::qt::QtLauncher launcher;
    // A shell would split this at the blanks, write to x and run id. Passed as one argument it is
    // just an odd file name.
    const std::string odd = home / "a b; echo pwned >x $(id)";
    // The false asks for a program that is not detached, whose handle can be waited on.
    const auto started = launcher.start({"touch", odd}, false);
    ASSERT_TRUE(started.ok());
    launcher.waitForEnd(started.handle);
    EXPECT_TRUE(std::filesystem::exists(odd)) << "the argument is one file name";
    // Codes below 32 mean that nothing was started, the convention of WinExec; it holds for
    // detached programs too.
    EXPECT_LT(launcher.start({"no-such-program-quorvale"}, true).code, 32);
    EXPECT_LT(launcher.start({"no-such-program-quorvale"}, false).code, 32);
    EXPECT_GE(launcher.start({"true"}, true).code, 32);
}

// An archiver named in Setup, Paths may take paths relative to the home directory, as when
// the home was the current directory.
TEST(QtLauncher, StartsProgramsInTheDirectoryGiven) {
    testing_support::qtApp();
    TempHome home;
    TempHome elsewhere;
    // The test's own current directory is a third place, so a launcher that ignored its directory
    // would leave the file there and be found out.
    testing_support::ScopedCurrentDir cwd(elsewhere.path());
    platform::qt::QtLauncher launcher(home.path());
    const auto started = launcher.start({"touch", "made-here"}, false);
    ASSERT_TRUE(started.ok());
    launcher.waitForEnd(started.handle);
    EXPECT_TRUE(home.exists("made-here"));
    EXPECT_FALSE(elsewhere.exists("made-here"));
    ASSERT_TRUE(launcher.start({"touch", "detached-here"}, true).ok());
    // A detached program cannot be waited for here, so its file is looked for up to 100 times, 20
    // ms apart: two seconds at the longest.
    for (int i = 0; i < 100 && !home.exists("detached-here"); ++i) QTest::qWait(20);
    EXPECT_TRUE(home.exists("detached-here"));
}

// A home whose name is Latin-1, not UTF-8: the archiver gets its directory, its packet and its
// target byte for byte, attached or detached.
TEST(QtLauncher, NamesThatAreNotUtf8ReachTheProgramByteForByte) {
    testing_support::qtApp();
    TempHome base;
    const std::string latin = "J\xfcrgen";
    base.makeDir(latin + "/QWK");
    const std::string home = base / latin;
    testing_support::writePacket(home + "/QWK/M\xfcLLER.QWK", testing_support::sampleControl(),
                                 testing_support::sampleMessages());
    platform::qt::QtLauncher launcher(home);
    const auto unpack = launcher.start({"pkunzip", home + "/QWK/M\xfcLLER.QWK", home + "/WORK\xe9"}, false);
    ASSERT_TRUE(unpack.ok());
    const auto ended = launcher.waitForEnd(unpack.handle);
    EXPECT_TRUE(ended.ok()) << ended.errors;
    EXPECT_EQ(base.read(latin + "/WORK\xe9/CONTROL.DAT"), testing_support::sampleControl());

    const auto touched = launcher.start({"touch", "attached-\xfc"}, false);
    ASSERT_TRUE(touched.ok());
    launcher.waitForEnd(touched.handle);
    EXPECT_TRUE(base.exists(latin + "/attached-\xfc")) << "started in the home directory";
    ASSERT_TRUE(launcher.start({"touch", "detached-\xfc"}, true).ok());
    for (int i = 0; i < 100 && !base.exists(latin + "/detached-\xfc"); ++i) QTest::qWait(20);
    EXPECT_TRUE(base.exists(latin + "/detached-\xfc"));
}

// Quorvale's own archivers come from its own directory, even when a program of the same name
// stands earlier on PATH; any other name comes from PATH.
TEST(QtLauncher, FindsItsOwnArchiversFirstAndOtherProgramsOnPath) {
    TempHome decoys;
    decoys.write("pkunzip", "#!/bin/sh\nexit 0\n");
    ::chmod((decoys / "pkunzip").c_str(), 0755);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (decoys.path() + ":" + path).c_str(), 1);
    const std::string unzip = platform::helperProgram("pkunzip");
    const std::string zip = platform::helperProgram("pkzip");
    const std::string sh = platform::helperProgram("sh");
    ::setenv("PATH", path.c_str(), 1);
    const std::string helpers = platform::helperDirectory();
    ASSERT_FALSE(helpers.empty());
    EXPECT_EQ(unzip, helpers + "/pkunzip");
    EXPECT_EQ(zip, helpers + "/pkzip");
    EXPECT_FALSE(sh.empty());
    EXPECT_NE(sh.rfind(helpers, 0), 0u);
    EXPECT_EQ(platform::helperProgram("./pkunzip"), "./pkunzip");
}

// An archiver that asks a question reads the end of its input at once instead of waiting for
// an answer; what it says on its error output and its status come back.
TEST(QtLauncher, AProgramGetsNoInputAndTellsHowItEnded) {
    testing_support::qtApp();
    platform::qt::QtLauncher launcher;
    // The read fails at the end of the input and the script takes its else branch. With an input
    // left open it would wait for an answer and the test would hang.
    const auto started = launcher.start({"sh", "-c",
                                         "printf 'Overwrite? ' >&2; if read answer; then echo yes; else echo "
                                         "'got no answer' >&2; fi; exit 3"},
                                        false);
    ASSERT_TRUE(started.ok());
    QElapsedTimer clock;
    clock.start();
    const auto ended = launcher.waitForEnd(started.handle);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(ended.how, platform::Launcher::Ended::How::Exited);
    EXPECT_EQ(ended.status, 3);
    EXPECT_EQ(ended.errors, "Overwrite? got no answer\n");
    EXPECT_FALSE(ended.ok());
    // The reason is the program's error output without its last line end, ready to be shown.
    EXPECT_EQ(platform::endReason(ended, "sh"), "Overwrite? got no answer");

    // The shell sends the signal to itself ($$), so it ends without an exit status and has to be
    // told apart from a normal end.
    const auto killed = launcher.start({"sh", "-c", "kill -SEGV $$"}, false);
    ASSERT_TRUE(killed.ok());
    EXPECT_EQ(launcher.waitForEnd(killed.handle).how, platform::Launcher::Ended::How::Crashed);
}

// Stop ends the program and what it started, at once.
TEST(QtLauncher, StopEndsTheProgramAndItsChildren) {
    testing_support::qtApp();
    TempHome home;
    platform::qt::QtLauncher launcher;
    const std::string late = home / "late";
    const std::string child = home / "child";
    // The child names itself, then waits long enough to be stopped before it leaves a mark.
    const auto started = launcher.start(
        {"sh", "-c", "(sleep 30; touch '" + late + "') & echo $! >'" + child + "'; sleep 30"}, false);
    ASSERT_TRUE(started.ok());
    ASSERT_TRUE(QTest::qWaitFor([&] { return home.read("child").find('\n') != std::string::npos; }, 10000));
    const pid_t pid = std::stoi(home.read("child"));
    EXPECT_FALSE(launcher.hasEnded(started.handle));
    launcher.stop(started.handle);
    launcher.waitForEnd(started.handle);
    // Gone, or dead and waiting to be collected by whoever took it over.
    const auto gone = [pid] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) return true;
        const std::size_t paren = line.rfind(')');
        return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] == 'Z';
    };
    EXPECT_TRUE(QTest::qWaitFor(gone, 10000)) << "the child went with it";
    EXPECT_FALSE(home.exists("late"));
}

// The wait box closes by itself when the program ends; Return does not stop it, Escape does.
TEST(QtUi, ADialogEndedByWorkOutsideItsEventsCloses) {
    testing_support::qtApp();
    platform::qt::QtUi ui;
    // Ended from the event loop, as the window's posted work ends the import's dialog.
    struct Waiting final : platform::Dialog {
        Waiting() : Dialog("IMPORT") {}
        void setUp() override {
            QTimer::singleShot(50, [this] { end(kOk); });
        }
    } dialog;
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(ui.execute(dialog), platform::Dialog::kOk);
    EXPECT_LT(took.elapsed(), 20000);
}

// The wait box closes by itself when the program ends; Return does not stop it, Escape does.
TEST(QtUi, TheWaitBoxClosesByItselfAndOnlyEscapeOrAClickStopsIt) {
    testing_support::qtApp();
    platform::qt::QtUi ui;
    platform::qt::QtLauncher launcher;
    // waitBox() blocks in an event loop of its own, so a key must be arranged beforehand; the
    // timer fires inside that loop. The key is captured by value because the lambda runs after
    // this call has returned.
    const auto keyLater = [](int key, int afterMs) {
        QTimer::singleShot(afterMs, [key] {
            if (QWidget* box = QApplication::activeModalWidget())
                QTest::keyClick(box, static_cast<Qt::Key>(key));
        });
    };
    // Return is pressed while it waits; the program ends after it, and the box with it.
    auto started = launcher.start({"sleep", "0.6"}, false);
    // Both keys fall well before the program's end at 600 ms. Had one of them pressed Stop,
    // waitBox() would return false.
    keyLater(Qt::Key_Return, 200);
    keyLater(Qt::Key_Enter, 300);
    EXPECT_TRUE(ui.waitBox("Waiting", "Quorvale", [&] { return launcher.hasEnded(started.handle); }));
    EXPECT_EQ(launcher.waitForEnd(started.handle).status, 0);
    // Escape stops.
    started = launcher.start({"sleep", "30"}, false);
    keyLater(Qt::Key_Escape, 200);
    // False means stopped by the user, true that the program ended by itself.
    EXPECT_FALSE(ui.waitBox("Waiting", "Quorvale", [&] { return launcher.hasEnded(started.handle); }));
    EXPECT_FALSE(launcher.hasEnded(started.handle)) << "the box only says Stop; the caller ends the program";
    // A click on Stop stops.
    QTimer::singleShot(200, [] {
        QWidget* box = QApplication::activeModalWidget();
        // A failed ASSERT leaves the lambda and not the test; the box would then stay until the 30
        // second program ends.
        ASSERT_NE(box, nullptr);
        auto* stop = box->findChild<QPushButton*>();
        ASSERT_NE(stop, nullptr);
        EXPECT_EQ(stop->text(), "Stop");
        // Return presses a default button, so Stop must not be one.
        EXPECT_FALSE(stop->isDefault());
        // The text was given with CR LF; the label shows it with a plain line feed.
        EXPECT_EQ(box->findChild<QLabel*>("waitText")->text(), "PKUnzip is still unpacking\nNEW.QWK.");
        stop->click();
    });
    // The program left running by the Escape case is waited on again, and it is stopped right
    // after.
    EXPECT_FALSE(ui.waitBox("PKUnzip is still unpacking\r\nNEW.QWK.", "Quorvale",
                            [&] { return launcher.hasEnded(started.handle); }));
    launcher.stop(started.handle);
    launcher.waitForEnd(started.handle);
    // Stopped through the box, the program ends and says so.
    started = launcher.start({"sleep", "30"}, false);
    keyLater(Qt::Key_Escape, 200);
    QElapsedTimer clock;
    clock.start();
    // awaitProgram() joins the steps done by hand above: the box, the stop and the wait. The end
    // is reported as Stopped, not as a crash, though the program did not finish by itself.
    EXPECT_EQ(platform::awaitProgram(ui, launcher, started.handle, "Waiting").how,
              platform::Launcher::Ended::How::Stopped);
    EXPECT_LT(clock.elapsed(), 5000);
}

namespace {
// How many pixels of a colour lie in a rectangle of an image.
int countColour(const QImage& img, const QRect& r, const QColor& c) {
    // The right and bottom of a QRect belong to it, hence the <= below: a cell at y 71 of height
    // 12 ends at 82.
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) n += QColor(img.pixel(x, y)) == c;
    }
    return n;
}
}  // namespace

// What the scripted canvas is checked for, the real window must show.
TEST(QtBackend, TheRealWindowPaintsThePanelAndTheColourView) {
    TempHome fixtures;
    testing_support::Msg m;
    m.from = "JOHN SMITH";
    m.to = "JOHN DOE";
    m.lines = {"\xC9\xCD\xCD\xBB a box", "JS> a quoted line", "plain text", "---", " \xFE QV 0.25"};
    RealWindow w;
    ASSERT_TRUE(w.open(testing_support::messageFile({m})));
    const QImage shot = w.paintedNow();
    EXPECT_EQ(QColor(shot.pixel(200, 63)), QColor(0, 0, 128)) << "the navy panel";
    EXPECT_GT(countColour(shot, QRect(75, 7, 64, 12), QColor(255, 255, 0)), 20) << "a yellow value: the date";
    EXPECT_GT(countColour(shot, QRect(10, 7, 32, 12), QColor(255, 255, 255)), 10) << "a white label";
    EXPECT_GT(countColour(shot, QRect(6, 71 + 12, 200, 12), QColor(0, 128, 128)), 20) << "the quote line";
    EXPECT_EQ(countColour(shot, QRect(6, 71 + 24, 200, 12), QColor(0, 128, 128)), 0) << "a plain line is not";
    EXPECT_GT(countColour(shot, QRect(6, 71 + 24, 200, 12), QColor(255, 255, 255)), 20);
    EXPECT_GT(countColour(shot, QRect(6, 71 + 36, 200, 24), QColor(128, 0, 0)), 10) << "the tagline part";
    EXPECT_EQ(QColor(shot.pixel(560, 300)), QColor(0, 0, 0)) << "the colour view's background";
}

TEST(QtBackend, TheWheelAndPageKeysScrollTheColourView) {
    testing_support::Msg m;
    m.lines.clear();
    // The long lines have 60 characters and end at pixel 6 + 480 = 486, left of the marks at 566,
    // so white found there cannot come from the text.
    for (int i = 0; i < 40; ++i) m.lines.push_back(i % 2 ? "" : std::string(60, '\xDB'));
    RealWindow w;
    ASSERT_TRUE(w.open(testing_support::messageFile({m})));
    const QColor white(255, 255, 255);
    // Tells whether the scroll marks at the top and at the bottom are shown, by looking for white
    // in the corner cells of rows 0 and 27.
    const auto marks = [&] {
        const QImage shot = w.paintedNow();
        return std::pair{countColour(shot, QRect(566, 71, 7, 12), white) > 0,
                         countColour(shot, QRect(566, 71 + 27 * 12, 7, 12), white) > 0};
    };
    EXPECT_EQ(marks(), std::pair(false, true)) << "more below";
    QTest::keyClick(w.host.client(), Qt::Key_PageDown);
    EXPECT_EQ(marks(), std::pair(true, false)) << "the last lines";
    // 28 of the 40 lines fit into the view, so the furthest it goes is 40 - 28 = 12, less than a
    // full page.
    EXPECT_EQ(w.window->run().reader.colourTop, 12);
    // An angle of 120 is one notch of a common wheel, and a positive one turns up: 12 - 3 = 9.
    QWheelEvent up(QPointF(300, 200), w.host.client()->mapToGlobal(QPointF(300, 200)), QPoint(),
                   QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.host.client(), &up);
    EXPECT_EQ(w.window->run().reader.colourTop, 9) << "a notch: three lines";
    QTest::keyClick(w.host.client(), Qt::Key_PageUp);
    EXPECT_EQ(marks(), std::pair(false, true));
}

// The main window's keys move in whichever view is shown from the first key, wherever the
// keyboard is; a click on a button leaves it in the message area.
TEST(QtBackend, TheKeysMoveInTheViewShownFromTheFirstKey) {
    testing_support::Msg m;
    m.lines.clear();
    for (int i = 0; i < 80; ++i) m.lines.push_back("line " + std::to_string(i));
    RealWindow w;
    ASSERT_TRUE(w.open(testing_support::messageFile({m, m})));
    w.host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.host));
    auto* next = qobject_cast<QAbstractButton*>(w.host.child(r::ctl::kNext));
    ASSERT_NE(next, nullptr);
    next->setFocus(Qt::TabFocusReason);
    const int& top = w.window->run().reader.colourTop;
    QTest::keyClick(next, Qt::Key_End);
    EXPECT_EQ(top, 80 - 28) << "the colour view's last lines";
    QTest::keyClick(next, Qt::Key_Home);
    EXPECT_EQ(top, 0);
    // The arrows move the keyboard along the buttons; in the view itself, a line.
    w.host.client()->setFocus();
    QTest::keyClick(w.host.client(), Qt::Key_Down);
    EXPECT_EQ(top, 1);
    QTest::keyClick(w.host.client(), Qt::Key_Up);
    EXPECT_EQ(top, 0);

    w.window->command(r::cmd::kEditBox);
    auto& editor = static_cast<platform::qt::QtEditArea&>(w.host.editArea());
    QTest::mouseClick(next, Qt::LeftButton);
    ASSERT_EQ(w.window->run().place.position(), 2) << "the second message, in the edit box";
    EXPECT_EQ(QApplication::focusWidget(), &editor) << "the click left the keyboard in the area";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_GT(editor.verticalScrollBar()->value(), 0) << "Page Down at once";
    const int caret = editor.textCursor().position();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_LT(editor.textCursor().position(), caret) << "and the arrows";

    // A key that reaches the window from a button moves the text too, as the editor moves.
    next->setFocus(Qt::TabFocusReason);
    const int scrolled = editor.verticalScrollBar()->value();
    QTest::keyClick(next, Qt::Key_PageUp);
    EXPECT_LT(editor.verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(QApplication::focusWidget(), &editor);
    EXPECT_EQ(top, 0) << "the colour view is not shown: it stays";
}

TEST(QtBackend, TypingInAUtf8AreaGivesUtf8AndInCp437ThePcBytesTillALetterItLacks) {
    testing_support::qtApp();
    platform::test::MemoryClipboard clipboard;
    platform::qt::QtEditArea area(nullptr, clipboard);
    const auto type = [&area](const char* utf8) {
        for (const QChar c : QString::fromUtf8(utf8)) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&area, &press);
        }
    };
    area.setEncoding(platform::Encoding::Utf8);
    area.show();
    type("\xD0\x96 \xC3\xA9");
    EXPECT_EQ(area.text(), "\xD0\x96 \xC3\xA9");
    area.clear();
    area.setEncoding(platform::Encoding::Cp437);
    type("\xC3\xA9 ");
    EXPECT_EQ(area.text(), "\x82 ") << "a letter CP437 has is its PC byte";
    EXPECT_EQ(area.encoding(), platform::Encoding::Cp437);
    type("\xC5\x82\xD0\x96");
    EXPECT_EQ(area.encoding(), platform::Encoding::Utf8) << "one it lacks turns the text to UTF-8";
    EXPECT_EQ(area.text(), "\xC3\xA9 \xC5\x82\xD0\x96") << "nothing typed is lost";
}

// The word walk frames the word it asks about: the editor brings it into view, below many
// lines that wrap, and back up, without moving the caret.
TEST(QtBackend, AnOutlinedWordIsScrolledIntoTheEditorsView) {
    testing_support::qtApp();
    platform::test::MemoryClipboard clipboard;
    platform::qt::QtEditArea area(nullptr, clipboard);
    // Too narrow for 75 letters, so the lines wrap and a line number does not tell how far down a
    // word is.
    area.resize(300, 120);
    area.show();
    std::string text;
    for (int i = 0; i < 60; ++i) text += std::string(75, 'x') + "\r\n";
    const std::string last = "a line with farword in it";
    text += last + "\r\n";
    area.insert(text);
    area.setSelection(0, 0);
    QApplication::processEvents();
    // The word counts as in view when the cursor's places at both its ends lie inside the
    // viewport. The cursor used is a copy, so asking does not move the caret.
    const auto inView = [&area](int start, int end) {
        QTextCursor c = area.textCursor();
        c.setPosition(start);
        const QRect from = area.cursorRect(c);
        c.setPosition(end);
        return area.viewport()->rect().contains(from.united(area.cursorRect(c)));
    };
    // Sixty lines of 77 bytes and 12 more make 4632. The editor counts each CR LF as one, which
    // gives 4572 for the same place.
    const int wordStart = area.lineIndex(60) + static_cast<int>(last.find("farword"));
    // One byte is one character here, but for CR LF, one break in the editor.
    const int qtStart = wordStart - 60, qtEnd = qtStart + 7;
    // The word has to be out of view at first, or the check after outline() would prove nothing.
    ASSERT_FALSE(inView(qtStart, qtEnd));
    area.outline(wordStart, wordStart + 7);
    QApplication::processEvents();
    EXPECT_TRUE(inView(qtStart, qtEnd)) << "each line above takes several lines of the editor";
    area.outline(0, 5);
    QApplication::processEvents();
    EXPECT_TRUE(inView(0, 5)) << "and back to the first line";
    EXPECT_EQ(area.selection().start, 0) << "the caret stays";
    EXPECT_EQ(area.textCursor().position(), 0);
}

// The word walk's frames are outlines: the word inside is drawn as it was, in the colour view's
// canvas and in the editor.
TEST(QtBackend, TheWalksFramesAreOutlinesThatLeaveTheWordToBeRead) {
    testing_support::qtApp();
    const QColor blue(0, 0, 255);
    const auto count = [](const QImage& img, const QRect& r, auto&& which) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) n += which(QColor(img.pixel(x, y)));
        }
        return n;
    };
    platform::qt::QtCanvas canvas(nullptr, QSize(100, 60), Qt::black);
    canvas.text({10, 10}, "Hi", {255, 255, 255}, std::nullopt);
    canvas.frameRect({10, 10, 26, 22}, {0, 0, 255}, 1);
    const QImage& img = canvas.image();
    for (const QPoint corner : {QPoint(10, 10), QPoint(25, 10), QPoint(10, 21), QPoint(25, 21)})
        EXPECT_EQ(QColor(img.pixel(corner)), blue) << corner.x() << "," << corner.y();
    const QRect inside(11, 11, 14, 10);
    EXPECT_EQ(count(img, inside, [&](QColor c) { return c == blue; }), 0);
    EXPECT_GT(count(img, inside, [](QColor c) { return c == Qt::white; }), 0) << "the text is there";

    platform::test::MemoryClipboard clipboard;
    platform::qt::QtEditArea area(nullptr, clipboard);
    area.resize(300, 120);
    area.show();
    area.insert("WWWWWWW here\r\n");
    area.outline(0, 7);
    QApplication::processEvents();
    QTextCursor c = area.textCursor();
    c.setPosition(0);
    const QRect from = area.cursorRect(c);
    c.setPosition(7);
    const QRect to = area.cursorRect(c);
    const QImage shown = area.viewport()->grab().toImage();
    const QRect word = QRect(from.left() + 2, from.top() + 2, to.left() - from.left() - 4, from.height() - 5);
    ASSERT_GT(word.width(), 10);
    EXPECT_EQ(count(shown, word, [&](QColor p) { return p == blue; }), 0) << "nothing filled over it";
    EXPECT_GT(count(shown, word, [](QColor p) { return p.lightness() < 128; }), 0) << "its letters show";
    EXPECT_GT(count(shown, QRect(from.left(), from.top(), to.left() - from.left(), 1),
                    [&](QColor p) { return p == blue; }),
              0)
        << "the frame is there";
}

TEST(QtBackend, TheCellsOfAUtf8LineHoldGlyphsFromTheFallbackFont) {
    // Привет мир, and a Greek word: letters of no CP437 glyph (but for a few of the Greek).
    const std::string line =
        "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80 "
        "\xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xB5";
    // Message text is stored in blocks of 128 bytes, so the line is filled up with blanks to
    // exactly one.
    std::string body = line + "\n";
    body.resize(128, ' ');
    testing_support::Msg m;
    std::string messages = testing_support::messageFile({m});
    // Offset 256 is the third block, the first one of text, after the packet's header and the
    // message's own. Replacing like with like keeps the block count in the message header right.
    messages.replace(256, 128, body);
    RealWindow w;
    // The section is named by the hexadecimal offset of the message header: 80 is 128, the second
    // block. It is written before open(), which is to read it.
    w.home.write("WORK/HEADERS.DAT", "[80]\r\nUtf8: true\r\nFrom: \xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\r\n");
    ASSERT_TRUE(w.open(messages));
    const QImage shot = w.paintedNow();
    const QColor white(255, 255, 255);
    // Each of the 16 letters drawn in its own 8 x 12 cell of the first line; the blanks empty.
    for (int cell = 0; cell < 16; ++cell) {
        const QRect r(6 + 8 * cell, 71, 8, 12);
        // The words have 6, 3 and 5 letters, so the blanks fall in cells 6 and 10 and the last
        // letter in cell 15.
        if (cell == 6 || cell == 10) {
            EXPECT_EQ(countColour(shot, r, white), 0) << "cell " << cell << " is a blank";
        } else {
            EXPECT_GT(countColour(shot, r, white), 3) << "cell " << cell << " holds a glyph";
        }
    }
    EXPECT_EQ(countColour(shot, QRect(6 + 8 * 16, 71, 64, 12), white), 0) << "nothing after the line";
    // The From of HEADERS.DAT in the header panel, yellow on navy: four letters.
    for (int cell = 0; cell < 4; ++cell)
        EXPECT_GT(countColour(shot, QRect(75 + 8 * cell, 35, 8, 12), QColor(255, 255, 0)), 3) << cell;
    // With the variable set to a directory the picture is kept there for looking at; the checks do
    // not depend on it.
    if (const char* keep = std::getenv("QV_KEEP_SHOTS")) shot.save(QString(keep) + "/utf8.png");
}

TEST(QtBackend, AnsiArtIsPaintedAsATerminalScaledToTheColourView) {
    testing_support::Msg m;
    // The rows are a red stretch of 20 blanks, 20 full blocks in bold yellow, and 10 green blanks
    // placed by a cursor move. That move counts from 1, so it starts at row 4, column 40 in the
    // terms of at().
    m.lines = {"\x1B[41m" + std::string(20, ' ') + "\x1B[0m",
               "\x1B[1;33;44m" + std::string(20, '\xDB') + "\x1B[0m",
               "\x1B[5;41H\x1B[42m" + std::string(10, ' ')};
    RealWindow w;
    ASSERT_TRUE(w.open(testing_support::messageFile({m})));
    const QImage shot = w.paintedNow();
    if (const char* keep = std::getenv("QV_KEEP_SHOTS")) shot.save(QString(keep) + "/ansi.png");
    // The middle of a cell of the terminal's 80 columns across the view's 573 pixels.
    const auto at = [&shot](int row, int column) {
        // A cell is 573 / 80 = 7.16 pixels wide and, at the font's 8 to 12, 10.74 high. Row 4,
        // column 45 is so read at x 325, y 67 + 48 = 115, far enough from the edges for rounding
        // not to matter.
        const double cw = 573.0 / 80, ch = cw * 12 / 8;
        return QColor(
            shot.pixel(static_cast<int>((column + 0.5) * cw), 67 + static_cast<int>((row + 0.5) * ch)));
    };
    EXPECT_EQ(at(0, 5), QColor(128, 0, 0)) << "ESC [41m: a red background";
    EXPECT_EQ(at(1, 5), QColor(255, 255, 0)) << "a full block, bold yellow: bright yellow";
    EXPECT_EQ(at(4, 45), QColor(0, 128, 0)) << "moved to row 5, column 41: green";
    EXPECT_EQ(at(4, 30), QColor(0, 0, 0)) << "what was not drawn keeps the background";
    EXPECT_EQ(at(0, 25), QColor(0, 0, 0));
}

TEST(QtBackend, TheWordWalkFramesAWordOfAnsiArtOnTheCellsThatShowIt) {
    testing_support::Msg m;
    // A word no dictionary knows, at row 11, columns 21 to 27 of the terminal, white on red.
    m.lines = {"\x1B[2J\x1B[11;21H\x1B[1;37;41mZqxvbnm\x1B[0m"};
    RealWindow w;
    ASSERT_TRUE(w.open(testing_support::messageFile({m})));
    QImage framed;
    w.policy = [&](QWidget* modal) {
        if (modal->windowTitle() != "Setup SpellCheck") return false;
        framed = w.host.clientImage();
        return false;  // and the dialog is answered as any other
    };
    w.window->command(r::cmd::kAll);
    ASSERT_FALSE(framed.isNull()) << "the spelling dialog opened";
    if (const char* keep = std::getenv("QV_KEEP_SHOTS")) framed.save(QString(keep) + "/ansi-walk.png");
    // The word's cells as the art is scaled: 573 / 80 pixels a column, 1.5 times that a row.
    const double cw = 573.0 / 80, ch = cw * 12 / 8;
    const QRect cells(static_cast<int>(20 * cw), 67 + static_cast<int>(10 * ch), static_cast<int>(7 * cw),
                      static_cast<int>(ch));
    const QColor blue(0, 0, 255);
    const QRect inside = cells.adjusted(2, 2, -2, -2);
    // An outline: the word stays to be read, white on red, inside it.
    EXPECT_EQ(countColour(framed, inside, blue), 0) << "nothing filled over the word";
    EXPECT_GT(countColour(framed, inside, QColor(255, 255, 255)), 0);
    EXPECT_GT(countColour(framed, inside, QColor(128, 0, 0)), 0);
    // Its outline blue, one pixel wide, on the cells' edges.
    EXPECT_EQ(QColor(framed.pixel(cells.left(), cells.center().y())), blue);
    EXPECT_EQ(QColor(framed.pixel(cells.center().x(), cells.top())), blue);
    EXPECT_EQ(countColour(framed, cells.adjusted(0, -4, 0, -cells.height() - 1), blue), 0) << "nothing above";
    EXPECT_EQ(countColour(framed, QRect(cells.right() + 2, cells.top() + 2, 20, 6), blue), 0) << "nor after";
    // Where the text's 8 x 12 layout would have put it there is the art's black, not blue.
    EXPECT_EQ(countColour(framed, QRect(6 + 8 * 20 + 2, 71 + 12 * 10 + 2, 8 * 7 - 4, 8), blue), 0);
}

TEST(QtBackend, TextWithABackgroundFillsEveryCellOfIt) {
    testing_support::qtApp();
    QString why;
    // The canvas is used here without a window, so the test loads the font itself.
    ASSERT_TRUE(platform::qt::OemFont::load(&why));
    // The green ground differs from both the text and its background, so a pixel left unpainted is
    // noticed.
    platform::qt::QtCanvas canvas(nullptr, QSize(100, 20), QColor(0, 255, 0));
    // The blank in the text is there to show that a cell without a glyph is filled too.
    canvas.text({0, 0}, "AB C", {255, 255, 255}, platform::Rgb{255, 0, 0});
    for (int cell = 0; cell < 4; ++cell) {
        // The top left pixel of each cell is background in every glyph of the font.
        EXPECT_EQ(QColor(canvas.image().pixel(cell * 8, 0)), QColor(255, 0, 0)) << "cell " << cell;
    }
    // Four cells end at pixel 32, so 40 lies beyond the text.
    EXPECT_EQ(QColor(canvas.image().pixel(40, 5)), QColor(0, 255, 0)) << "nothing past the text";
}

namespace {
// A line of 79 columns that ends in eight full blocks.
const std::string kBlocks79 =
    "Seventy-nine columns, and eight blocks at the end:" + std::string(21, ' ') + std::string(8, '\xDB');
// How many of the line's eight blocks the colour view shows at a row and column: cells that
// are white all through their middle.
int blocksShown(const QImage& shot, int row, int column) {
    int n = 0;
    for (int i = 0; i < 8; ++i) {
        const QRect cell(6 + 8 * (column + i) + 1, 71 + 12 * row + 2, 6, 8);
        n += countColour(shot, cell, QColor(255, 255, 255)) == cell.width() * cell.height();
    }
    return n;
}
}  // namespace

// As it is made: the blocks of a 79-column line go to the second row of the 70 columns.
TEST(QtBackend, AtItsOwnSizeA79ColumnLineWrapsAndShowsAllItsBlocks) {
    testing_support::Msg m;
    m.lines = {kBlocks79};
    RealWindow w;
    ASSERT_TRUE(w.open(testing_support::messageFile({m})));
    const QImage shot = w.paintedNow();
    EXPECT_EQ(blocksShown(shot, 1, 0), 8) << "all eight at the start of the second row";
    EXPECT_EQ(blocksShown(shot, 0, 62), 0);
}

// With Setup, System's "Resizable window" on, the window has its sizing border and maximise box,
// opens at the size it was closed at, and its client area, message area, colour view and lists
// grow with it; the button bar keeps its column at the right.
TEST(QtBackend, AResizableWindowOpensAtItsSizeAndItsChildrenGrowWithIt) {
    testing_support::Msg m;
    m.lines = {kBlocks79};
    for (int i = 0; i < 50; ++i) m.lines.push_back("line " + std::to_string(i));
    RealWindow w;
    // The offscreen screen is 800 x 800, its frames 2 pixels wide.
    w.home.write("qv.sys", "resizable-window=on\nwindow-size=900x700\n");
    ASSERT_TRUE(w.open(testing_support::messageFile({m})));
    QApplication::processEvents();
    EXPECT_TRUE(w.host.windowFlags() & Qt::WindowMaximizeButtonHint);
    const QSize frame = w.host.frameGeometry().size() - w.host.size();
    EXPECT_EQ(w.host.minimumSize() + frame, QSize(640, 480)) << "no smaller than 640 x 480, its frame too";
    EXPECT_GT(w.host.maximumSize().width(), 5000);
    EXPECT_EQ(w.host.frameGeometry().size(), QSize(800, 700)) << "as wide as the screen at most";
    const auto placedRight = [&](int growW, int growH) {
        for (const r::MainControl& c : r::kMainLayout) {
            QWidget* child = w.host.child(c.id);
            if (!child) continue;
            const r::Placed at = r::placed(c, growW, growH);
            EXPECT_EQ(child->pos(), QPoint(at.x, at.y)) << c.id << " grown by " << growW << "x" << growH;
            EXPECT_EQ(child->width(), at.w) << c.id;
        }
    };
    placedRight(160, 220);
    // At the right edge, as at 640 x 480, where it ends 4 pixels inside the client area.
    EXPECT_EQ(w.host.child(r::ctl::kNext)->geometry().right() + 1 + 4, 640 + 160);
    EXPECT_EQ(w.window->run().reader.colourArea, (platform::Rect{0, 67, 733, 632}));
    QImage shot = w.paintedNow();
    EXPECT_EQ(blocksShown(shot, 0, 71), 8) << "one row of 90 columns: all eight blocks after the 71st";
    EXPECT_GT(countColour(shot, QRect(6, 71 + 12 * 45, 40, 12), QColor(255, 255, 255)), 20)
        << "46 rows down to the grown bottom: line 44 in the last";

    // A resize by the user, through the backend, lays everything out again.
    w.host.resize(QSize(700, 520) - frame);
    QApplication::processEvents();
    placedRight(60, 40);
    EXPECT_EQ(w.window->run().reader.colourArea, (platform::Rect{0, 67, 633, 452}));
    shot = w.paintedNow();
    EXPECT_EQ(blocksShown(shot, 1, 0), 8) << "77 columns: the blocks on the second row again";
    EXPECT_EQ(w.host.clientImage().width(), 700) << "the client area is 640 wide at 640 x 480";
    w.window->command(r::cmd::kExit);
    EXPECT_EQ(w.home.read("qv.sys"), "resizable-window=on\nwindow-size=700x520\n");
}

// The edit box wraps a line at its width, at a blank, and shows a message from its top.
TEST(QtBackend, TheEditBoxWrapsAtItsWidthAtABlankAndOpensAtTheTop) {
    std::string words;
    while (words.size() < 79) words += "word ";
    words.resize(79);
    testing_support::Msg m;
    m.lines = {words};
    for (int i = 0; i < 100; ++i) m.lines.push_back("line " + std::to_string(i));
    for (const bool grown : {false, true}) {
        RealWindow w;
        if (grown) w.home.write("qv.sys", "resizable-window=on\nwindow-size=800x600\n");
        ASSERT_TRUE(w.open(testing_support::messageFile({m})));
        w.window->command(r::cmd::kEditBox);
        QApplication::processEvents();
        auto& edit = *static_cast<platform::qt::QtEditArea*>(w.host.child(r::ctl::kMessageArea));
        EXPECT_EQ(edit.verticalScrollBar()->value(), 0) << "at its top";
        EXPECT_EQ(edit.textCursor().position(), 0) << "the caret at the start";
        EXPECT_EQ(edit.line(0), words) << "one line of the text, whatever the widget shows";
        const auto pieces = edit.wrapped(0);
        const int columns = edit.viewport()->width() / 8;
        if (!grown) {
            ASSERT_LT(columns, 79);
            ASSERT_EQ(pieces.size(), 2u) << "two rows of " << columns << " columns";
            EXPECT_EQ(pieces[0].size() % 5, 4u) << "broken at a blank: " << pieces[0];
            EXPECT_EQ(pieces[0] + " " + pieces[1], words) << "no word split";
        } else {
            ASSERT_GE(columns, 80);
            EXPECT_EQ(pieces, std::vector<std::string>{words}) << "one row at " << columns << " columns";
        }
    }
}

// A drop-down list opens as wide as its longest entry needs, up to the screen's width.
TEST(QtBackend, ADropDownIsAsWideAsItsLongestEntry) {
    testing_support::qtApp();
    QWidget window;
    platform::ListModel model;
    model.add("SHORT > ALL : one");
    const std::string longest =
        "SOMEBODY WITH A VERY LONG NAME > SOMEBODY ELSE WITH A LONG ONE : A subject that goes on and on";
    model.add(longest);
    for (int i = 0; i < 100; ++i) model.add("X > Y : " + std::to_string(i));
    platform::qt::DropList list(model, false, 430, &window);
    list.setGeometry(313, 414, 323, 22);
    window.resize(640, 480);
    window.show();
    list.showPopup();
    QWidget* popup = list.popupView()->window();
    const int text = list.popupView()->fontMetrics().horizontalAdvance(QString::fromStdString(longest));
    EXPECT_GT(popup->width(), text) << "the whole line, though it is not among the rows in view";
    EXPECT_LE(popup->width(), list.screen()->availableGeometry().width());
    EXPECT_GE(popup->x(), list.screen()->availableGeometry().left());
    EXPECT_LE(popup->geometry().right(), list.screen()->availableGeometry().right()) << "on the screen";
    list.hidePopup();
    // A list of short entries keeps the list's own width; one longer than the screen its width.
    platform::ListModel few;
    few.add("A > B : c");
    platform::qt::DropList small(few, false, 430, &window);
    small.setGeometry(2, 414, 164, 22);
    small.showPopup();
    EXPECT_EQ(small.popupView()->window()->width(), 164);
    small.hidePopup();
    model.add(std::string(2000, 'W'));
    list.showPopup();
    EXPECT_EQ(popup->width(), list.screen()->availableGeometry().width());
    list.hidePopup();
}

// Characters the PC font lacks come from fonts that have them: East Asian ones in two cells,
// drawn whole, and emoji; none is a box.
TEST(QtBackend, WideCharactersAndEmojiAreDrawnFromFontsThatHaveThem) {
    testing_support::qtApp();
    ASSERT_TRUE(platform::qt::OemFont::load(nullptr));
    const QFontMetrics fallback(platform::qt::OemFont::fallbackFont());
    for (char32_t c : {U'\u4E2D', U'\u3042', U'\uAC00', U'\U0001F600', U'\u0416'})
        EXPECT_TRUE(fallback.inFontUcs4(c)) << std::hex << static_cast<unsigned>(c);
    EXPECT_TRUE(QFontMetrics(platform::qt::OemFont::editFont()).inFontUcs4(U'\u4E2D'));
    QImage image(40, 12, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter p(&image);
        // An ideograph, then "a": the letter stands in the third cell.
        platform::qt::OemFont::draw(p, 0, 0,
                                    "\xE4\xB8\xAD"
                                    "a",
                                    Qt::white, std::nullopt, platform::Encoding::Utf8);
    }
    EXPECT_GT(countColour(image, QRect(0, 0, 8, 12), QColor(255, 255, 255)), 4) << "its left cell";
    EXPECT_GT(countColour(image, QRect(8, 0, 8, 12), QColor(255, 255, 255)), 4) << "its right cell";
    EXPECT_GT(countColour(image, QRect(16, 0, 8, 12), QColor(255, 255, 255)), 4) << "the letter after it";
    EXPECT_EQ(countColour(image, QRect(24, 0, 16, 12), QColor(255, 255, 255)), 0);
}
