// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace conferences {

// Group names and conference entries are kept to their first 14 characters.
inline constexpr std::size_t kEntryMax = 14;

// A group as its file holds it: "<name>.grp" in the home directory, CR LF lines: the name,
// the number n of entries in decimal, then the n entries.
struct GroupFile {
    std::string name;
    std::vector<std::string> entries;
};

// The group a file's lines give. The name is cut to 14 characters, every text at a zero byte;
// the entries are the lines after the count, as many as it says or as there are, empty ones
// left out; a count that is not a number gives none.
GroupFile readGroup(const std::vector<std::string>& lines);
// The file's bytes: the name and each entry cut to 14 characters.
std::string groupBytes(std::string_view name, const std::vector<std::string>& entries);

// Whether a group's name (cut to 14) can name its file in the home directory: not empty, no
// "/", no "..", no control character. Without this a group named "../x" would be written
// outside it.
bool groupNameServes(std::string_view name);
// "<name>.grp", the name cut to 14 characters.
std::string groupFileName(std::string_view name);

// A Range text: conference numbers and spans first-last (0 to 65535), separated by blanks,
// such as "100-200 350". Anything else, or nothing but blanks, gives nullopt.
std::optional<std::vector<std::pair<int, int>>> parseRange(std::string_view text);
// The conference number an entry ends with ("General - 12" gives 12).
std::optional<int> entryNumber(std::string_view entry);

}  // namespace conferences
