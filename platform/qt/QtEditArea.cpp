// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtEditArea.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>

#include "platform/qt/Cp437.h"
#include "platform/qt/OemFont.h"

namespace platform::qt {

void QtEditArea::setVisible(bool visible) {
    // A message is loaded into the area hidden; the keyboard must not stay on the button that
    // took it meanwhile.
    if (!visible && isVisible() && hasFocus()) m_focusWhenShown = true;
    QPlainTextEdit::setVisible(visible);
    if (visible && m_focusWhenShown) {
        m_focusWhenShown = false;
        setFocus(Qt::OtherFocusReason);
    }
}

QtEditArea::QtEditArea(QWidget* parent, Clipboard& clipboard)
    : QPlainTextEdit(parent), m_clipboard(clipboard) {
    // The area is narrower than the wrap column: a long line wraps where the area ends.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setContextMenuPolicy(Qt::NoContextMenu);
    verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    verticalScrollBar()->installEventFilter(this);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFont(OemFont::editFont());
    setFrameShape(QFrame::Box);
    setUndoRedoEnabled(true);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!m_applying) m_selection.reset();
    });
    connect(this, &QPlainTextEdit::selectionChanged, this, [this] {
        if (!m_applying) m_selection.reset();
    });
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        // Outlines frame words of the text as it was.
        m_outlines.clear();
        if (m_applying) return;
        // Only the user's own edits come here: typing, the editor's keys, undo.
        m_modified = true;
        m_dirty = true;
        m_selection.reset();
        // Typing may not take the text past the limit.
        if (length() > kLimit) QTimer::singleShot(0, this, [this] { keepWithinLimit(); });
    });
}

void QtEditArea::keepWithinLimit() {
    const int excess = length() - kLimit;
    if (excess <= 0) return;
    const std::string& b = bytes();
    int end = toBytes(textCursor().position());
    if (end < excess) end = static_cast<int>(b.size());  // nothing typed before the caret: the end goes
    int start = end - excess;
    // A line break goes whole.
    if (start > 0 && b[static_cast<std::size_t>(start - 1)] == '\r' &&
        b[static_cast<std::size_t>(start)] == '\n')
        --start;
    QTextCursor c(document());
    c.setPosition(toQt(start));
    c.setPosition(toQt(end), QTextCursor::KeepAnchor);
    c.removeSelectedText();
}

void QtEditArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        if (onRightPress) onRightPress(viewport()->mapToParent(event->position().toPoint()) + pos());
        event->accept();
        return;
    }
    QPlainTextEdit::mousePressEvent(event);
}

bool QtEditArea::eventFilter(QObject* watched, QEvent* event) {
    if (watched == verticalScrollBar() && event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::RightButton) {
            if (onRightPress)
                onRightPress(verticalScrollBar()->mapTo(this, press->position().toPoint()) + pos());
            return true;
        }
    }
    return QPlainTextEdit::eventFilter(watched, event);
}

