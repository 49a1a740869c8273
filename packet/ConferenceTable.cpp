// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/ConferenceTable.h"

#include <charconv>

#include "platform/Text.h"

namespace packet {

// Keeps the conferences in the order they were added, each with its number both as text and as a
// value, and looks them up by going through the list from the start. Entries are positions in that
// list, so clear() also resets the last one found.
void ConferenceTable::add(std::string numberText, std::string name) {
    Conference c;
    int value = 0;
    const char* end = numberText.data() + numberText.size();
    const auto [at, err] = std::from_chars(numberText.data(), end, value);
    // The whole text must be a number: "12a" leaves the number at -1, while its text is kept as
    // written.
    if (err == std::errc() && at == end) c.number = value;
    c.description = name + " - " + numberText;
    c.numberText = std::move(numberText);
    c.name = std::move(name);
    m_entries.push_back(std::move(c));
}

void ConferenceTable::clear() {
    m_entries.clear();
    m_lastFound = -1;
}

void ConferenceTable::clearCounts() {
    for (Conference& c : m_entries) c.messages = c.personal = 0;
}

ConferenceTable::Entry ConferenceTable::find(int number) const {
    // Text is compared, not values, so "01" has the number 1 but is not found here.
    const std::string text = std::to_string(number);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].numberText == text) return static_cast<Entry>(i);
    }
    return -1;
}

ConferenceTable::Entry ConferenceTable::findNamed(std::string_view description) const {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (platform::text::equalsIgnoringCase(m_entries[i].description, description))
            return static_cast<Entry>(i);
    }
    // A second pass, so that a full match further down wins over an earlier entry that merely
    // begins with the text.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (platform::text::startsWithIgnoringCase(m_entries[i].description, description))
            return static_cast<Entry>(i);
    }
    return -1;
}

std::string ConferenceTable::description(int number) const {
    const Entry at = find(number);
    return at < 0 ? std::string()
                  : m_entries[static_cast<std::size_t>(at)].description.substr(0, kDescriptionMax);
}

}  // namespace packet
