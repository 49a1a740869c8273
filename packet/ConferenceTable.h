// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace packet {

// One conference of the packet's control file, in the file's order.
struct Conference {
    int number = -1;         // -1 when the control file's text is not a number
    std::string numberText;  // as the control file writes it, trailing blanks trimmed
    std::string name;        // as the control file writes it, trailing blanks trimmed
    // "name - number": what the conference lists show of it.
    std::string description;
    // What the scan of the inbox found in it: its messages, and of them those to the user.
    std::int64_t messages = 0;
    std::int64_t personal = 0;
};

// The packet's conferences: the control file's table, with the counts the scan adds. The
// conference lists of the window and the dialogs are views filled from it.
class ConferenceTable {
  public:
    using Entry = int;
    static constexpr std::size_t kDescriptionMax = 25;

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    const Conference& operator[](Entry entry) const { return m_entries[static_cast<std::size_t>(entry)]; }
    const std::vector<Conference>& entries() const { return m_entries; }

    void add(std::string numberText, std::string name);
    void clear();
    void clearCounts();
    void count(Entry entry, bool personal) {
        Conference& c = m_entries[static_cast<std::size_t>(entry)];
        ++c.messages;
        if (personal) ++c.personal;
    }

    // The first entry of this conference number written in its own decimal form (conference 1
    // is never found under "01" nor under "10"); -1 for a number the control file does not list.
    Entry find(int number) const;
    // The entry whose description is this text, ignoring case, else the first whose description
    // begins with it; -1 when there is none.
    Entry findNamed(std::string_view description) const;
    // A conference's description as a message's header shows it (at most 25 bytes); empty for a
    // number the control file does not list.
    std::string description(int number) const;

    // The entry looked up last (by the scan, the reader or a reply's conference), -1 before the
    // first: a conference the control file does not list is shown under it, as the packet's
    // readers always have.
    Entry lastFound() const { return m_lastFound; }
    void setLastFound(Entry entry) { m_lastFound = entry; }

  private:
    std::vector<Conference> m_entries;
    Entry m_lastFound = -1;
};

}  // namespace packet
