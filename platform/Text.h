// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// Byte-text helpers. Case folding touches ASCII letters only: message text is CP437.
namespace platform::text {

constexpr unsigned char foldAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// <0, 0, >0: byte-wise order, ignoring ASCII case.
int compareIgnoringCase(std::string_view a, std::string_view b);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);

// The text without its trailing blanks; leading blanks stay.
constexpr std::string_view withoutTrailingBlanks(std::string_view text) {
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ') --n;
    return text.substr(0, n);
}
inline std::string trimTrailingBlanks(std::string_view text) {
    return std::string(withoutTrailingBlanks(text));
}

}  // namespace platform::text
