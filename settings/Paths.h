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

    // The text of an entry: its bytes up to the first zero.
    std::string text(int index) const;
    // Stores at most 67 bytes and zero-fills the rest of the entry.
    void set(int index, std::string_view text);
    const Entry& entry(int index) const { return m_entries[static_cast<std::size_t>(index)]; }
    Entry& entry(int index) { return m_entries[static_cast<std::size_t>(index)]; }

    const std::string& home() const { return m_home; }
    void setHome(std::string home) { m_home = std::move(home); }

  private:
    std::array<Entry, kCount> m_entries{};
    std::string m_home;
};

}  // namespace settings
