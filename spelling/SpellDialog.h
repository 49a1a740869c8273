// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/Dialog.h"
#include "platform/EditArea.h"
#include "spelling/Speller.h"

namespace spelling {

// The lines that Check and the word walk look at: every line of the message area.
int examinedLineCount(const platform::EditArea& area);

// "SPELL", caption "Setup SpellCheck": a word (the walk's unknown one) and a list of
// suggestions; picking one makes it the word, which word() gives back when the dialog ends.
// Opened by the word walk for an unknown word, the list starts with the dictionary's
// suggestions for it; OK and Skip leave the word as it is, and they, Use and Add go on with
// the walk. Escape and the close box end it.
class SpellDialog final : public platform::Dialog {
  public:
    static constexpr std::size_t kPickedMax = 25;
    // How a dialog of the walk ended: Closed by Escape or the close box, else by a button.
    enum class Action { Closed, Skip, Use, Added };

    SpellDialog(std::string word, Speller& speller, const platform::EditArea& area, bool walking);

    // The word as the dialog ended: the one given, or the suggestion picked last.
    const std::string& word() const { return m_word; }

    Action action() const { return m_action; }
    // What Use puts in the walked word's place: the edit field's text.
    const std::string& replacement() const { return m_replacement; }

  protected:
    void setUp() override;

  private:
    void check();
    void help();
    void add();
    void use();
    void leave(Action action);

    std::string m_word;
    Speller& m_speller;
    const platform::EditArea& m_area;
    bool m_walking;
    Action m_action = Action::Closed;
    std::string m_replacement;
};

}  // namespace spelling