std::vector<std::string> QtEditArea::wrapped(int line) const {
    const std::string whole = this->line(line);
    const QTextBlock block = document()->findBlockByNumber(line);
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout());
    if (!block.isValid() || !layout) return {whole};
    // Laid out as it is shown, also while the area is hidden or scrolled away from it.
    layout->ensureBlockLayout(block);
    const QTextLayout* text = block.layout();
    if (!text || text->lineCount() <= 1) return {whole};
    // Where each of the editor's characters of the line ends in its bytes.
    std::vector<std::size_t> ends{0};
    for (std::size_t at = 0; at < whole.size();) {
        const CharSpan c = charAt(whole, at, m_encoding, true);
        at += static_cast<std::size_t>(c.bytes);
        for (int u = 0; u < c.units; ++u) ends.push_back(at);
    }
    const auto byteAt = [&ends](int unit) {
        return ends[std::min(static_cast<std::size_t>(unit), ends.size() - 1)];
    };
    std::vector<std::string> pieces;
    for (int i = 0; i < text->lineCount(); ++i) {
        const QTextLine l = text->lineAt(i);
        const std::size_t from = byteAt(l.textStart());
        std::string piece = whole.substr(from, byteAt(l.textStart() + l.textLength()) - from);
        if (i + 1 < text->lineCount()) {
            const std::size_t kept = piece.find_last_not_of(' ');
            piece.resize(kept == std::string::npos ? 0 : kept + 1);
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

const std::string& QtEditArea::bytes() const {
    if (m_dirty) {
        const QString typed = toPlainText();
        // What the user typed is never made "?": a character CP437 lacks turns the text to UTF-8.
        if (m_encoding == Encoding::Cp437 && !editFitsCp437(typed)) m_encoding = Encoding::Utf8;
        m_bytes = editFromQString(typed, m_encoding);
        m_dirty = false;
    }
    return m_bytes;
}

int QtEditArea::toQt(int bytePos) const {
    const std::string& b = bytes();
    const auto end = static_cast<std::size_t>(std::clamp(bytePos, 0, static_cast<int>(b.size())));
    int q = 0;
    // A position inside a line break or a character maps before it.
    for (std::size_t i = 0; i < end;) {
        const CharSpan c = charAt(b, i, m_encoding, true);
        i += static_cast<std::size_t>(c.bytes);
        if (i > end) break;
        q += c.units;
    }
    return q;
}

int QtEditArea::toBytes(int qtPos) const {
    const std::string& b = bytes();
    int q = 0;
    std::size_t i = 0;
    while (i < b.size() && q < qtPos) {
        const CharSpan c = charAt(b, i, m_encoding, true);
        i += static_cast<std::size_t>(c.bytes);
        q += c.units;
    }
    return static_cast<int>(i);
}

EditArea::Selection QtEditArea::selection() const {
    if (!m_selection) {
        const QTextCursor c = textCursor();
        m_selection = Selection{toBytes(c.selectionStart()), toBytes(c.selectionEnd())};
    }
    return *m_selection;
}

void QtEditArea::setSelection(int start, int end) {
    if (start > end) std::swap(start, end);
    const int size = static_cast<int>(bytes().size());
    start = std::clamp(start, 0, size);
    end = std::clamp(end, 0, size);
    QTextCursor c = textCursor();
    c.setPosition(toQt(start));
    c.setPosition(toQt(end), QTextCursor::KeepAnchor);
    m_applying = true;
    setTextCursor(c);
    m_applying = false;
    m_selection = Selection{start, end};
}

void QtEditArea::outline(int start, int end) {
    m_outlines.push_back({start, end});
    QTextCursor word = textCursor();
    word.setPosition(toQt(start));
    const QRect from = cursorRect(word);
    word.setPosition(toQt(end));
    if (!viewport()->rect().contains(from.united(cursorRect(word)))) {
        // Into view without moving the user's caret or selection: the editor centres a caret
        // of its own on the word (it alone knows the lines that wrapping makes), and the
        // user's caret comes back at that scroll position.
        const QTextCursor caret = textCursor();
        word.setPosition(toQt(start));
        m_applying = true;
        setTextCursor(word);
        centerCursor();
        const int top = verticalScrollBar()->value();
        setTextCursor(caret);
        m_applying = false;
        verticalScrollBar()->setValue(top);
    }
    viewport()->update();
}

void QtEditArea::clearOutlines() {
    if (m_outlines.empty()) return;
    m_outlines.clear();
    viewport()->update();
}

void QtEditArea::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    if (m_outlines.empty()) return;
    QPainter p(viewport());
    // Outlines only, so that the word they frame is read through them.
    p.setPen(QPen(QColor(0, 0, 255), 1));
    p.setBrush(Qt::NoBrush);
    for (const Selection& o : m_outlines) {
        QTextCursor c = textCursor();
        c.setPosition(toQt(o.start));
        const QRect from = cursorRect(c);
        c.setPosition(toQt(o.end));
        const QRect to = cursorRect(c);
        p.drawRect(QRect(from.left(), from.top(), std::max(1, to.left() - from.left()), from.height() - 1));
    }
}

void QtEditArea::render(const std::string& b) {
    m_applying = true;
    setPlainText(editToQString(b, m_encoding));
    m_applying = false;
    m_bytes = b;
    m_dirty = false;
    m_selection = Selection{0, 0};
}

void QtEditArea::insert(const std::string& in) {
    replaceSelection(in, false);
}

void QtEditArea::type(const std::string& in) {
    const Selection sel = selection();
    if (in.empty() && sel.start == sel.end) return;
    replaceSelection(in, true);
    m_modified = true;
}

void QtEditArea::typeCharacters(const std::string& utf8) {
    QString typed = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    typed.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // As the keyboard's text comes in: the user's own edit, through the editor.
    QTextCursor c = textCursor();
    c.insertText(typed);
    setTextCursor(c);
}

void QtEditArea::replaceSelection(const std::string& in, bool undoable) {
    const std::string& b = bytes();
    const Selection sel = selection();
    const std::string part =
        lines::fitting(in, kLimit - (static_cast<int>(b.size()) - (sel.end - sel.start)));
    if (part.empty() && sel.start == sel.end) return;
    std::string next = b;
    next.replace(static_cast<std::size_t>(sel.start), static_cast<std::size_t>(sel.end - sel.start), part);
    const int caret = sel.start + static_cast<int>(part.size());
    // A CR before the insertion and an LF at its start (or the other way round at its end)
    // make a line break that neither text had: show the whole text afresh then.
    const bool joinsBefore = sel.start > 0 && next[static_cast<std::size_t>(sel.start - 1)] == '\r' &&
                             !part.empty() && part.front() == '\n';
    const bool joinsAfter = !part.empty() && part.back() == '\r' &&
                            static_cast<std::size_t>(caret) < next.size() &&
                            next[static_cast<std::size_t>(caret)] == '\n';
    // In UTF-8 the bytes on either side of the insertion might make a character with it.
    const auto ascii = [&next](std::size_t at) {
        return at >= next.size() || static_cast<unsigned char>(next[at]) < 0x80;
    };
    const bool joinsCharacter =
        m_encoding == Encoding::Utf8 &&
        (!utf8::isValid(part) || (sel.start > 0 && !ascii(static_cast<std::size_t>(sel.start - 1))) ||
         !ascii(static_cast<std::size_t>(caret)));
    if (joinsBefore || joinsAfter || joinsCharacter) {
        render(next);
        setSelection(caret, caret);
        return;
    }
    m_applying = true;
    // The program's text is no step the user could undo: it starts the history afresh.
    if (!undoable) document()->setUndoRedoEnabled(false);
    QTextCursor c = textCursor();
    c.insertText(editToQString(part, m_encoding));  // leaves the cursor after the new text
    setTextCursor(c);
    if (!undoable) document()->setUndoRedoEnabled(true);
    m_applying = false;
    m_bytes = std::move(next);
    m_dirty = false;
    m_selection = Selection{caret, caret};
}

void QtEditArea::setEncoding(Encoding encoding) {
    if (encoding == m_encoding) return;
    const std::string kept = bytes();
    const Selection sel = selection();
    const bool modified = m_modified;
    m_encoding = encoding;
    render(kept);
    setSelection(sel.start, sel.end);
    m_modified = modified;
}

void QtEditArea::clear() {
    render({});
    m_modified = false;
}

void QtEditArea::copy() {
    const Selection sel = selection();
    if (sel.end > sel.start) m_clipboard.setText(textBetween(sel.start, sel.end));
}

void QtEditArea::cut() {
    const Selection sel = selection();
    if (sel.end <= sel.start) return;
    copy();
    type({});
}

void QtEditArea::paste() {
    type(m_clipboard.text());
}

}  // namespace platform::qt
