// SPDX-License-Identifier: GPL-3.0-or-later
#include "spelling/Dictionary.h"

#include <nuspell/dictionary.hxx>
#include <nuspell/finder.hxx>

#include <algorithm>
#include <cstdlib>

namespace spelling {

namespace {
class NuspellDictionary final : public Dictionary {
  public:
    // Loading in the constructor means that a failure throws and no object exists without its
    // words; loaded catches the exception.
    explicit NuspellDictionary(const std::filesystem::path& aff) { m_dictionary.load_aff_dic(aff); }
    bool accepts(std::string_view word) const override { return m_dictionary.spell(word); }
    std::vector<std::string> suggestions(std::string_view word) const override {
        std::vector<std::string> found;
        m_dictionary.suggest(word, found);
        return found;
    }

  private:
    nuspell::Dictionary m_dictionary;
};

constexpr const char* kFallbackLanguage = "en_US";

// Changes ASCII letters only and does not depend on the process's locale, which suits language and
// country codes.
std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Languages whose dictionaries Debian packages by country, with the countries it has and the
// one that stands for the language.
struct Countries {
    std::string_view language;
    std::vector<std::string_view> countries;
};
const std::vector<Countries>& byCountry() {
    // The first country of each row is the one packageFor uses when the wanted country is not
    // listed, so the order matters.
    static const std::vector<Countries> table{
        {"de", {"de", "at", "ch"}},
        {"en", {"us", "gb", "au", "ca", "za"}},
        {"pt", {"pt", "br"}},
    };
    return table;
}

// Writes `note` only on failure, so a caller's note survives a successful load.
std::unique_ptr<Dictionary> loaded(const std::filesystem::path& aff, std::string& note) {
    try {
        return std::make_unique<NuspellDictionary>(aff);
    } catch (const std::exception& e) {
        note = "The dictionary " + aff.string() + " could not be loaded: " + e.what();
        return nullptr;
    }
}

}  // namespace

SystemDictionarySource::SystemDictionarySource(std::string locale, std::vector<std::filesystem::path> dirs)
    : m_locale(std::move(locale)), m_dirs(std::move(dirs)) {
    // The system's places are used only when no directories were given; the two are never mixed.
    if (m_dirs.empty()) nuspell::append_default_dir_paths(m_dirs);
}

std::string SystemDictionarySource::languageOf(std::string_view locale) {
    const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    // The test follows the cut at "." or "@", so "C.UTF-8" counts as "C" and names no language.
    if (name.empty() || name == "C" || name == "POSIX") return {};
    return std::string(name);
}

std::string SystemDictionarySource::localeFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return {};
}

std::string SystemDictionarySource::packageFor(std::string_view language) {
    const std::size_t cut = language.find('_');
    const std::string code = lowered(language.substr(0, cut));
    // Without a "_" the cut is npos, and cut + 1 would wrap to 0 and make the language its own
    // country; hence the separate case.
    const std::string country =
        cut == std::string_view::npos ? std::string() : lowered(language.substr(cut + 1));
    for (const Countries& c : byCountry()) {
        if (c.language != code) continue;
        const bool known = std::find(c.countries.begin(), c.countries.end(), country) != c.countries.end();
        // "en_GB" gives "hunspell-en-gb"; "de_LU" is not in the table and gives "hunspell-de-de".
        return "hunspell-" + code + "-" + (known ? country : std::string(c.countries.front()));
    }
    // Norwegian Bokmål and Nynorsk come together.
    if (code == "nb" || code == "nn") return "hunspell-no";
    return "hunspell-" + code;
}

std::unique_ptr<Dictionary> SystemDictionarySource::load(std::string& note) {
    // A dictionary of the wanted language leaves the note empty, so old text must not remain in
    // it.
    note.clear();
    const std::string language = languageOf(m_locale);
    if (!language.empty()) {
        if (const auto aff = nuspell::search_dirs_for_one_dict(m_dirs, language); !aff.empty())
            return loaded(aff, note);
    }
    // Another country's dictionary of the same language, else American English.
    std::string instead = kFallbackLanguage;
    if (const std::string code = language.substr(0, language.find('_')); !code.empty()) {
        std::vector<std::filesystem::path> all;
        nuspell::search_dirs_for_dicts(m_dirs, all);
        // Sorted so that the choice among several countries does not depend on the order in which
        // the directories list them.
        std::sort(all.begin(), all.end());
        for (const auto& path : all) {
            const std::string stem = path.stem().string();
            // The "_" keeps a longer code that merely starts with the same letters from matching:
            // "de" takes "de_AT" but not "den".
            if (stem == code || stem.starts_with(code + "_")) {
                instead = stem;
                break;
            }
        }
    }
    const auto aff = nuspell::search_dirs_for_one_dict(m_dirs, instead);
    if (aff.empty()) {
        // Keeps the message from naming American English twice, or an empty language at all.
        const bool both = !language.empty() && language != kFallbackLanguage;
        note = "No dictionary for " + (both ? language + " or " : std::string()) + kFallbackLanguage +
               " is installed (Debian's " + (both ? packageFor(language) + " or " : std::string()) +
               packageFor(kFallbackLanguage) + ")";
        return nullptr;
    }
    auto dictionary = loaded(aff, note);
    if (dictionary && !language.empty()) {
        note = "There is no spelling dictionary for " + language + " here: the Debian package " +
               packageFor(language) + " brings it.\r\nUntil it is installed, words are checked in " +
               instead + ".";
    }
    return dictionary;
}

}  // namespace spelling
