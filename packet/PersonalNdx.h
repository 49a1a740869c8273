// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "packet/HeadersDat.h"

namespace packet {

// PERSONAL.NDX, the index of personal mail that many packets carry: records of five bytes,
// the number of the message's header block (counting MESSAGES.DAT's blocks from 1) as a
// Microsoft Binary Format single, and a conference byte. Gives the header offsets, in
// ascending order, each once; a record that names no block after block 0 is left out.
std::vector<std::int64_t> personalIndexOffsets(std::string_view bytes);

// PERSONAL.NDX for its message file written anew with its messages moved (as HeadersDat::
// writeMoved): each record of a moved message names its new block, with its conference byte;
// the records of other blocks (the deleted message's) are left out.
std::string personalIndexMoved(std::string_view bytes, const std::vector<HeadersDat::Moved>& moved);

// A Microsoft Binary Format single (exponent in the last byte) as a number; a non-integer, a
// negative value or one past 2^31 gives -1.
std::int64_t msbinInteger(const unsigned char* four);
// A whole number from 1 to 2^24 as a Microsoft Binary Format single; false when it is not one.
bool msbinBytes(std::int64_t value, unsigned char* four);

}  // namespace packet
