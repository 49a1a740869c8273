// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace platform {

// Where Quorvale's own data lies (its sounds, the tutorial packet, the help file): the
// data directory at the same place from the running program in the build tree as once
// installed (bin/../share/quorvale). Empty when there is none.
std::string dataDirectory();

// Where Quorvale's own programs lie (pkunzip, pkzip), out of everyone's PATH: lib/quorvale at
// the same place from the running program in the build tree as once installed. Empty when
// there is none.
std::string helperDirectory();

// Where a bare program name is found: among Quorvale's own programs (helperDirectory()), else
// it is left bare for the search of PATH. A name with a slash is kept as it is.
std::string helperProgram(const std::string& program);

}  // namespace platform
