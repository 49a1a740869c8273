// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace settings {

// Ten settings of at most 67 bytes each, kept as the 68-byte entries the settings file stores.
class Paths {
  public:
    static constexpr int kCount = 10;
    static constexpr int kEntrySize = 68;
    static constexpr int kMaxText = kEntrySize - 1;
    enum Index {
        kPackets = 0,
        kReplies,
        kWork,
        kBackups,
        kDatabase,
        kArchiver,
        kUnarchiver,
        kTerminal,
        kReserved,
        kLog
    };
    using Entry = std::array<char, kEntrySize>;

    // The text of an entry: its bytes up to the first zero, or the whole text too long for it.
    std::string text(int index) const;
    // Stores the text and zero-fills the rest of the entry. A text longer than 67 bytes is kept
    // whole for this run, never cut (a cut path would name another directory); the entry then
    // holds nothing and the paths cannot be saved until it is changed.
    void set(int index, std::string_view text);
    // Whether the entry holds its text, so that it can be saved.
    bool fits(int index) const { return m_long[static_cast<std::size_t>(index)].empty(); }
    // The 68 bytes stored, as read from the settings file.
    const Entry& entry(int index) const { return m_entries[static_cast<std::size_t>(index)]; }
    void setEntry(int index, const char* bytes);

    const std::string& home() const { return m_home; }
    void setHome(std::string home) { m_home = std::move(home); }

  private:
    std::array<Entry, kCount> m_entries{};
    std::array<std::string, kCount> m_long;
    std::string m_home;
};

}  // namespace settings
