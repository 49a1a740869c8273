// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <vector>

namespace packet {

// A message as it is written in the block format: header fields and body lines.
struct OutgoingMessage {
    char status = ' ';
    std::string number;
    std::string date;
    std::string time;
    std::string to;
    std::string from;
    std::string subject;
    std::string password;
    std::string reference;
    unsigned char active = 0xE1;
    int conference = 0;
    std::array<unsigned char, 2> logical{0, 0};
    unsigned char netTag = ' ';
    std::vector<std::string> lines;
    // What ends each line: the separator 0xE3, or LF for a body in UTF-8, whose characters
    // hold the byte 0xE3.
    char lineEnd = static_cast<char>(0xE3);
};

// The body: each line and its end (the byte 0xE3 unless told), then 1 to 128 blanks up to the
// next block boundary (a body that ends on a boundary gets a whole block of blanks).
std::string encodeBody(const std::vector<std::string>& lines, char lineEnd = static_cast<char>(0xE3));
// Header block and body; the block count is body length div 128 + 2.
std::string encodeMessage(const OutgoingMessage& message);

}  // namespace packet
