// SPDX-License-Identifier: GPL-3.0-or-later
#include "spelling/Speller.h"

#include "platform/Cp437.h"
#include "platform/Text.h"

namespace spelling {

namespace {
// What the dictionary reads: UTF-8. ASCII is both.
std::string_view inUtf8(std::string_view word, platform::Encoding encoding, std::string& converted) {
    // UTF-8 input and pure ASCII come back as the caller's own view; otherwise the view points
    // into `converted`, which must stay alive while the result is used.
    if (encoding == platform::Encoding::Utf8) return word;
    for (const char c : word) {
        if (static_cast<unsigned char>(c) >= 0x80) return converted = platform::cp437::toUtf8(word);
    }
    return word;
}

// Strips spaces only, not tabs. For "  ab c " the first kept byte is 2 and the last is 5, so 5 - 2
// + 1 = 4 bytes remain: "ab c".
std::string_view trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}
}  // namespace

void Speller::box(const std::string& text) {
    m_ui.messageBox(text, "Quorvale", platform::Buttons::Ok);
}

std::vector<std::string> Speller::entriesOf(std::string_view bytes) {
    std::vector<std::string> entries;
    platform::forEachLine(bytes, [&entries](std::string_view line) {
        // Cutting at the zero byte comes before trimming, so that blanks standing just before the
        // zero go too.
        line = trimmed(line.substr(0, line.find('\0')));
        if (!line.empty()) entries.emplace_back(line.substr(0, kEntryMax));
    });
    return entries;
}

void Speller::checkWordList() {
    m_wordList.clear();
    for (const std::string& dir : {m_files.currentDirectory(), m_paths.home()}) {
        const auto found = m_files.lookup(dir, kWordListFile);
        if (found && !m_files.isDirectory(*found)) {
            // The path stays set even if the read below fails, so a later addWord still appends to
            // this file and not to one in the home directory.
            m_wordList = *found;
            break;
        }
    }
    if (m_wordList.empty()) {
        box("No spellcheck file found!");
        return;
    }
    std::string why;
    const auto bytes = platform::readWhole(m_files, m_wordList, why);
    if (!bytes) {
        box("The spellcheck file " + m_wordList + " could not be read:\r\n" + why);
        return;
    }
    m_list.addMany(entriesOf(*bytes));
}

std::string Speller::wordListPath() const {
    return m_wordList.empty() ? platform::joinPath(m_paths.home(), kWordListFile) : m_wordList;
}

bool Speller::listKnows(std::string_view word) const {
    // With "testing" in the list, "test" is known but "tests" is not.
    return m_list.indexOfPrefix(word) >= 0;
}

const Dictionary* Speller::dictionary() {
    if (!m_asked) {
        // Set before loading, so that a failed load is neither tried nor reported again; later
        // calls return null quietly.
        m_asked = true;
        std::string note;
        m_dictionary = m_source.load(note);
        if (!m_dictionary) {
            box(note + ".\r\nOnly the words of your spellcheck file qv.spl are known.");
        } else if (!note.empty()) {
            box(note);
        }
    }
    return m_dictionary.get();
}

bool Speller::knows(std::string_view word, platform::Encoding encoding) {
    // The list is asked first, with the word's bytes unconverted; a hit there does not load the
    // dictionary.
    if (listKnows(word)) return true;
    const Dictionary* d = dictionary();
    std::string converted;
    return d && d->accepts(inUtf8(word, encoding, converted));
}

std::vector<std::string> Speller::suggestions(std::string_view word, platform::Encoding encoding) {
    const Dictionary* d = dictionary();
    if (!d) return {};
    std::string converted;
    std::vector<std::string> out;
    for (std::string& s : d->suggestions(inUtf8(word, encoding, converted))) {
        if (encoding == platform::Encoding::Utf8) {
            out.push_back(std::move(s));
        } else if (auto bytes = platform::cp437::fromUtf8(s)) {
            out.push_back(std::move(*bytes));
        }
    }
    return out;
}

bool Speller::addWord(std::string_view typed) {
    // The same trim and cut as in entriesOf, so the list holds now what the next start reads back.
    const std::string word(trimmed(typed).substr(0, kEntryMax));
    if (word.empty()) {
        box("Nothing to add!");
        return false;
    }
    platform::ListModel& list = m_list;
    // An exact lookup, unlike listKnows: a word that is merely the start of a longer entry can
    // still be added.
    if (list.indexOfExact(word) >= 0) {
        box("That word is already in the dictionary!");
        return false;
    }
    const std::string file = wordListPath();
    std::string why;
    // The file is written before the list changes, so a failed append leaves the list untouched.
    if (!platform::appendLine(m_files, file, word, why)) {
        box("The spellcheck file " + file + " could not be written:\r\n" + why + "\r\nIt stays as it was.");
        return false;
    }
    // When no file was found at start-up, this makes the home directory's file the one in use from
    // here on.
    m_wordList = file;
    list.add(word);
    return true;
}

bool Speller::eraseWord(std::string_view typed) {
    const std::string word(trimmed(typed));
    if (word.empty()) {
        box("Nothing to erase!");
        return false;
    }
    platform::ListModel& list = m_list;
    if (list.indexOfExact(word) < 0) {
        box("That word is not in the dictionary!");
        return false;
    }
    const std::string file = wordListPath();
    std::string why;
    // Without a file there is nothing to rewrite, and the word leaves only the list.
    if (m_files.exists(file)) {
        const auto bytes = platform::readWhole(m_files, file, why);
        std::string kept;
        if (bytes) {
            platform::forEachLine(*bytes, [&](std::string_view line) {
                const std::string_view entry = trimmed(line.substr(0, line.find('\0')));
                // Compares the entry as entriesOf would read it, but keeps the raw line, so text
                // after a zero byte and outer blanks survive. Each line that matches is dropped,
                // duplicates included.
                if (!platform::text::equalsIgnoringCase(entry.substr(0, kEntryMax), word))
                    kept += std::string(line) + "\r\n";
            });
        }
        if (!bytes || !platform::writeWhole(m_files, file, kept, why)) {
            box("The spellcheck file " + file + " could not be written:\r\n" + why +
                "\r\nIt stays as it was.");
            return false;
        }
    }
    // Looks the word up afresh after each removal, since positions shift, until no equal entry is
    // left.
    for (int at; (at = list.indexOfExact(word)) >= 0;) list.remove(at);
    return true;
}

}  // namespace spelling
