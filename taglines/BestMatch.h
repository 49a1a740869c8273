// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace taglines {

// Words of at least this many ASCII letters are what a best match compares.
inline constexpr std::size_t kMatchWordMin = 4;

// The lines that share the most distinct words (of four or more ASCII letters, case ignored)
// with the subject and the body, by index; empty when no line shares one.
std::vector<std::size_t> bestMatches(const std::vector<std::string_view>& lines, std::string_view subject,
                                     std::string_view body);

}  // namespace taglines
