// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtHelpViewer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTextBlock>
#include <QTimer>
#include <QtTest/QTest>

#include "platform/HelpViewer.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempHome.h"

using platform::qt::HelpWindow;
using platform::qt::QtHelpViewer;
using testing_support::TempHome;

namespace {

// Two topics and an index; long enough that the second topic lies out of sight.
std::string smallHelp() {
    // The filler goes in three times, 80 paragraphs each. The last run matters as much as the two
    // before it: without text below the second topic, its heading could not be scrolled to the
    // very top of the view, where topAnchorText looks.
    std::string filler;
    for (int i = 0; i < 80; ++i) filler += "<p>filler line</p>\n";
    // C2 BB is the UTF-8 form of the single character U+00BB. Read as Latin-1 it would show as two
    // characters, and the search for "Colours", that character and "grid" would fail.
    return "<html><head><meta charset=\"utf-8\"></head><body>\n"
           "<h1><a name=\"index\"></a>Index</h1>\n"
           "<p><a href=\"#first\">First</a> <a href=\"#second\">Second</a></p>\n" +
           filler + "<h2><a name=\"first\"></a>First topic</h2><p>Colours \xC2\xBB grid</p>\n" + filler +
           "<h2><a name=\"second\"></a>Second topic</h2><p>The needle is here.</p>\n" + filler +
           "</body></html>\n";
}

// The members are built before the constructor's body runs, so the viewer exists before qtApp() is
// called and before the help file is written. Its constructor may therefore neither make a widget
// nor look for the file; both have to wait until showIndex.
struct Viewer {
    Viewer() {
        testing_support::qtApp();
        // Its name in another case: the viewer looks it up as the old platform did.
        home.write("qvhlp.hlp", smallHelp());
    }
    HelpWindow& shown() {
        viewer.showIndex(platform::kHelpFile);
        HelpWindow* w = viewer.window();
        // EXPECT and not ASSERT, because the fatal form returns without a value and this function
        // has a result.
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // The topic whose heading is at the top of the visible part of the text.
    static QString topAnchorText(HelpWindow& w) {
        // The point is in viewport coordinates, just inside the top left corner. The whole block
        // is read, so a heading is returned complete wherever in it the cursor lands.
        const QTextCursor c = w.browser()->cursorForPosition(QPoint(2, 2));
        return c.block().text();
    }
    TempHome home;
    TempHome empty;
    // Declared last, because its initializer reads the paths of both directories, and so destroyed
    // first, while they still exist. The empty directory comes first in the list: the file is
    // found only if the search goes on to the next one.
    QtHelpViewer viewer{{empty.path(), home.path()}};
};

}  // namespace

TEST(QtHelpViewer, OpensTheFileAtItsIndexInAWindowOfItsOwn) {
    Viewer v;
    HelpWindow& w = v.shown();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.isWindow());
    EXPECT_EQ(w.windowTitle(), "Quorvale Help");
    EXPECT_EQ(w.windowModality(), Qt::NonModal) << "asked from the main window, it stays open beside it";
    // The path is expected in the case the file has on disk, not in the case that was asked for.
    EXPECT_EQ(w.helpFile(), v.home / "qvhlp.hlp");
    EXPECT_EQ(w.browser()->source().fragment(), "index");
    EXPECT_TRUE(w.browser()->toPlainText().contains(QString::fromUtf8("Colours \xC2\xBB grid")))
        << "read as UTF-8";
    // Opening at the index must not leave an earlier page in the history, or Back would be enabled
    // here.
    EXPECT_FALSE(w.backButton()->isEnabled());
}

// Installed under a directory whose name is Latin-1, not UTF-8, the help is shown and its links
// work.
TEST(QtHelpViewer, AFileWhosePathIsNotUtf8IsShown) {
    testing_support::qtApp();
    TempHome base;
    // FC is a u with diaeresis in Latin-1, but no valid UTF-8 on its own. A path decoded as UTF-8
    // and encoded again would lose that byte and name another directory. The escape ends before
    // "r", which is no hex digit.
    base.write("J\xfcrgen/QVHLP.HLP", smallHelp());
    QtHelpViewer viewer({base / "J\xfcrgen"});
    viewer.showIndex(platform::kHelpFile);
    HelpWindow* w = viewer.window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->helpFile(), base / "J\xfcrgen/QVHLP.HLP");
    EXPECT_TRUE(w->browser()->toPlainText().contains("The needle is here."))
        << w->browser()->toPlainText().toStdString();
    // Only the fragment changes, so the link leads to the same file by the URL the viewer itself
    // chose. The text is checked again afterwards, since a URL that could not be resolved would
    // lose the page.
    QUrl second = w->browser()->source();
    second.setFragment("second");
    w->browser()->setSource(second);
    EXPECT_EQ(w->browser()->source().fragment(), "second");
    EXPECT_TRUE(w->browser()->toPlainText().contains("The needle is here."));
}

