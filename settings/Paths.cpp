// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/Paths.h"

#include <algorithm>
#include <cstring>

namespace settings {

// Keeps each setting in its fixed entry, or in m_long when too long; a non-empty m_long string
// marks the second case.
std::string Paths::text(int index) const {
    if (!fits(index)) return m_long[static_cast<std::size_t>(index)];
    const Entry& e = entry(index);
    // Looks at 67 bytes at most, so an entry without a zero still ends.
    const auto end = std::find(e.begin(), e.begin() + kMaxText, '\0');
    return std::string(e.begin(), end);
}

void Paths::set(int index, std::string_view text) {
    Entry& e = m_entries[static_cast<std::size_t>(index)];
    // Clears what a longer earlier text would leave behind.
    e.fill('\0');
    std::string& whole = m_long[static_cast<std::size_t>(index)];
    whole.clear();
    if (text.size() > static_cast<std::size_t>(kMaxText)) {
        whole = text;
        return;
    }
    std::memcpy(e.data(), text.data(), text.size());
}

void Paths::setEntry(int index, const char* bytes) {
    // Otherwise text() would go on giving the old long text. The caller must supply 68 readable
    // bytes.
    m_long[static_cast<std::size_t>(index)].clear();
    std::memcpy(m_entries[static_cast<std::size_t>(index)].data(), bytes, kEntrySize);
}

}  // namespace settings
