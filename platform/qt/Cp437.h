// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>
#include <string>
#include <string_view>

#include "platform/Encoding.h"

namespace platform::qt {

// The PC character set at the Qt boundary: one lossless table for all 256 bytes.
// Control bytes show as their graphic glyphs (0x0D is the note, 0x0A the inverse circle).
QChar fromCp437(unsigned char byte);
// The byte of a character; a character with no byte becomes "?".
unsigned char toCp437(QChar ch);

// Whether every character of a text in the message area's form has a CP437 byte.
bool editFitsCp437(const QString& text);

QString bytesToQString(std::string_view bytes);
std::string qstringToBytes(const QString& text);

// The message area's form: a CR LF pair is a line break ("\n" in Qt), every other byte one
// character, lone CR and LF included.
QString editBytesToQString(std::string_view bytes);
std::string editQStringToBytes(const QString& text);

// The same in either character set. A UTF-8 text shows its characters. For a text only shown,
// a byte that is no part of a well-formed character shows as its CP437 glyph. For a text the
// user edits (one line, or the message area's form), such a byte and a control byte stand
// for themselves as characters of the escape range (U+EF00 plus the byte), so that the text
// comes back byte for byte. A typed character is its UTF-8 bytes, or "?" where CP437 has no
// byte for it.
QString toQString(std::string_view bytes, Encoding encoding);
QString fieldToQString(std::string_view bytes, Encoding encoding);
std::string fieldFromQString(const QString& text, Encoding encoding);
QString editToQString(std::string_view bytes, Encoding encoding);
std::string editFromQString(const QString& text, Encoding encoding);

// A character of the escape range: the byte it stands for, else -1.
inline int escapedByte(char32_t c) {
    return c >= 0xEF00 && c <= 0xEFFF ? static_cast<int>(c - 0xEF00) : -1;
}

// The characters of a text one by one: how many bytes each takes and how many UTF-16 units
// it is in Qt; in the edit form a CR LF pair is one line break, one unit.
struct CharSpan {
    int bytes;
    int units;
};
CharSpan charAt(std::string_view bytes, std::size_t at, Encoding encoding, bool editForm);

}  // namespace platform::qt
