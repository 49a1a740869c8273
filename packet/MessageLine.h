// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "platform/Encoding.h"

namespace packet {

// A name up to, not including, its second blank; a name with fewer blanks is taken whole.
std::string_view upToSecondBlank(std::string_view name);

// The first character of a name field and the one after its first blank: "JS" for JOHN
// SMITH; a one-word name padded with blanks gives its letter and a blank. In UTF-8 a
// character is all of its bytes.
std::string initials(std::string_view name, platform::Encoding encoding = platform::Encoding::Cp437);

// One entry of the message list: From part, " > ", To part, " : ", the Subject as stored.
std::string messageLine(std::string_view from, std::string_view to, std::string_view subject);
// The same, written at the end of `out`.
void appendMessageLine(std::string& out, std::string_view from, std::string_view to,
                       std::string_view subject);

// Whether a To field holds the user's name as whole words: the name occurs in it, ignoring
// case, with no letter or digit right before or after it.
bool isAddressedTo(std::string_view to, std::string_view userName);

}  // namespace packet
