// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/Paths.h"

#include <algorithm>
#include <cstring>

namespace settings {

std::string Paths::text(int index) const {
    const Entry& e = entry(index);
    const auto end = std::find(e.begin(), e.begin() + kMaxText, '\0');
    return std::string(e.begin(), end);
}

void Paths::set(int index, std::string_view text) {
    Entry& e = entry(index);
    e.fill('\0');
    const std::size_t n = std::min<std::size_t>(text.size(), kMaxText);
    std::memcpy(e.data(), text.data(), n);
}

}  // namespace settings
