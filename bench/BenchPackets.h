// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/Archive.h"

namespace bench {

// A ZIP archive of these entries under the data directory, made once and kept. Returns its path.
std::string archiveOf(const std::string& name, const std::vector<tools::Entry>& entries);

// A QWK packet of the control file and a message file of `messages` messages (BenchData.h),
// with a HEADERS.DAT for them when asked, made once and kept. Returns its path.
std::string packetFile(std::int64_t messages, bool withHeaders = false);

}  // namespace bench
