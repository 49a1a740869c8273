// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as one of Quorvale's own small files (qv.sys, qv.twt, a group file) and as a Range
// text: read without a crash, and what is read writes back as a file that reads the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "conferences/GroupFiles.h"
#include "settings/SettingsFile.h"
#include "settings/SystemSettings.h"
#include "settings/TwitList.h"

namespace {
void check(bool ok) {
    if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const auto settings = settings::SettingsFile::parse(bytes);
    check(settings::SettingsFile::parse(settings.bytes()).bytes() == settings.bytes());
    check(settings.bytes().find('\0') == std::string::npos);
    unsigned char separator = 0;
    if (settings::parseSeparator(bytes, separator)) check(separator != 0);

    const auto twits = settings::TwitList::parse(bytes);
    check(settings::TwitList::parse(twits.bytes()).entries() == twits.entries());
    for (const auto& t : twits.entries())
        check(!t.text.empty() && t.text.size() <= settings::TwitList::kTextMax);

    std::vector<std::string> lines;
    for (const std::string_view line : settings::ownLines(bytes)) lines.emplace_back(line);
    const auto group = conferences::readGroup(lines);
    const std::string file = conferences::groupBytes(group.name, group.entries);
    std::vector<std::string> written;
    for (const std::string_view line : settings::ownLines(file)) written.emplace_back(line);
    const auto again = conferences::readGroup(written);
    check(again.name == group.name && again.entries == group.entries);

    if (const auto spans = conferences::parseRange(bytes)) {
        check(!spans->empty());
        for (const auto& [first, last] : *spans) check(0 <= first && first <= last && last <= 65535);
    }
    return 0;
}
