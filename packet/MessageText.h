// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packet/HeadersDat.h"
#include "packet/MessageIndex.h"
#include "packet/MessageLines.h"
#include "platform/Encoding.h"

namespace packet {

// QWKE's long header texts: lines "To: ", "From: " and "Subject: " at the very start of a
// body, ended by a blank line, by a kludge line (today's board programs write their kludges
// straight after them) or by the end of the body, for texts that do not fit the header's 25
// bytes. The header's field holds the first 25 of them.
struct QwkeLines {
    // LongFields' order, empty when not given; views into the lines or the body read.
    std::array<std::string_view, 3> text;
    // The lines of the body that the block takes, its blank line included; 0 for none.
    std::size_t lines = 0;
    // The block ends at a kludge line.
    bool kludgesFollow = false;
};
QwkeLines qwkeLines(const std::vector<std::string>& bodyLines, platform::Encoding encoding);
// The same from the start of a body's bytes, without splitting all of it (as the scan needs).
QwkeLines qwkeLinesOf(std::string_view body, platform::Encoding encoding);

// A kludge line, kept in the message but hidden: "@" and a known word and ":" ("@MSGID:",
// "@REPLY:", "@TZ:", "@VIA:", "@PID:", "@SUBJECT:" and FidoNet's other kludge words), a line
// that begins with the byte 0x01, and "SEEN-BY:" and "PATH:" lines.
bool isKludgeLine(std::string_view line);
// The text of a kludge line for `word` ("MSGID" of "@MSGID: 1:2/3 abcd", or after the byte 0x01),
// its blanks trimmed; nullopt when the line is no such kludge.
std::optional<std::string_view> kludgeValue(std::string_view line, std::string_view word);

// How many lines at a body's start the QWKE block takes, with the kludge lines that end it and
// the blank line after them: what visibleLines() hides there.
std::size_t qwkeBlock(const std::vector<std::string>& lines, platform::Encoding encoding);
std::size_t qwkeBlock(const std::vector<std::string_view>& lines, platform::Encoding encoding);

// The lines the message area shows of a body's lines: without the QWKE block and the kludge
// lines unless `showKludges`. A blank line after the kludges that end a QWKE block ends the
// block and is hidden with it.
std::vector<std::string> visibleLines(std::vector<std::string> lines, platform::Encoding encoding,
                                      bool showKludges);
// The lines a quote takes of lines shown: never a kludge line, and at the body's start
// (`atStart`) never the QWKE block, whether they are shown or not.
std::vector<std::string> quotedLines(std::vector<std::string> lines, platform::Encoding encoding,
                                     bool atStart);

// What a message shows of itself besides its body: its character set, and its To, From and
// Subject where the header's fields do not say it all.
struct MessageTexts {
    platform::Encoding encoding = platform::Encoding::Cp437;
    // LongFields' order: views into the section, the body or `converted`, valid while they are.
    std::array<std::string_view, 3> text;
    std::uint8_t utf8 = 0;  // as LongFields' bits
    // Header fields read in another character set than the message's, in UTF-8: one in Latin-1
    // (readsAsLatin1()), or in CP437 where a UTF-8 message's field is no UTF-8; at most three
    // bytes for each of a field's bytes.
    std::array<char, 3 * 3 * 25> converted;

    MessageTexts() = default;
    MessageTexts(const MessageTexts& other) { *this = other; }
    // A copy's texts in its own `converted`.
    MessageTexts& operator=(const MessageTexts& other);

    LongFields fields() const { return {{text[0], text[1], text[2]}, utf8}; }
};

// Whether a header field of a message not in UTF-8 (or one that is no UTF-8) is Latin-1, as
// some boards write their names, rather than CP437: each byte from 0x80 a letter in Latin-1,
// at least one of them box-drawing or Greek in CP437 (0xC0 to 0xFF but 0xE1, which is "ß" in
// either), each run of them at most two long and beside an ASCII letter (in a word, not a line
// of boxes), and the message's body no CP437 art (ANSI codes, or three box-drawing bytes in a
// row). So "Jos\xE9 M\xFCller" is Latin-1 (CP437 would show "JosΘ Mⁿller"), while CP437's
// "M\x81ller" and "Stra\xE1e" stay CP437.
bool readsAsLatin1(std::string_view field, std::string_view body);
// Latin-1 in UTF-8, into `out` (two bytes of room for each byte); the length written.
std::size_t latin1ToUtf8(std::string_view text, char* out);

// Whether `text` is what a header field holds, the field's trailing blanks aside.
bool isHeaderField(std::string_view text, std::string_view field);

// The rule for one message: UTF-8 when its HEADERS.DAT section says so; where no section
// says either way, when `detectUtf8` (its packet has a HEADERS.DAT, or it is one of our own
// files) and its body reads as UTF-8;
// each text from the section or the QWKE lines, whichever gives one; where both do, the longer
// of those that begin with the header's field (its trailing blanks aside), the section's when
// neither does. A text equal to the header's field is no long text; where none is left, a
// header field that reads as Latin-1 is one, in UTF-8, and so is the field of a UTF-8 message
// that is no UTF-8, read as CP437. What a stream found of the message
// (Section::blocks) is taken as found.
MessageTexts messageTexts(const unsigned char* header, std::string_view body,
                          const HeadersDat::Section* section, bool detectUtf8);
// Whether what a stream found of a message (Section::blocks) was found of this very body:
// only then does it stand.
bool foundOfThisBody(const HeadersDat::Section* section, std::string_view body);

// The message list's line of a message: each text the long one where there is one, else the
// header's field.
MessageLines::Shown shownLine(const unsigned char* header, const MessageTexts& texts);

}  // namespace packet
