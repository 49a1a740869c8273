// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/WordWalk.h"

#include <algorithm>

#include "resources/Ids.h"
#include "spelling/SpellDialog.h"
#include "spelling/Words.h"

namespace reader {

void WordWalk::bind(platform::CommandTable& commands) {
    commands.on(resources::cmd::kAll, [this] { run(); });
}

void WordWalk::outline(int line, std::string_view text, int column, int length) {
    if (m_run.reader.colourView) {
        m_reader.markWord(line, text, column, length);
        return;
    }
    platform::EditArea& area = m_window.editArea();
    // The word's byte column counts from its line's start, the area's outline from the start of
    // the text: a word at column 4 of a line that starts at 20 is framed from 24.
    const int at = area.lineIndex(line) + column;
    area.outline(at, at + length);
}

void WordWalk::run(int end) {
    platform::EditArea& area = m_window.editArea();
    // The frames follow the colour view as it is painted: painted now, from the text as it is.
    if (m_run.reader.colourView) m_reader.paintColourView();
    // The line count is asked for anew on each turn, since a replacement may change the text; an
    // `end` of 0 walks nothing.
    for (int i = 0; i < std::min(end, spelling::examinedLineCount(area)); ++i) {
        // Lines of any length are looked at whole.
        std::string line = area.line(i);
        const platform::Encoding encoding = area.encoding();
        for (spelling::WordAt w = spelling::nextWord(line, 0, encoding); w.length > 0;) {
            const int column = static_cast<int>(w.column);
            const int length = static_cast<int>(w.length);
            std::size_t next = w.column + w.length;
            outline(i, line, column, length);
            const std::string word = line.substr(w.column, w.length);
            if (!m_speller.knows(word, encoding)) {
                spelling::SpellDialog dialog(word.substr(0, spelling::kEntryMax), m_speller, area, true);
                m_services.ui.execute(dialog);
                m_speller.setLastWord(dialog.word());
                // Frames go before the answer is acted on, as a replacement of another length
                // shifts the text under them.
                clearOutlines();
                // Closed ends the whole walk, not just this line.
                if (dialog.action() == spelling::SpellDialog::Action::Closed) return finish();
                if (dialog.action() == spelling::SpellDialog::Action::Use && dialog.replacement() != word) {
                    const int at = area.lineIndex(i) + column;
                    area.setSelection(at, at + length);
                    area.type(dialog.replacement());
                    line = area.line(i);
                    // The walk goes on behind the replacement, which is not itself looked up: 5
                    // bytes put in at column 4 for a word of 3 make `next` 9, not 7.
                    next = w.column + dialog.replacement().size();
                    if (m_run.reader.colourView) m_reader.paintColourView();
                }
            }
            w = spelling::nextWord(line, next, encoding);
        }
    }
    finish();
}

// Each view keeps its own frames, so both sets are emptied whichever view is on.
void WordWalk::clearOutlines() {
    m_window.editArea().clearOutlines();
    m_run.reader.wordMarks.clear();
}

void WordWalk::finish() {
    clearOutlines();
    // The marks are already gone here; the repaint takes their frames off the screen.
    if (m_run.reader.colourView) m_window.invalidate();
}

}  // namespace reader
