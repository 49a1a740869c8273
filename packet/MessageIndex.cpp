// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/MessageIndex.h"

#include <algorithm>
#include <limits>

namespace packet {

// Keeps one fixed-size record per message in file order and answers lookups by ordinal, list entry
// or header offset. That order is what lets an offset be found by binary search, and the reply
// table, sorted by ordinal, is searched the same way. The personal and conference lists hold
// ordinals into the records, so they mean nothing once the records are cleared. Changes made here
// raise the revision, which the text views pass on to their users.
static_assert(sizeof(MessageRecord) == 20, "a record per message of a million: keep it small");

void MessageIndex::insertConferenceFirst(Index entry, Index ordinal) {
    // A negative entry goes to the front and one past the end is appended, so the insert position
    // is valid.
    const auto at = std::min(static_cast<std::size_t>(std::max(entry, 0)), m_conferenceFirst.size());
    m_conferenceFirst.insert(m_conferenceFirst.begin() + static_cast<std::ptrdiff_t>(at), ordinal);
    ++m_revision;
}

// Rebuilt from the flags as they stand now; a message added or flagged personal later appears only
// after another call.
void MessageIndex::listPersonal() {
    m_personal.clear();
    for (Index i = 0; i < size(); ++i) {
        if ((*this)[i].has(flag::kPersonal)) m_personal.push_back(i);
    }
    ++m_revision;
}

void MessageIndex::setInReplyTo(Index ordinal, std::int64_t offset) {
    // Offsets are kept as 32-bit block numbers, so one that is no multiple of 128 or is too large
    // is ignored: 1280 is kept as block 10, 1300 is dropped.
    if (ordinal < 0 || ordinal >= size() || offset < 0 || offset % 128 != 0 ||
        offset / 128 > std::numeric_limits<std::uint32_t>::max())
        return;
    const Answer a{ordinal, static_cast<std::uint32_t>(offset / 128)};
    const auto at = std::lower_bound(m_inReplyTo.begin(), m_inReplyTo.end(), ordinal,
                                     [](const Answer& x, Index o) { return x.ordinal < o; });
    // A second answer for the same message replaces the first, keeping ordinals unique for the
    // search.
    if (at != m_inReplyTo.end() && at->ordinal == ordinal) {
        *at = a;
    } else {
        m_inReplyTo.insert(at, a);  // at the end, as the scan sets them in file order
    }
    m_records[static_cast<std::size_t>(ordinal)].flags |= flag::kInReplyTo;
    ++m_revision;
}

std::int64_t MessageIndex::inReplyTo(Index ordinal) const {
    if (ordinal < 0 || ordinal >= size() || !(*this)[ordinal].has(flag::kInReplyTo)) return -1;
    const auto at = std::lower_bound(m_inReplyTo.begin(), m_inReplyTo.end(), ordinal,
                                     [](const Answer& x, Index o) { return x.ordinal < o; });
    return at != m_inReplyTo.end() && at->ordinal == ordinal ? std::int64_t{at->block} * 128 : -1;
}

void MessageIndex::clear() {
    m_records.clear();
    m_records.shrink_to_fit();
    m_inReplyTo.clear();
    m_inReplyTo.shrink_to_fit();
    m_personal.clear();
    m_personal.shrink_to_fit();
    m_conferenceFirst.clear();
    // Raised, not reset to zero, so that results kept from the old records are seen to be stale.
    ++m_revision;
}

MessageIndex::Index MessageIndex::ordinal(bool personalView, Index entry) const {
    if (!personalView) return entry >= 0 && entry < size() ? entry : -1;
    if (entry < 0 || static_cast<std::size_t>(entry) >= m_personal.size()) return -1;
    return m_personal[static_cast<std::size_t>(entry)];
}

MessageIndex::Index MessageIndex::conferenceFirst(Index entry) const {
    if (entry < 0 || static_cast<std::size_t>(entry) >= m_conferenceFirst.size()) return -1;
    return m_conferenceFirst[static_cast<std::size_t>(entry)];
}

MessageIndex::Index MessageIndex::find(std::int64_t offset) const {
    // The records are in file order, so their offsets ascend.
    const auto at = std::lower_bound(m_records.begin(), m_records.end(), offset,
                                     [](const MessageRecord& r, std::int64_t o) { return r.offset() < o; });
    // lower_bound gives the first header at or after the offset, so one inside a message finds its
    // successor and fails the comparison.
    return at != m_records.end() && at->offset() == offset ? static_cast<Index>(at - m_records.begin()) : -1;
}

platform::ListIndex MessageIndex::OffsetTexts::count() const {
    return m_ordinals ? static_cast<platform::ListIndex>(m_ordinals->size()) : m_index.size();
}

void MessageIndex::OffsetTexts::text(platform::ListIndex entry, std::string& out) const {
    // The entry is not checked here: it must be below count().
    const Index ordinal = m_ordinals ? (*m_ordinals)[static_cast<std::size_t>(entry)] : entry;
    out = std::to_string(m_index[ordinal].offset());
}

}  // namespace packet
