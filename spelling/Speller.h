// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"
#include "platform/ListModel.h"
#include "platform/Ui.h"
#include "settings/Paths.h"
#include "spelling/Dictionary.h"
#include "spelling/SpellingOptions.h"

namespace spelling {

inline constexpr const char* kWordListFile = "qv.spl";
inline constexpr std::size_t kEntryMax = 255;

// The run's spelling: the user's word list "qv.spl" in the dictionary list (570), and beside
// it the language's dictionary, loaded when a word is first looked up. A word is known when
// an entry of the list begins with it, ignoring case, or the dictionary accepts it.
class Speller {
  public:
    // `dictionaryList` is the main window's list 570; `paths` gives the home directory.
    Speller(SpellingOptions& options, platform::ListModel& dictionaryList, const settings::Paths& paths,
            platform::Ui& ui, platform::Files& files, DictionarySource& source)
        : m_options(options),
          m_list(dictionaryList),
          m_paths(paths),
          m_ui(ui),
          m_files(files),
          m_source(source) {}

    // At the end of the start-up: "qv.spl" in the current directory, else in the home
    // directory, read into the dictionary list; "No spellcheck file found!" without one.
    void checkWordList();
    // The entries of a word list: each line without its surrounding blanks, up to a zero byte,
    // at most 255 characters; lines of blanks give none.
    static std::vector<std::string> entriesOf(std::string_view bytes);

    bool listKnows(std::string_view word) const;
    // A word of a text in this character set.
    bool knows(std::string_view word, platform::Encoding encoding);
    // The dictionary's suggestions in its own order, best first, in the character set of the
    // word; those that it cannot hold (a CP437 text has no "ł") are left out.
    std::vector<std::string> suggestions(std::string_view word, platform::Encoding encoding);

    // Into the dictionary list and at the end of "qv.spl", whole or not at all; out of both.
    // Each says what went wrong, and returns whether it changed anything.
    bool addWord(std::string_view word);
    bool eraseWord(std::string_view word);

    SpellingOptions& options() { return m_options; }
    platform::Ui& ui() { return m_ui; }
    // The word the spelling dialog ended with last (the walk's unknown word, or the suggestion
    // picked): Setup, Spelling starts on it.
    const std::string& lastWord() const { return m_lastWord; }
    void setLastWord(std::string word) { m_lastWord = std::move(word); }

  private:
    // Loads it on the first call; tells once that there is none, or what stands in for it.
    const Dictionary* dictionary();
    // The word list in use: the one the check found, else "qv.spl" in the home directory.
    std::string wordListPath() const;
    void box(const std::string& text);

    SpellingOptions& m_options;
    platform::ListModel& m_list;
    const settings::Paths& m_paths;
    std::string m_lastWord;
    platform::Ui& m_ui;
    platform::Files& m_files;
    DictionarySource& m_source;
    std::string m_wordList;
    std::unique_ptr<Dictionary> m_dictionary;
    bool m_asked = false;
};

}  // namespace spelling
