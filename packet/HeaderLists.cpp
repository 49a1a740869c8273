// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/HeaderLists.h"

namespace packet {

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
    for (platform::ListModel* l : {&messages, &offsets, &personal, &firstMessages}) l->showSource(nullptr);
}

platform::ListMark UnreadLines::markAt(platform::ListIndex entry) const {
    const bool marked =
        m_place.source == SourceKind::Base || (m_place.source == SourceKind::Inbox && m_marks.isOpen());
    if (!marked || entry >= m_index.size()) {
        return platform::mark::kNone;
    }
    return m_index[entry].has(flag::kRead) ? platform::mark::kNone : platform::mark::kUnread;
}

}  // namespace packet
