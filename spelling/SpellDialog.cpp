// SPDX-License-Identifier: GPL-3.0-or-later
#include "spelling/SpellDialog.h"

#include "platform/Text.h"
#include "resources/templates/Spelling.h"
#include "spelling/Words.h"

namespace spelling {

namespace r = resources;

namespace {
// Check's words stand in the order of a sorted list, after those that compare equal, though
// the list itself keeps the dictionary's order of suggestions.
void insertSorted(platform::ListModel& list, std::string_view word, platform::Encoding encoding) {
    // The place lies between low and high. For "a", "c", "e" and the word "d", the middle "c"
    // moves low to 2, then "e" moves high to 2, and the word goes in at 2. In a list that is not
    // sorted the search still ends within 0 to count, only not at a sorted place.
    platform::ListIndex low = 0;
    platform::ListIndex high = list.count();
    while (low < high) {
        const platform::ListIndex mid = low + (high - low) / 2;
        if (platform::text::compareIgnoringCase(list.textAt(mid), word) <= 0) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    list.insert(low, word, encoding);
}
}  // namespace

int examinedLineCount(const platform::EditArea& area) {
    return area.lineCount();
}

// Only ties the buttons to their handlers; the controls get their contents in setUp. `walking`
// means the dialog was opened for a word met on a walk through the text, and only then do OK, Skip
// and Use have a word to act on.
SpellDialog::SpellDialog(std::string word, Speller& speller, const platform::EditArea& area, bool walking)
    : Dialog("SPELL"), m_word(std::move(word)), m_speller(speller), m_area(area), m_walking(walking) {
    onCommand(r::kSpellCheck, [this] { check(); });
    onCommand(r::kSpellHelp, [this] { help(); });
    onCommand(r::kSpellAdd, [this] { add(); });
    // Takes the word from the field, not m_word, so a word the user typed can be erased. The
    // dialog stays open.
    onCommand(r::kSpellErase, [this] { m_speller.eraseWord(control(r::kSpellWord).text()); });
    onCommand(r::kSpellSkip, [this] { leave(Action::Skip); });
    // As Help says: OK leaves the walked word unchanged and goes on.
    if (walking) onCommand(kOk, [this] { leave(Action::Skip); });
    onCommand(r::kSpellUse, [this] { use(); });
    onCommand(r::kSpellWhileTyping, [this] {
        // The option changes at the click, so it holds however the dialog is then closed.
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
    const platform::Encoding encoding = m_area.encoding();
    control(r::kSpellWord).setEncoding(encoding);
    control(r::kSpellWord).setText(m_word);
    control(r::kSpellWhileTyping).setChecked(m_speller.options().checkWhileTyping ? 1 : 0);
    control(r::kSpellWhenSending).setChecked(m_speller.options().checkWhenSending ? 1 : 0);
    // Without a walked word there is nothing to skip or to replace.
    control(r::kSpellSkip).setEnabled(m_walking);
    control(r::kSpellUse).setEnabled(m_walking);
    if (m_walking) {
        // Only a walked word is looked up; otherwise the list starts empty and Check can fill it.
        const std::vector<std::string> offered = m_speller.suggestions(m_word, encoding);
        list(r::kSpellSuggestions)
            .addMany(offered, std::vector<platform::Encoding>(offered.size(), encoding));
    }
}

// Every action ends the dialog with kCancel, so m_action and not the end code tells Skip, Added
// and Use apart. It is set first, to be in place when the dialog ends.
void SpellDialog::leave(Action action) {
    m_action = action;
    end(kCancel);
}

// Gathers the words of the whole text into the list, beside any suggestions there. The field shows
// each word as it is added, so it ends with the last one added.
void SpellDialog::check() {
    platform::ListModel& suggestions = list(r::kSpellSuggestions);
    const platform::Encoding encoding = m_area.encoding();
    for (int i = 0; i < examinedLineCount(m_area); ++i) {
        // `word` below is a view into this string, so the line has to live until all its words
        // have been visited.
        const std::string line = m_area.line(i);
        forEachWord(line, encoding, [&](std::size_t at, std::size_t length) {
            const std::string_view word = std::string_view(line).substr(at, length);
            // Words narrower than two columns are left out, as are those for which the list
            // already finds an entry. The return leaves only this call, and the walk goes on with
            // the next word.
            if (platform::columns(word, encoding) < 2 || suggestions.indexOfPrefix(word) >= 0) return;
            insertSorted(suggestions, word, encoding);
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
    // addWord stands first in the condition so that the word is added without a walk too. The
    // dialog closes only when the adding succeeded and there is a walk to continue.
    if (m_speller.addWord(control(r::kSpellWord).text()) && m_walking) leave(Action::Added);
}

void SpellDialog::use() {
    m_replacement = control(r::kSpellWord).text();
    // An empty field keeps the dialog open, so Use never ends it with an empty replacement. The
    // text is stored before leaving, ready for whoever reads the action.
    if (!m_replacement.empty()) leave(Action::Use);
}

}  // namespace spelling
