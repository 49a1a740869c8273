// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/Encoding.h"

namespace spelling {

// A word of a line, in bytes of the line's own text. Words are found by the Unicode word
// boundaries: letters of any script with the digits and marks between them ("Grüße", "2nd",
// "abc123def"), an apostrophe or a full stop inside counting as part of the word ("isn't",
// "e.g"). A piece between boundaries is a word when it holds a letter; numbers alone, blanks
// and punctuation are none. The underscores of _emphasis_ are not part of the word.
struct WordAt {
    std::size_t column = 0;  // the byte where it begins
    std::size_t length = 0;  // its bytes; 0: no word
    bool operator==(const WordAt&) const = default;
};

// The first word that begins at or after byte `from` of a line in this character set. A CP437
// line is read through the PC character set's table; a UTF-8 line's bytes that are no part of
// a well-formed character separate words.
WordAt nextWord(std::string_view text, std::size_t from, platform::Encoding encoding);

// Every word of the line, in order.
std::vector<WordAt> wordsOf(std::string_view text, platform::Encoding encoding);

// The same words found by the Unicode segmentation alone, without the shortcut taken for
// plain ASCII; slower, and always the same result.
std::vector<WordAt> unicodeWordsOf(std::string_view text, platform::Encoding encoding);

// Calls `word(column, length)` for each word of the line.
template <typename Word>
void forEachWord(std::string_view text, platform::Encoding encoding, Word&& word) {
    for (WordAt w = nextWord(text, 0, encoding); w.length > 0;
         w = nextWord(text, w.column + w.length, encoding))
        word(w.column, w.length);
}

}  // namespace spelling
