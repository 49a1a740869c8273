// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clipboard.h"
#include "platform/EditArea.h"

namespace platform::qt {

// The message area: a Qt plain-text editor behind the byte-position interface. The bytes
// are kept beside the widget and rebuilt from it after the user has typed.
class QtEditArea final : public QPlainTextEdit, public EditArea {
  public:
    QtEditArea(QWidget* parent, Clipboard& clipboard);

    std::string text() const override { return bytes(); }
    int length() const override { return static_cast<int>(bytes().size()); }
    int lineCount() const override { return lines::count(bytes()); }
    int lineIndex(int line) const override { return lines::start(bytes(), line); }
    int lineLength(int line) const override { return lines::length(bytes(), line); }
    std::string line(int line, int capacity = kLimit + 1) const override {
        return lines::at(bytes(), line, capacity);
    }
    std::string textBetween(int start, int end) const override { return lines::between(bytes(), start, end); }
    std::vector<std::string> wrapped(int line) const override;

    Selection selection() const override;
    void setSelection(int start, int end) override;
    void insert(const std::string& bytes) override;
    void type(const std::string& bytes) override;
    void typeCharacters(const std::string& utf8) override;
    void clear() override;
    void cut() override;
    void copy() override;
    void paste() override;
    void undo() override { QPlainTextEdit::undo(); }
    void selectAll() override { QPlainTextEdit::selectAll(); }
    void setVisible(bool visible) override;
    bool visible() const override { return !isHidden(); }
    void outline(int start, int end) override;
    void clearOutlines() override;
    const std::vector<Selection>& outlines() const override { return m_outlines; }

    bool modified() const override { return m_modified; }
    void setModified(bool modified) override { m_modified = modified; }
    Encoding encoding() const override { return m_encoding; }
    void setEncoding(Encoding encoding) override;
    void takeFocus() override { setFocus(Qt::OtherFocusReason); }

    // The right button is the window's (the colour view), not the editor's: a press anywhere
    // on the area goes here, at its place in the area's parent.
    std::function<void(QPoint)> onRightPress;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Replaces the selection; an undo step when `undoable`, else a fresh undo history.
    void replaceSelection(const std::string& bytes, bool undoable);
    // Takes back what the user's last edit put past the limit, and only that: the tail of
    // what was typed or pasted before the caret.
    void keepWithinLimit();
    const std::string& bytes() const;
    int toQt(int bytePos) const;
    int toBytes(int qtPos) const;
    void render(const std::string& bytes);

    Clipboard& m_clipboard;
    mutable std::string m_bytes;
    mutable bool m_dirty = false;
    // Hidden while it had the keyboard: it takes the keyboard back when shown again.
    bool m_focusWhenShown = false;
    bool m_applying = false;
    bool m_modified = false;
    // Typed text that CP437 cannot hold turns it to UTF-8 when the bytes are next asked for.
    mutable Encoding m_encoding = Encoding::Cp437;
    // The selection in bytes while the widget's cursor has not moved since we set it; saves a
    // walk over the text for each of the hundreds of inserts that show a message.
    mutable std::optional<Selection> m_selection;
    std::vector<Selection> m_outlines;
};

}  // namespace platform::qt
