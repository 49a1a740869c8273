#pragma once

#include <QChar>
#include <QString>
#include <string>
#include <string_view>

namespace platform::qt {

// The PC character set at the Qt boundary: one lossless table for all 256 bytes.
// Control bytes show as their graphic glyphs (0x0D is the note, 0x0A the inverse circle).
QChar fromCp437(unsigned char byte);
// The byte of a character; a character with no byte becomes "?".
unsigned char toCp437(QChar ch);

QString bytesToQString(std::string_view bytes);
std::string qstringToBytes(const QString& text);

// The message area's form: a CR LF pair is a line break ("\n" in Qt), every other byte one
// character, lone CR and LF included.
QString editBytesToQString(std::string_view bytes);
std::string editQStringToBytes(const QString& text);

}  // namespace platform::qt
