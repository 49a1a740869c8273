// SPDX-License-Identifier: GPL-3.0-or-later
#include "spelling/SpellDialog.h"

#include "resources/templates/Spelling.h"
#include "spelling/Words.h"

namespace spelling {

namespace r = resources;

int examinedLineCount(const platform::EditArea& area) {
    return std::max(0, area.lineCount() - 1);
}

SpellDialog::SpellDialog(std::string word, Speller& speller, const platform::EditArea& area, bool walking)
    : Dialog("SPELL"), m_word(std::move(word)), m_speller(speller), m_area(area), m_walking(walking) {
    onCommand(r::kSpellCheck, [this] { check(); });
    onCommand(r::kSpellHelp, [this] { help(); });
    onCommand(r::kSpellAdd, [this] { add(); });
    onCommand(r::kSpellErase, [this] { m_speller.eraseWord(control(r::kSpellWord).text()); });
    onCommand(r::kSpellSkip, [this] { leave(Action::Skip); });
    // As Help says: OK leaves the walked word unchanged and goes on.
    if (walking) onCommand(kOk, [this] { leave(Action::Skip); });
    onCommand(r::kSpellUse, [this] { use(); });
    onCommand(r::kSpellWhileTyping, [this] {
        m_speller.options().checkWhileTyping = control(r::kSpellWhileTyping).checked() != 0;
    });
    onCommand(r::kSpellWhenSending, [this] {
        m_speller.options().checkWhenSending = control(r::kSpellWhenSending).checked() != 0;
    });
    onSelectionChanged(r::kSpellSuggestions, [this] {
        m_word = list(r::kSpellSuggestions).selectedText().substr(0, kPickedMax);
        // The word picked is the one Use takes.
        control(r::kSpellWord).setText(m_word);
    });
}

void SpellDialog::setUp() {
    control(r::kSpellWord).setText(m_word);
    control(r::kSpellWhileTyping).setChecked(m_speller.options().checkWhileTyping ? 1 : 0);
    control(r::kSpellWhenSending).setChecked(m_speller.options().checkWhenSending ? 1 : 0);
    // Without a walked word there is nothing to skip or to replace.
    control(r::kSpellSkip).setEnabled(m_walking);
    control(r::kSpellUse).setEnabled(m_walking);
    if (m_walking) list(r::kSpellSuggestions).addMany(m_speller.suggestions(m_word));
}

void SpellDialog::leave(Action action) {
    m_action = action;
    end(kCancel);
}

void SpellDialog::check() {
    platform::ListModel& suggestions = list(r::kSpellSuggestions);
    for (int i = 0; i < examinedLineCount(m_area); ++i) {
        const std::string line = m_area.line(i);
        forEachWord(line, [&](std::size_t at, std::size_t length) {
            if (length < 2) return;
            const std::string_view word = std::string_view(line).substr(at, length);
            if (suggestions.indexOfPrefix(word) >= 0) return;
            suggestions.add(word);
            control(r::kSpellWord).setText(std::string(word));
        });
    }
}

void SpellDialog::help() {
    m_speller.ui().messageBox(
        "If you know the unknown word is correct, click on ADD.\r\nIf you see the correct word in the list, "
        "click on it.\r\nTo delete a word from dictionary, type it and then ERASE\r\nTo skip the operation "
        "and "
        "leave the word unchanged, just click OK.",
        "Quorvale", platform::Buttons::Ok);
}

void SpellDialog::add() {
    if (m_speller.addWord(control(r::kSpellWord).text()) && m_walking) leave(Action::Added);
}

void SpellDialog::use() {
    m_replacement = control(r::kSpellWord).text();
    if (!m_replacement.empty()) leave(Action::Use);
}

}  // namespace spelling
