// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "packet/HeadersDat.h"
#include "packet/MessageIndex.h"
#include "packet/MessageLines.h"
#include "platform/Encoding.h"

namespace packet {

// QWKE's long header texts: lines "To: ", "From: " and "Subject: " at the very start of a
// body, ended by a blank line (or by the end of the body), for texts that do not fit the
// header's 25 bytes. The header's field holds the first 25 of them.
struct QwkeLines {
    // LongFields' order, empty when not given; views into the lines or the body read.
    std::array<std::string_view, 3> text;
    // The lines of the body that the block takes, its blank line included; 0 for none.
    std::size_t lines = 0;
};
QwkeLines qwkeLines(const std::vector<std::string>& bodyLines, platform::Encoding encoding);
// The same from the start of a body's bytes, without splitting all of it (as the scan needs).
QwkeLines qwkeLinesOf(std::string_view body, platform::Encoding encoding);

// A kludge line, kept in the message but hidden: "@" and a known word and ":" ("@MSGID:",
// "@REPLY:", "@TZ:", "@VIA:", "@PID:", "@SUBJECT:" and FidoNet's other kludge words), a line
// that begins with the byte 0x01, and "SEEN-BY:" and "PATH:" lines.
bool isKludgeLine(std::string_view line);

// The lines the message area shows of a body's lines: without the QWKE block and the kludge
// lines unless `showKludges`.
std::vector<std::string> visibleLines(std::vector<std::string> lines, platform::Encoding encoding,
                                      bool showKludges);

// What a message shows of itself besides its body: its character set, and its To, From and
// Subject where the header's fields do not say it all.
struct MessageTexts {
    platform::Encoding encoding = platform::Encoding::Cp437;
    // LongFields' order: views into the section or the body, valid while they are.
    std::array<std::string_view, 3> text;
    std::uint8_t utf8 = 0;  // as LongFields' bits

    LongFields fields() const { return {{text[0], text[1], text[2]}, utf8}; }
};

// Whether `text` is what a header field holds, the field's trailing blanks aside.
bool isHeaderField(std::string_view text, std::string_view field);

// The rule for one message: UTF-8 when its HEADERS.DAT section says so; where no section
// says either way, when `detectUtf8` (its packet has a HEADERS.DAT, or it is one of our own
// files) and its body reads as UTF-8;
// each text from the section when it gives one, else from the QWKE lines, else none (the
// header's field stands). A text equal to the header's field (its trailing blanks aside) is
// no long text. What a stream found of the message (Section::blocks) is taken as found.
MessageTexts messageTexts(const unsigned char* header, std::string_view body,
                          const HeadersDat::Section* section, bool detectUtf8);
// Whether what a stream found of a message (Section::blocks) was found of this very body:
// only then does it stand.
bool foundOfThisBody(const HeadersDat::Section* section, std::string_view body);

// The message list's line of a message: each text the long one where there is one, else the
// header's field.
MessageLines::Shown shownLine(const unsigned char* header, const MessageTexts& texts);

}  // namespace packet
