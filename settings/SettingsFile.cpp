// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsFile.h"

#include <algorithm>

namespace settings {

// Keeps name=value settings in file order and moves whole files to and from the home directory.
// Loading runs from readHomeFile through parse to the entries; saving runs from bytes() to
// writeHomeFile. Names are checked by this test in parse and set alike, so an entry's name never
// holds the '=' or line break that would spoil its line.
bool SettingsFile::validName(std::string_view name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == '.';
    });
}

// The lines are views into bytes, which must outlive them.
std::vector<std::string_view> ownLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    platform::forEachLine(bytes, [&lines](std::string_view line) { lines.push_back(line); });
    return lines;
}

SettingsFile SettingsFile::parse(std::string_view bytes) {
    SettingsFile file;
    for (const std::string_view line : ownLines(bytes)) {
        if (line.find('\0') != std::string_view::npos) continue;
        // The first '=' divides, so a value may hold more of them: "a=b=c" is name "a" with value
        // "b=c".
        const std::size_t eq = line.find('=');
        // A line that is no setting is dropped here, so bytes() does not give it back.
        if (eq == std::string_view::npos || !validName(line.substr(0, eq))) continue;
        // As set() keeps them: a value ends before a line break of any kind.
        const std::string_view value = line.substr(eq + 1);
        file.m_entries.emplace_back(std::string(line.substr(0, eq)),
                                    std::string(value.substr(0, value.find('\r'))));
    }
    return file;
}

std::string SettingsFile::bytes() const {
    std::string out;
    for (const auto& [name, value] : m_entries) {
        out += name;
        out += '=';
        out += value;
        out += '\n';
    }
    return out;
}

std::optional<std::string> SettingsFile::value(std::string_view name) const {
    // Searched from the end: when a file repeats a name, its last line wins.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->first == name) return it->second;
    }
    return std::nullopt;
}

void SettingsFile::set(std::string_view name, std::string_view value) {
    // A name that could not be read back is ignored without a word to the caller.
    if (!validName(name)) return;
    // The explicit length keeps the zero byte in the set of characters that end a value.
    value = value.substr(0, value.find_first_of(std::string_view("\r\n\0", 3)));
    auto first =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.first == name; });
    if (first == m_entries.end()) {
        m_entries.emplace_back(std::string(name), std::string(value));
        return;
    }
    // The new value takes the first place the name had, and the later repeats go. If one stayed,
    // value() would find it before the new value.
    first->second = std::string(value);
    m_entries.erase(
        std::remove_if(std::next(first), m_entries.end(), [&](const Entry& e) { return e.first == name; }),
        m_entries.end());
}

void SettingsFile::erase(std::string_view name) {
    std::erase_if(m_entries, [&](const Entry& e) { return e.first == name; });
}

std::optional<std::string> readHomeFile(platform::Files& files, const std::string& home,
                                        std::string_view name, std::string& why) {
    const auto path = files.lookup(home, name);
    // A missing file is not an error: it gives empty text, and why is left alone. Callers can thus
    // tell it from a failed read, which gives nullopt.
    if (!path) return std::string();
    auto bytes = platform::readWhole(files, *path, why);
    if (!bytes) why = "Cannot read " + *path + ": " + why;
    return bytes;
}

bool writeHomeFile(platform::Files& files, const std::string& home, std::string_view name,
                   std::string_view bytes, std::string& why) {
    const auto found = files.lookup(home, name);
    // An existing file is written under the path lookup found; the joined path serves for a new
    // one.
    const std::string path = found ? *found : platform::joinPath(home, name);
    if (platform::writeWhole(files, path, bytes, why)) return true;
    // Puts the path in front of the reason writeWhole left in why, ready to show to the user.
    why = "Cannot write " + path + ": " + why;
    return false;
}

std::optional<SettingsFile> loadSettingsFile(platform::Files& files, const std::string& home,
                                             std::string_view name, std::string& why) {
    const auto bytes = readHomeFile(files, home, name, why);
    // Just a failed read gives nullopt; a missing file parses to settings without entries.
    if (!bytes) return std::nullopt;
    return SettingsFile::parse(*bytes);
}

bool saveSettingsFile(platform::Files& files, const std::string& home, std::string_view name,
                      const SettingsFile& settings, std::string& why) {
    // The file's whole content is replaced by these entries, so settings should hold what was
    // loaded, not just the changes.
    return writeHomeFile(files, home, name, settings.bytes(), why);
}

}  // namespace settings
