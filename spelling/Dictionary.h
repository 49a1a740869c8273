// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace spelling {

// A dictionary of a language: whether it accepts a word, and what it offers in its place,
// best first. Words and suggestions are UTF-8.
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
    // nullptr when there is none; `note` then says why, for the user. A dictionary that only
    // stands in for the one wanted comes with a note too.
    virtual std::unique_ptr<Dictionary> load(std::string& note) = 0;
};

// The system's dictionary, as Debian installs them (hunspell-en-us and the others), for the
// language of a locale name such as "de_DE.UTF-8". When that language has none, one of the
// same language and another country serves, else American English; the note then says which
// package would bring the language's own, once, as the first load tells it.
class SystemDictionarySource final : public DictionarySource {
  public:
    // `dirs`: where the dictionaries lie; none: the system's places (DICPATH first).
    explicit SystemDictionarySource(std::string locale, std::vector<std::filesystem::path> dirs = {});
    std::unique_ptr<Dictionary> load(std::string& note) override;

    // "de_DE" of "de_DE.UTF-8" or "de_DE@euro"; empty for "C", "POSIX" and nothing.
    static std::string languageOf(std::string_view locale);
    // The locale that names the language of messages: LC_ALL, else LC_MESSAGES, else LANG,
    // the first of them that is set and not empty.
    static std::string localeFromEnvironment();
    // The Debian package with the dictionary of a language: "hunspell-de-de" for "de_DE",
    // "hunspell-fr" for "fr_CA".
    static std::string packageFor(std::string_view language);

  private:
    std::string m_locale;
    std::vector<std::filesystem::path> m_dirs;
};

}  // namespace spelling
