// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "platform/Clipboard.h"
#include "platform/EditArea.h"

namespace platform {

// The edit area as a plain text buffer, for tests and for work without a display.
class TextEditBuffer final : public EditArea {
  public:
    explicit TextEditBuffer(Clipboard* clipboard = nullptr) : m_clipboard(clipboard) {}

    std::string text() const override { return m_text; }
    int length() const override { return static_cast<int>(m_text.size()); }
    int lineCount() const override { return lines::count(m_text); }
    int lineIndex(int line) const override { return lines::start(m_text, line); }
    int lineLength(int line) const override { return lines::length(m_text, line); }
    std::string line(int line, int capacity = kLimit + 1) const override {
        return lines::at(m_text, line, capacity);
    }
    std::string textBetween(int start, int end) const override { return lines::between(m_text, start, end); }
    std::vector<std::string> wrapped(int line) const override {
        return lines::wrap(this->line(line), kWrapColumns);
    }

    Selection selection() const override { return m_selection; }
    void setSelection(int start, int end) override;
    void insert(const std::string& bytes) override;
    void type(const std::string& bytes) override;
    void typeCharacters(const std::string& utf8) override;
    void clear() override;
    void cut() override;
    void copy() override;
    void paste() override;
    void undo() override;
    void selectAll() override { setSelection(0, length()); }
    bool modified() const override { return m_modified; }
    void setModified(bool modified) override { m_modified = modified; }

    void setVisible(bool visible) override { m_visible = visible; }
    bool visible() const override { return m_visible; }
    Encoding encoding() const override { return m_encoding; }
    void setEncoding(Encoding encoding) override { m_encoding = encoding; }
    void outline(int start, int end) override { m_outlines.push_back({start, end}); }
    void clearOutlines() override { m_outlines.clear(); }
    const std::vector<Selection>& outlines() const override { return m_outlines; }
    void takeFocus() override { m_focused = true; }
    // Whether the keyboard is with the area: since it last took the focus, and until a button
    // was pressed (ScriptedHost), which takes it as a real button does.
    bool focused() const { return m_focused; }
    void loseFocus() { m_focused = false; }

    // Stands for the user's typing: replaces the whole text.
    void setText(std::string bytes);

  private:
    // Replaces [start, start + length) and keeps what undoes it.
    void replace(int start, int length, const std::string& with);
    // Replaces the selection with what fits, the caret after it; false when nothing changed.
    bool replaceSelection(const std::string& bytes);

    std::string m_text;
    Selection m_selection;
    std::vector<Selection> m_outlines;
    bool m_visible = true;
    Encoding m_encoding = Encoding::Cp437;
    bool m_modified = false;
    bool m_focused = false;
    Clipboard* m_clipboard;
    // One level of undo, as the desktop's edit control has: the last replacement, which
    // undo reverses (and a second undo restores).
    struct Change {
        int start = 0;
        int insertedLength = 0;
        std::string removed;
        Selection selectionBefore;
    };
    std::optional<Change> m_undo;
};

}  // namespace platform
