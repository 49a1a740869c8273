// SPDX-License-Identifier: GPL-3.0-or-later
#include "conferences/GroupFiles.h"

#include <algorithm>
#include <charconv>

namespace conferences {

namespace {

// Turns group files and typed ranges into values and back, without touching the disk or keeping
// state. readGroup and groupBytes are the two directions of the file format and share one cut;
// parseRange and entryNumber share one number reader and one upper limit, so their results can be
// compared. groupFileName checks nothing: groupNameServes has to be asked before its result
// becomes a path.
std::string_view upToZero(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

std::string cut(std::string_view text) {
    return std::string(upToZero(text).substr(0, kEntryMax));
}

// A decimal number of at most `digits` digits and nothing else.
std::optional<long> decimal(std::string_view text, std::size_t digits) {
    if (text.empty() || text.size() > digits) return std::nullopt;
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit and takes a leading minus: "12x"
    // fails because the end is not reached, "-5" because the value is negative.
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

constexpr int kLargestConference = 65535;

}  // namespace

GroupFile readGroup(const std::vector<std::string>& lines) {
    GroupFile group;
    if (lines.empty()) return group;
    group.name = cut(lines[0]);
    if (lines.size() < 2) return group;
    const auto count = decimal(upToZero(lines[1]), 9);
    if (!count) return group;
    // The count is only an upper bound: with a count of 3 but 4 lines in all, min(4, 5) stops
    // after the two entries there are.
    const std::size_t last = std::min(lines.size(), 2 + static_cast<std::size_t>(*count));
    for (std::size_t i = 2; i < last; ++i) {
        std::string entry = cut(lines[i]);
        if (!entry.empty()) group.entries.push_back(std::move(entry));
    }
    return group;
}

std::string groupBytes(std::string_view name, const std::vector<std::string>& entries) {
    std::string out = cut(name) + "\r\n" + std::to_string(entries.size()) + "\r\n";
    for (const std::string& e : entries) out += cut(e) + "\r\n";
    return out;
}

bool groupNameServes(std::string_view name) {
    name = name.substr(0, kEntryMax);
    if (name.empty() || name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos)
        return false;
    // Without the cast, bytes above 127 would be negative where char is signed, and be refused as
    // control characters.
    return std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 32; });
}

std::string groupFileName(std::string_view name) {
    return std::string(name.substr(0, kEntryMax)) + ".grp";
}

std::optional<std::vector<std::pair<int, int>>> parseRange(std::string_view text) {
    std::vector<std::pair<int, int>> spans;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view token = text.substr(at, end - at);
        at = end;
        const std::size_t dash = token.find('-');
        // Without a dash this takes the whole token, so "350" becomes the span 350 to 350; "5-"
        // leaves an empty second number and refuses the whole text.
        const auto first = decimal(token.substr(0, dash), 5);
        const auto last = dash == std::string_view::npos ? first : decimal(token.substr(dash + 1), 5);
        if (!first || !last || *first > *last || *last > kLargestConference) return std::nullopt;
        spans.emplace_back(static_cast<int>(*first), static_cast<int>(*last));
    }
    if (spans.empty()) return std::nullopt;
    return spans;
}

std::optional<int> entryNumber(std::string_view entry) {
    // The last " - " counts, since a description may hold one itself: "A - B - 12" gives 12.
    const std::size_t dash = entry.rfind(" - ");
    if (dash == std::string_view::npos) return std::nullopt;
    const auto n = decimal(entry.substr(dash + 3), 5);
    if (!n || *n > kLargestConference) return std::nullopt;
    return static_cast<int>(*n);
}

}  // namespace conferences
