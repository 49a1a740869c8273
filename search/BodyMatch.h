// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Encoding.h"

namespace search {

using platform::Encoding;

// A text to find in message bodies. ASCII letters match ignoring case, every other byte as
// it is; a line end in the body counts as a blank, and a run of blanks (line ends, tabs)
// matches one blank of the text, as a run of blanks in the text is one.
//
// The text is held as it was typed, in CP437, and made once for each encoding a body may be
// in, so that each body is matched in its own.
class BodyPattern {
  public:
    static constexpr std::size_t kNone = std::string_view::npos;

    BodyPattern() = default;
    explicit BodyPattern(std::string_view cp437Text);

    bool empty() const { return m_cp437.text.empty(); }
    // Where the first match in the body begins, or kNone.
    std::size_t find(std::string_view body, Encoding encoding) const;

  private:
    // The text in one encoding: folded, each run of blanks one blank; where its first
    // non-blank byte stands.
    struct Form {
        std::string text;
        std::size_t anchor = 0;
    };
    static Form make(std::string_view text, Encoding encoding);
    static std::size_t find(const Form& form, std::string_view body, Encoding encoding);

    Form m_cp437;
    Form m_utf8;
};

// The line of a body that holds the byte at `at`, as the results show it: at most 79 bytes,
// starting a little before `at` when the line is longer, and never ending inside a UTF-8
// sequence.
std::string lineAround(std::string_view body, std::size_t at, Encoding encoding);

}  // namespace search
