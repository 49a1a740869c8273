#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "packet/RunState.h"
#include "platform/Files.h"

namespace packet {

// The lines a body shows as: split at the separator 0xE3 (the first search from its second
// byte), the first line cut to 78 bytes, the others to 79; nothing after the last separator.
struct BodyLines {
    std::vector<std::string> lines;
    // The body held zero bytes before its first separator and was shown cleaned.
    bool cleaned = false;
};

// `readLength` is how much of the body buffer the message's blocks filled. A body with no
// separator is shown cleaned: zero bytes made blanks (a zero in the last place ends the line),
// and a text that still has no separator is one line.
BodyLines splitBody(const std::string& body, std::size_t readLength);

// Reads the message whose header starts at `offset` into `message`: header, field copies,
// block count, conference, and the body over a copy of the blank body, at most 150 blocks
// and never past the end of the file. Returns the body bytes read, or -1 on a read error.
std::int64_t readMessageAt(platform::InFile& file, std::int64_t offset, const std::string& blankBody,
                           CurrentMessage& message);

}  // namespace packet
