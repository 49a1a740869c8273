// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/OtherNames.h"

#include <algorithm>

#include "platform/Text.h"
#include "settings/SettingsFile.h"

namespace settings {

namespace {
// Turns the names file into a list of names and back. Reading and writing both pass each name
// through this trimming and cutting, so a name has the same form on either side.
std::string cleaned(std::string_view name) {
    name = platform::text::withoutTrailingBlanks(name);
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    return std::string(name.substr(0, kNameMax));
}
}  // namespace

std::vector<std::string> parseOtherNames(std::string_view bytes) {
    std::vector<std::string> names;
    platform::forEachLine(bytes, [&names](std::string_view line) {
        if (line.find('\0') != std::string_view::npos) return;
        std::string name = cleaned(line);
        // Compared after cleaning, so "Ann" and " Ann" are one name. Case counts, and the first
        // keeps its place.
        if (name.empty() || std::find(names.begin(), names.end(), name) != names.end()) return;
        names.push_back(std::move(name));
    });
    return names;
}

std::vector<std::string> loadOtherNames(platform::Files& files, const std::string& home, std::string& why) {
    const auto bytes = readHomeFile(files, home, kOtherNamesFile, why);
    // No bytes means a failed read, with the reason in why; a missing file arrives as empty bytes
    // and parses to no names.
    return bytes ? parseOtherNames(*bytes) : std::vector<std::string>{};
}

bool saveOtherNames(platform::Files& files, const std::string& home, const std::vector<std::string>& names,
                    std::string& why) {
    std::string bytes;
    for (const std::string& n : names) {
        // Cut at the first line break or zero byte, so one name cannot become two lines:
        // "Ann\nBob" writes "Ann". The length 3 is needed, as the zero would otherwise end the
        // set.
        const std::string name = cleaned(n.substr(0, n.find_first_of(std::string_view("\r\n\0", 3))));
        if (!name.empty()) bytes += name + "\n";
    }
    return writeHomeFile(files, home, kOtherNamesFile, bytes, why);
}

}  // namespace settings
