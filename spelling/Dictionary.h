// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace spelling {

// A dictionary of a language: whether it accepts a word, and what it offers in its place.
class Dictionary {
  public:
    virtual ~Dictionary() = default;
    virtual bool accepts(std::string_view word) const = 0;
    virtual std::vector<std::string> suggestions(std::string_view word) const = 0;
};

// Where the dictionary comes from, asked once, when a word is first looked up.
class DictionarySource {
  public:
    virtual ~DictionarySource() = default;
    // nullptr when there is none; `note` then says why, for the user.
    virtual std::unique_ptr<Dictionary> load(std::string& note) = 0;
};

// The system's dictionary, as Debian installs them (hunspell-en-us and the others), for the
// language of `lang` (a LANG value such as "de_DE.UTF-8"), else American English.
class SystemDictionarySource final : public DictionarySource {
  public:
    explicit SystemDictionarySource(std::string lang) : m_lang(std::move(lang)) {}
    std::unique_ptr<Dictionary> load(std::string& note) override;

    // "de_DE" of "de_DE.UTF-8" or "de_DE@euro"; empty for "C", "POSIX" and nothing.
    static std::string languageOf(std::string_view lang);

  private:
    std::string m_lang;
};

}  // namespace spelling
