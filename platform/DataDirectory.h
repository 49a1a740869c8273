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

}  // namespace platform