TEST(QtHelpViewer, LinksBackForwardAndIndexMoveThroughTheTopics) {
    Viewer v;
    HelpWindow& w = v.shown();
    // A small window keeps the view much shorter than the text, so the second topic is reached
    // only by scrolling.
    w.resize(500, 300);
    QUrl second = w.browser()->source();
    second.setFragment("second");
    w.browser()->setSource(second);  // as a click on the index's link does
    QApplication::processEvents();
    EXPECT_EQ(w.browser()->source().fragment(), "second");
    EXPECT_TRUE(w.backButton()->isEnabled());
    EXPECT_EQ(Viewer::topAnchorText(w), "Second topic") << "the topic is scrolled into view";

    QTest::mouseClick(w.backButton(), Qt::LeftButton);
    EXPECT_EQ(w.browser()->source().fragment(), "index");
    EXPECT_TRUE(w.forwardButton()->isEnabled());
    QTest::mouseClick(w.forwardButton(), Qt::LeftButton);
    EXPECT_EQ(w.browser()->source().fragment(), "second");
    // Forward has just led to the second topic, so arriving at the index is the Index button's own
    // work.
    QTest::mouseClick(w.indexButton(), Qt::LeftButton);
    EXPECT_EQ(w.browser()->source().fragment(), "index");

    // Asked again later, the help opens at its index whatever was read last.
    w.browser()->setSource(second);
    // The reference w was taken before this call, so the viewer has to reuse its window and not
    // replace it.
    v.viewer.showIndex(platform::kHelpFile);
    EXPECT_EQ(w.browser()->source().fragment(), "index");
}

TEST(QtHelpViewer, FindGoesFromPlaceToPlaceRoundTheEndAndSaysWhenATextIsNowhere) {
    Viewer v;
    HelpWindow& w = v.shown();
    // The word "topic" stands in the text twice, in the two headings; the index links lack it. The
    // searches thus go first, second, round the end to first, then backwards round the start to
    // second.
    QTest::keyClicks(w.findField(), "topic");
    QTest::keyClick(w.findField(), Qt::Key_Return);
    EXPECT_EQ(w.browser()->textCursor().selectedText(), "topic");
    const int first = w.browser()->textCursor().position();
    EXPECT_TRUE(w.find());
    const int second = w.browser()->textCursor().position();
    EXPECT_GT(second, first);
    EXPECT_TRUE(w.find()) << "past the last place it starts again at the top";
    EXPECT_EQ(w.browser()->textCursor().position(), first);
    EXPECT_TRUE(w.find(true)) << "and backwards round the start";
    EXPECT_EQ(w.browser()->textCursor().position(), second);
    EXPECT_TRUE(w.findStatus()->text().isEmpty());

    w.findField()->setText("no such words");
    EXPECT_FALSE(w.find());
    EXPECT_EQ(w.findStatus()->text(), "\"no such words\" is not in the help.");
}

TEST(QtHelpViewer, AMissingHelpFileIsReportedInTheWindowAndNothingElseHappens) {
    testing_support::qtApp();
    TempHome nowhere;
    QtHelpViewer viewer({nowhere.path()});
    viewer.showIndex(platform::kHelpFile);
    HelpWindow* w = viewer.window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no box waits for an answer";
    const QString page = w->browser()->toPlainText();
    EXPECT_TRUE(page.contains("The help file QVHLP.HLP is missing.")) << page.toStdString();
    EXPECT_TRUE(page.contains(QString::fromStdString(nowhere.path())));
    QTest::mouseClick(w->indexButton(), Qt::LeftButton);
    EXPECT_TRUE(w->browser()->toPlainText().contains("is missing")) << "Index has nothing else to show";

    // A directory of that name is no help file either.
    nowhere.makeDir("QVHLP.HLP");
    viewer.showIndex(platform::kHelpFile);
    EXPECT_TRUE(w->browser()->toPlainText().contains("is missing"));
}

TEST(QtHelpViewer, AskedFromAModalDialogItTakesInputOverIt) {
    Viewer v;
    QDialog dialog;
    Qt::WindowModality during = Qt::NonModal;
    bool blocked = true;
    // The timer fires only once exec() runs the dialog's event loop, so the help is asked for
    // while the dialog is already modal.
    QTimer::singleShot(0, [&] {
        HelpWindow& w = v.shown();
        during = w.windowModality();
        // Qt blocks input to every window below the top modal one.
        blocked = QApplication::activeModalWidget() != &w;
        // Qt applies a changed modality only when a window is shown anew, so the help is closed
        // before it is asked for again. Rejecting the dialog then ends exec(), which would
        // otherwise never return.
        w.close();
        dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(during, Qt::ApplicationModal);
    EXPECT_FALSE(blocked);
    HelpWindow& again = v.shown();
    EXPECT_EQ(again.windowModality(), Qt::NonModal) << "from the main window again, it is not modal";
}
