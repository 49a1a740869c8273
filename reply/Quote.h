// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Encoding.h"

namespace reply {

// Where the message area's text lies in a message's lines, when it shows them: each line in
// pieces (the breaks between them are the area's wrap of a long line, not the message's),
// each line ended by CR LF, blanks that would wrap onto a piece of their own left out.
class ShownLines {
  public:
    // None when the area's text is not those lines so shown (a reply written, a text file).
    static std::optional<ShownLines> map(const std::string& areaText, const std::vector<std::string>& lines);

    // The text between two of the area's positions as pieces of the message's lines: split
    // at the message's own line ends, the soft ones joined again. A range that ends after a
    // line end has an empty last piece.
    std::vector<std::string> between(int start, int end) const;
    // The first `count` lines whole, then the empty piece after their line ends.
    std::vector<std::string> first(std::size_t count) const;
    std::size_t lineCount() const { return m_lines->size(); }

  private:
    struct Place {
        std::size_t line = 0;
        std::size_t at = 0;  // a byte of the line
    };
    const std::vector<std::string>* m_lines = nullptr;
    // For each position of the area's text, where it lies.
    std::vector<Place> m_places;
};

// The quote of `pieces` (UTF-8) as the message area gets it: each piece begins with
// `prefix`; consecutive pieces of one paragraph (the same quote mark, no blank at the start,
// no box-drawing characters, each line but the last filled close to the width its writer
// wrapped at) are joined and wrapped anew at 79 columns, the prefix and the mark on every
// line. Two empty lines follow, where the answer goes.
std::vector<std::string> quoteLines(const std::vector<std::string>& pieces, const std::string& prefix);

}  // namespace reply
