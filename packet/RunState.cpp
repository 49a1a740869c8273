// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/RunState.h"

#include <algorithm>
#include <cstring>

namespace packet {

std::string Paths::text(int index) const {
    const Entry& e = entry(index);
    // The search covers 67 bytes, so an entry with no zero among them gives 67 characters and its
    // last byte is never returned.
    const auto end = std::find(e.begin(), e.begin() + kMaxText, '\0');
    return std::string(e.begin(), end);
}

void Paths::set(int index, std::string_view text) {
    Entry& e = entry(index);
    // Wiped first so that no tail of a longer old text survives; the text must therefore not view
    // this same entry.
    e.fill('\0');
    const std::size_t n = std::min<std::size_t>(text.size(), kMaxText);
    std::memcpy(e.data(), text.data(), n);
}

HeaderLists::HeaderLists(const ListModels& models) : ListModels(models) {
    messages.showSource(&lines);
    offsets.showSource(&index.offsetTexts());
    personal.showSource(&index.personalTexts());
    firstMessages.showSource(&index.conferenceTexts());
}

void HeaderLists::showConferences() {
    conferences.clear();
    for (const std::string& c : listedConferences) conferences.add(c);
}

HeaderLists::~HeaderLists() {
    // The models are only referenced here, so they let go of the lines and index before those
    // members are destroyed.
    for (platform::ListModel* l : {&messages, &offsets, &personal, &firstMessages}) l->showSource(nullptr);
}

platform::ListMark UnreadLines::markAt(platform::ListIndex entry) const {
    // The bound is tested before the index is read below.
    if (m_reader.source != SourceKind::Inbox || !m_marks.isOpen() || entry >= m_index.size()) {
        return platform::mark::kNone;
    }
    return m_index[entry].has(flag::kRead) ? platform::mark::kNone : platform::mark::kUnread;
}

RunState::RunState(const ListModels& models) : lists(models) {
    lists.messages.addMarks(&unreadLines);
}

RunState::~RunState() {
    // Member destructors run after this body, so the marks still exist while the list drops them.
    lists.messages.removeMarks(&unreadLines);
}

void ReaderState::reset() {
    m_messageCount = 0;
    m_personalCount = 0;
    // Entry 0 makes the position 1, even with nothing listed.
    switchView(false);
}

void ReaderState::switchView(bool personal, Index entry) {
    m_personalView = personal;
    goTo(entry);
}

}  // namespace packet
