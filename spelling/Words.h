// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

namespace spelling {

constexpr bool isWordLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A word of a text: a run of the ASCII letters A to Z and a to z; every other byte (digits,
// punctuation, blanks, bytes from 128 up) separates words.
struct WordAt {
    std::size_t column = 0;
    std::size_t length = 0;  // 0: no word
};

// The first word that starts at or after `from`.
constexpr WordAt nextWord(std::string_view text, std::size_t from) {
    std::size_t i = from;
    while (i < text.size() && !isWordLetter(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && isWordLetter(text[i])) ++i;
    return {start, i - start};
}

// Calls `word(column, length)` for each word of the text.
template <typename Word>
void forEachWord(std::string_view text, Word&& word) {
    for (WordAt w = nextWord(text, 0); w.length > 0; w = nextWord(text, w.column + w.length))
        word(w.column, w.length);
}

}  // namespace spelling
