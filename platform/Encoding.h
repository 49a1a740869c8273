// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The character set of a text's bytes. Levels above the platform pass it along with the
// bytes; only the Qt backend turns bytes into characters.
enum class Encoding : std::uint8_t { Cp437 = 0, Utf8 = 1 };

namespace utf8 {

// The length of the well-formed sequence that starts at `at` (1 for ASCII), or 0 when none
// does: a stray continuation byte, an overlong form, a surrogate, a code point past U+10FFFF
// or a sequence cut short.
std::size_t sequenceAt(std::string_view text, std::size_t at);
// Well-formed throughout.
bool isValid(std::string_view text);
// Appends the character's UTF-8 form.
void append(std::string& out, char32_t c);
// Well-formed throughout and holding at least one character beyond ASCII.
bool isValidMultiByte(std::string_view text);

}  // namespace utf8

// The cells of the fixed-pitch font that a character takes: 2 for the wide characters of East
// Asian scripts and for emoji, 0 for the invisible ones that only join or select (zero-width
// space and joiner, variation selectors), 1 for every other.
int cellWidth(char32_t character);

// Columns a text takes on screen: a byte each in CP437; in UTF-8 the cells of each character
// (cellWidth), and a byte each where the bytes are not well-formed.
std::size_t columns(std::string_view text, Encoding encoding);
// How many bytes make the first `count` columns; never ends inside a UTF-8 sequence, and leaves
// out a wide character whose second cell would be the column after them.
std::size_t bytesOfColumns(std::string_view text, Encoding encoding, std::size_t count);
// Characters a text holds, whatever their width: a byte each in CP437 and where UTF-8 is not
// well-formed. For limits that count characters, not the room they take.
std::size_t characters(std::string_view text, Encoding encoding);
// How many bytes make the first `count` characters.
std::size_t bytesOfCharacters(std::string_view text, Encoding encoding, std::size_t count);
// The longest start of the text of at most `maxBytes` bytes that does not end inside a
// UTF-8 sequence.
std::string_view fitBytes(std::string_view text, Encoding encoding, std::size_t maxBytes);

}  // namespace platform
