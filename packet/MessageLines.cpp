#include "packet/MessageLines.h"

#include "packet/MessageLine.h"

namespace packet {

void MessageLines::add(const Shown& shown) {
    if (m_added - m_committed == kAhead) commit(m_waiting[m_committed++ % kAhead]);
    Waiting& next = m_waiting[m_added++ % kAhead];
    next.utf8Line = shown.line == platform::Encoding::Utf8;
    for (std::size_t f = 0; f < 3; ++f) {
        const std::string_view text = shown.text[f];
        const bool inProbe = text.size() <= FieldTexts::kKey;
        (f == 2 ? m_subjects : m_names)
            .prepare(next.probe[f], text, shown.encoding[f], shown.inRecord[f] && inProbe);
        if (inProbe) {
            next.longText[f].clear();
        } else {
            next.longText[f] = text;
        }
    }
}

void MessageLines::flush() {
    while (m_committed < m_added) commit(m_waiting[m_committed++ % kAhead]);
}

void MessageLines::commit(const Waiting& w) {
    // To before From: the names come in the order the names list takes them.
    const FieldTexts::Id to = m_names.add(w.probe[0], w.longText[0]);
    const FieldTexts::Id from = m_names.add(w.probe[1], w.longText[1]);
    const FieldTexts::Id subject = m_subjects.add(w.probe[2], w.longText[2]);
    m_messages.push_back({to, from, subject | (w.utf8Line ? kUtf8Line : 0)});
    ++m_revision;
}

void MessageLines::clear() {
    m_names.clear();
    m_subjects.clear();
    m_messages.clear();
    m_messages.shrink_to_fit();
    m_added = m_committed = 0;
    ++m_revision;
}

void MessageLines::text(platform::ListIndex entry, std::string& out) const {
    out.clear();
    if (entry < 0 || entry >= count()) return;
    const Fields& m = m_messages[static_cast<std::size_t>(entry)];
    appendMessageLine(out, m_names.text(m.from), m_names.text(m.to), m_subjects.text(m.subject & ~kUtf8Line));
}

platform::Encoding MessageLines::encoding(platform::ListIndex entry) const {
    if (entry < 0 || entry >= count()) return platform::Encoding::Cp437;
    return (m_messages[static_cast<std::size_t>(entry)].subject & kUtf8Line) != 0 ? platform::Encoding::Utf8
                                                                                  : platform::Encoding::Cp437;
}

}  // namespace packet
