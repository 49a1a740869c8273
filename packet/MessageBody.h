// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "packet/CurrentMessage.h"
#include "platform/Encoding.h"
#include "platform/Files.h"

namespace packet {

// The columns of the message area that a line of a message fills before it wraps.
inline constexpr std::size_t kShownColumns = 79;

// A body as lines. A body that holds the separator 0xE3 is split there (the first search from
// its second byte; nothing after the last separator). One without it that holds LF bytes
// (as today's boards write) is split at those, a CR before an LF dropped, and its last line
// kept unless it is blank filler. In a UTF-8 body a 0xE3 that begins a character is part of
// the text, not a separator.
struct BodyLines {
    std::vector<std::string> lines;
    // The body held zero bytes before its first separator and was shown cleaned.
    bool cleaned = false;
};

// A body with no separator is shown cleaned: zero bytes made blanks (a zero in the last
// place ends the line), and a text that still has no separator is one line.
BodyLines splitBody(std::string_view body, platform::Encoding encoding = platform::Encoding::Cp437);
// The same lines as views, of the body or of `cleaned` when it was shown cleaned, for a caller
// that keeps none of them; what BodyLines::cleaned says is returned.
bool splitBodyViews(std::string_view body, platform::Encoding encoding, std::vector<std::string_view>& lines,
                    std::string& cleaned);

// Whether a body reads as UTF-8: its lines well-formed UTF-8 with at least one character
// beyond ASCII.
bool isUtf8Body(std::string_view body);

// Appends a line to `out` as the message area shows it: in pieces of at most 79 columns,
// broken after the last blank that fits, or at the 79th column when none does.
void wrapLine(std::string_view line, platform::Encoding encoding, std::vector<std::string>& out);

// Where a line of the shown text begins: the line it is a piece of, and the column there.
struct ShownPiece {
    int line = 0;
    int column = 0;
};
// The message area's text for these lines, wrapped, each ended by CR LF; where each of its
// lines begins goes to `where` when given.
std::string shownText(const std::vector<std::string>& lines, platform::Encoding encoding,
                      std::vector<ShownPiece>* where = nullptr);

// Reads the message whose header starts at `offset` into `message`: header, field copies,
// block count, conference, and the whole body, every block of it that lies in the file.
// Returns the body bytes read, or -1 on a read error.
std::int64_t readMessageAt(platform::InFile& file, std::int64_t offset, CurrentMessage& message);

}  // namespace packet
