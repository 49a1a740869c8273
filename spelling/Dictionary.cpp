// SPDX-License-Identifier: GPL-3.0-or-later
#include "spelling/Dictionary.h"

#include <nuspell/dictionary.hxx>
#include <nuspell/finder.hxx>

namespace spelling {

namespace {
class NuspellDictionary final : public Dictionary {
  public:
    explicit NuspellDictionary(const std::filesystem::path& aff) { m_dictionary.load_aff_dic(aff); }
    bool accepts(std::string_view word) const override { return m_dictionary.spell(word); }
    std::vector<std::string> suggestions(std::string_view word) const override {
        std::vector<std::string> found;
        m_dictionary.suggest(word, found);
        // A message is bytes of its own character set: only suggestions in plain ASCII can
        // go into it unchanged.
        std::erase_if(found, [](const std::string& s) {
            for (const char c : s) {
                if (static_cast<unsigned char>(c) >= 128) return true;
            }
            return false;
        });
        return found;
    }

  private:
    nuspell::Dictionary m_dictionary;
};

constexpr const char* kFallbackLanguage = "en_US";
}  // namespace

std::string SystemDictionarySource::languageOf(std::string_view lang) {
    const std::string_view name = lang.substr(0, lang.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return {};
    return std::string(name);
}

std::unique_ptr<Dictionary> SystemDictionarySource::load(std::string& note) {
    std::vector<std::filesystem::path> dirs;
    nuspell::append_default_dir_paths(dirs);
    std::vector<std::string> tried;
    for (const std::string& language : {languageOf(m_lang), std::string(kFallbackLanguage)}) {
        if (language.empty() || (!tried.empty() && tried.back() == language)) continue;
        tried.push_back(language);
        const std::filesystem::path aff = nuspell::search_dirs_for_one_dict(dirs, language);
        if (aff.empty()) continue;
        try {
            return std::make_unique<NuspellDictionary>(aff);
        } catch (const std::exception& e) {
            note = "The dictionary " + aff.string() + " could not be loaded: " + e.what();
            return nullptr;
        }
    }
    std::string names;
    for (const std::string& t : tried) names += (names.empty() ? "" : " or ") + t;
    note = "No dictionary for " + names + " is installed";
    return nullptr;
}

}  // namespace spelling
