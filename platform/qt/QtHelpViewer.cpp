// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtHelpViewer.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <fstream>
#include <iterator>

#include "platform/DiskFiles.h"

namespace platform::qt {

// Shows one HTML help file in a window of its own, with history and text search. QtHelpViewer
// looks the file up in its directories, creates the window at the first request and keeps it for
// later ones, and passes it either a path or a report of what is missing. The window stores the
// path in its browser before it navigates, because the browser reads the file from that path when
// Qt asks for the page under the private scheme.
QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    // Only the scheme is compared, so whatever path a link of this scheme names, the whole help
    // file is the answer; other schemes take Qt's usual way.
    if (name.scheme() != QUrl(QString::fromLatin1(kUrl)).scheme())
        return QTextBrowser::loadResource(type, name);
    std::ifstream file(m_path, std::ios::binary);
    // A file that cannot be opened gives no bytes, and so an empty page.
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Qt::Window makes this a top-level window although it has a parent; the owner still deletes it
// along with its other children.
HelpWindow::HelpWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle(QString::fromLatin1(kTitle));
    resize(620, 520);
    m_browser = new HelpBrowser(this);
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(false);
    m_index = new QPushButton(QStringLiteral("&Index"), this);
    m_back = new QPushButton(QStringLiteral("&Back"), this);
    m_forward = new QPushButton(QStringLiteral("F&orward"), this);
    m_find = new QLineEdit(this);
    m_find->setPlaceholderText(QStringLiteral("Find"));
    m_find->setClearButtonEnabled(true);
    m_findNext = new QPushButton(QStringLiteral("Find &Next"), this);
    m_findPrevious = new QPushButton(QStringLiteral("&Previous"), this);
    m_status = new QLabel(this);
    // Both start disabled, with no history yet; the browser's availability signals, connected
    // below, switch them from then on.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_index);
    bar->addWidget(m_back);
    bar->addWidget(m_forward);
    bar->addSpacing(12);
    bar->addWidget(m_find, 1);
    bar->addWidget(m_findNext);
    bar->addWidget(m_findPrevious);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_browser, 1);
    layout->addWidget(m_status);

    QObject::connect(m_index, &QPushButton::clicked, this, [this] { goToIndex(); });
    QObject::connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    QObject::connect(m_forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    QObject::connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QPushButton::setEnabled);
    QObject::connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QPushButton::setEnabled);
    QObject::connect(m_find, &QLineEdit::returnPressed, this, [this] { find(); });
    QObject::connect(m_findNext, &QPushButton::clicked, this, [this] { find(); });
    // The lambda drops the button's checked flag and gives find() its direction itself.
    QObject::connect(m_findPrevious, &QPushButton::clicked, this, [this] { find(true); });
    auto* findKey = new QShortcut(QKeySequence::Find, this);
    QObject::connect(findKey, &QShortcut::activated, this, [this] {
        m_find->setFocus();
        m_find->selectAll();
    });
    auto* closeKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Closing only hides the window, so the viewer can show the same one again, history included.
    QObject::connect(closeKey, &QShortcut::activated, this, &QWidget::close);
}

void HelpWindow::goToIndex() {
    // With no file set, the report of the missing file stays on show.
    if (m_browser->file().empty()) return;
    QUrl url(QString::fromLatin1(HelpBrowser::kUrl));
    url.setFragment(QString::fromLatin1(kIndexAnchor));
    // The help file has no extension a browser knows: it is HTML.
    m_browser->setSource(url, QTextDocument::HtmlResource);
}

void HelpWindow::showIndex(const std::string& path, const QString& missingReport) {
    m_status->clear();
    // Set before any navigation, since loadResource() reads this path; an empty one also turns the
    // Index button off in effect.
    m_browser->setFile(path);
    if (path.empty()) {
        // Back and Forward must not lead to pages of a file that is no longer found.
        m_browser->clearHistory();
        m_browser->setHtml(missingReport);
        return;
    }
    goToIndex();
}

bool HelpWindow::find(bool backward) {
    const QString text = m_find->text();
    m_status->clear();
    if (text.isEmpty()) return false;
    const QTextDocument::FindFlags flags =
        backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    // A match becomes the browser's selection, so the next search goes on from there.
    if (m_browser->find(text, flags)) return true;
    // Once round from the other end.
    QTextCursor from = m_browser->textCursor();
    // If the only match lies at 40 and the cursor at 100, a forward search fails, restarts at 0
    // and finds 40 again.
    from.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    m_browser->setTextCursor(from);
    if (m_browser->find(text, flags)) return true;
    m_status->setText(QStringLiteral("\"%1\" is not in the help.").arg(text));
    return false;
}

QtHelpViewer::QtHelpViewer(std::vector<std::string> directories) : m_directories(std::move(directories)) {}

QtHelpViewer::~QtHelpViewer() {
    // The pointer is null if the owner has already deleted the window, and deleting null does
    // nothing.
    delete m_window.data();
}

std::string QtHelpViewer::locate(const std::string& helpFile) const {
    DiskFiles files;
    for (const std::string& dir : m_directories) {
        if (dir.empty()) continue;
        // The first directory that has the file wins; a directory of the same name is passed over
        // and the search goes on.
        if (const auto found = files.lookup(dir, helpFile); found && !files.isDirectory(*found))
            return *found;
    }
    return {};
}

void QtHelpViewer::showIndex(const std::string& helpFile) {
    const std::string path = locate(helpFile);
    QString report;
    if (path.empty()) {
        QString where;
        for (const std::string& dir : m_directories) {
            // Escaped because the report is shown as HTML, where a "<" or "&" in a path would be
            // read as markup.
            if (!dir.empty()) where += QStringLiteral("<br>") + QString::fromStdString(dir).toHtmlEscaped();
        }
        if (where.isEmpty()) where = QStringLiteral("<br>(Quorvale's data directory was not found)");
        report = QStringLiteral(
                     "<h2>No help file</h2><p>The help file %1 is missing. Quorvale looks for it "
                     "in:%2</p><p>Reinstall Quorvale to bring it back.</p>")
                     .arg(QString::fromStdString(helpFile).toHtmlEscaped(), where);
    }
    // The owner is read only here, so setOwner() has to come before the first showing to have an
    // effect on this window.
    if (!m_window) m_window = new HelpWindow(m_owner);
    // Asked from inside a modal dialog, the help window must take input too: it is modal over
    // it for this showing; asked from the main window, it stays open beside it.
    QWidget* modal = QApplication::activeModalWidget();
    const Qt::WindowModality wanted = modal && modal != m_window.data() ? Qt::ApplicationModal : Qt::NonModal;
    if (m_window->windowModality() != wanted) {
        // Qt applies a new modality only when a window is shown afresh, so it is hidden first;
        // with the modality unchanged it stays up.
        m_window->hide();
        m_window->setWindowModality(wanted);
    }
    m_window->showIndex(path, report);
    m_window->show();
    // An open window may lie behind others, where show() alone would not bring it forward.
    m_window->raise();
    m_window->activateWindow();
}

}  // namespace platform::qt
