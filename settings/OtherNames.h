// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/Files.h"

namespace settings {

inline constexpr const char* kOtherNamesFile = "qv.nam";
// A name is a To field's worth of text, or a long To's.
inline constexpr std::size_t kNameMax = 60;

// The user's other names in "qv.nam" in the home directory, one a line (LF ends, CR LF is read
// too): boards address mail to the real name while the packet gives the alias, or the other
// way round, and mail to any of them is personal. Blanks around a name carry no meaning; an
// empty line, one with a zero byte and a repeat are left out, a longer name is cut to 60.
// A missing file gives none; one that cannot be read gives none and says why.
std::vector<std::string> loadOtherNames(platform::Files& files, const std::string& home, std::string& why);
// The names parsed as the file holds them.
std::vector<std::string> parseOtherNames(std::string_view bytes);
// Written whole through a temporary file: on a failure the old file stays as it was.
bool saveOtherNames(platform::Files& files, const std::string& home, const std::vector<std::string>& names,
                    std::string& why);

}  // namespace settings
