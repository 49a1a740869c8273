// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ListModel.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "platform/Text.h"

namespace platform {

namespace {
// Keeps the texts of a list end to end in one buffer, with small records of offset and length in
// list order, or passes reads on to a source. A change stores the text, places its record, moves
// the selection and the longest entry along, and ends by telling the observer. While a sorted list
// is really in order, places and matches are found by binary search; otherwise the entries are
// scanned. A view of an own entry lasts until the buffer next changes.
bool lessIgnoringCase(std::string_view a, std::string_view b) {
    return text::compareIgnoringCase(a, b) < 0;
}
}  // namespace

ListModel::Entry ListModel::store(std::string_view t, Encoding encoding) {
    // The text may be one of our own entries: copy it before the buffer moves.
    if (!m_chars.empty() && t.data() >= m_chars.data() && t.data() < m_chars.data() + m_chars.size()) {
        // The copy lies outside the buffer, so this goes one level deep.
        return store(std::string(t), encoding);
    }
    // Offsets are 32 bits wide, so the buffer may not outgrow them.
    if (m_chars.size() + t.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("a list holds at most 4 GiB of text");
    }
    // The UTF-8 flag shares a word with the length, which therefore has to stay below it.
    if (t.size() >= Entry::kUtf8) throw std::length_error("an entry holds at most 2 GiB of text");
    // The offset is the buffer's size before the append.
    const Entry e{static_cast<std::uint32_t>(m_chars.size()),
                  static_cast<std::uint32_t>(t.size()) | (encoding == Encoding::Utf8 ? Entry::kUtf8 : 0u)};
    m_chars.append(t);
    return e;
}

// The first entry that does not sort before the text. A binary search, so the callers check
// m_ordered first.
std::size_t ListModel::lowerBound(std::string_view t) const {
    auto it =
        std::lower_bound(m_entries.begin(), m_entries.end(), t,
                         [this](const Entry& e, std::string_view v) { return lessIgnoringCase(text(e), v); });
    return static_cast<std::size_t>(it - m_entries.begin());
}

std::size_t ListModel::sortedPlace(std::string_view t) const {
    if (m_ordered) {
        // The upper bound puts a newcomer after its equals, which keeps them in order of arrival.
        auto it = std::upper_bound(
            m_entries.begin(), m_entries.end(), t,
            [this](std::string_view v, const Entry& e) { return lessIgnoringCase(v, text(e)); });
        return static_cast<std::size_t>(it - m_entries.begin());
    }
    // Out of order: the place after the last entry that does not sort after the text.
    std::size_t place = 0;
    // With d, a, c listed, b gets place 2: a is the last entry not after it.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (!lessIgnoringCase(t, text(m_entries[i]))) place = i + 1;
    }
    return place;
}

// Comparing the two neighbours is enough when the other entries are in order already; equal texts
// count as in order.
bool ListModel::inOrderAt(std::size_t i) const {
    if (i > 0 && lessIgnoringCase(text(m_entries[i]), text(m_entries[i - 1]))) return false;
    if (i + 1 < m_entries.size() && lessIgnoringCase(text(m_entries[i + 1]), text(m_entries[i])))
        return false;
    return true;
}

void ListModel::requireOwnEntries() const {
    if (m_source) throw std::logic_error("a list shown from a source cannot be changed");
}

// Drops the own entries and keeps just the pointer, so the source must live as long as it is
// shown. With null the list is empty and may be changed again.
void ListModel::showSource(const ListSource* source) {
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_chars.clear();
    m_chars.shrink_to_fit();
    m_garbage = 0;
    m_ordered = true;
    m_selected = -1;
    m_source = source;
    m_longest = -1;
    m_longestStale = false;
    notify(Change::Reset, -1);
}

void ListModel::notify(Change change, ListIndex at) {
    // Raised before the call, so that the observer already sees the new revision.
    ++m_revision;
    if (m_observer) m_observer(change, at);
}

ListIndex ListModel::add(std::string_view t, Encoding encoding) {
    requireOwnEntries();
    if (!m_sorted) return insert(-1, t, encoding);
    const Entry e = store(t, encoding);
    // Searches with the stored text, since t may view an own entry and store can move the buffer.
    const std::size_t place = sortedPlace(text(e));
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(place), e);
    const int at = static_cast<int>(place);
    // Keeps the same entry selected: an insertion at 2 moves a selection at 2 to 3.
    if (m_selected >= at) ++m_selected;
    // Has to follow the insertion, as it reads the new entry's length by index.
    entryAdded(at);
    notify(Change::Inserted, at);
    return at;
}

ListIndex ListModel::insert(ListIndex at, std::string_view t, Encoding encoding) {
    requireOwnEntries();
    if (at < -1) return -1;
    // A place past the end appends; one below -1 was refused above.
    if (at == -1 || at > count()) at = count();
    const Entry e = store(t, encoding);
    m_entries.insert(m_entries.begin() + at, e);
    // A sorted list takes the entry where it is told to, and from then on searches scan. Removing
    // entries does not bring the order back until the last one goes.
    if (m_sorted && m_ordered && !inOrderAt(index(at))) m_ordered = false;
    if (m_selected >= at) ++m_selected;
    entryAdded(at);
    notify(Change::Inserted, at);
    return at;
}

// Appends in the other list's order even when this list is sorted, which can end its order. Each
// entry is notified separately.
void ListModel::appendAll(const ListModel& other) {
    for (ListIndex i = 0; i < other.count(); ++i) insert(-1, other.textAt(i), other.encodingAt(i));
}

void ListModel::addMany(const std::vector<std::string>& texts, const std::vector<Encoding>& encodings) {
    requireOwnEntries();
    if (texts.empty()) return;
    const auto encodingOf = [&encodings](std::size_t i) {
        // The encodings may be fewer than the texts.
        return i < encodings.size() ? encodings[i] : Encoding::Cp437;
    };
    // The merge below needs the listed entries in order; without that each text is placed by
    // itself.
    if (!m_sorted || !m_ordered) {
        for (std::size_t i = 0; i < texts.size(); ++i) add(texts[i], encodingOf(i));
        return;
    }
    std::vector<Entry> added;
    added.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) added.push_back(store(texts[i], encodingOf(i)));
    // A stable sort keeps equal newcomers in arrival order, and the merge puts them
    // after equal entries already listed: exactly what adding them one by one gives.
    const auto less = [this](const Entry& a, const Entry& b) { return lessIgnoringCase(text(a), text(b)); };
    std::stable_sort(added.begin(), added.end(), less);
    std::vector<Entry> merged;
    merged.reserve(m_entries.size() + added.size());
    int newSelected = -1;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < m_entries.size() || j < added.size()) {
        // With a, c listed and C, b added, the newcomers sort to b, C and the result is a, b, c,
        // C. A selection on c moves from 1 to 2.
        const bool takeOld = j == added.size() || (i < m_entries.size() && !less(added[j], m_entries[i]));
        if (takeOld) {
            if (static_cast<int>(i) == m_selected) newSelected = static_cast<int>(merged.size());
            merged.push_back(m_entries[i++]);
        } else {
            merged.push_back(added[j++]);
        }
    }
    m_entries = std::move(merged);
    m_selected = newSelected;
    // The merge shifts the indexes, so the longest entry is looked for again when next asked for.
    m_longestStale = true;
    notify(Change::Reset, -1);
}

bool ListModel::remove(ListIndex at) {
    requireOwnEntries();
    if (at < 0 || at >= count()) return false;
    // The text stays in the buffer and is merely counted as waste until the buffer is rewritten or
    // emptied.
    m_garbage += m_entries[index(at)].length();
    m_entries.erase(m_entries.begin() + at);
    if (at == m_longest) {
        // The next longest is unknown without a scan, which is left to longestEntry.
        m_longestStale = true;
    } else if (at < m_longest) {
        --m_longest;
    }
    if (m_selected == at) {
        m_selected = -1;
    } else if (m_selected > at) {
        --m_selected;
    }
    if (m_entries.empty()) {
        // An empty list has nothing out of order, so binary search may serve again.
        m_ordered = true;
        m_chars.clear();
        m_garbage = 0;
    } else if (m_garbage > 4096 && m_garbage > m_chars.size() / 2) {
        // More removed text than kept: write the kept texts afresh.
        std::string kept;
        // Reached with 5001 wasted bytes of 10000, but not with 5000, nor with 4096 or fewer in
        // any buffer. Small or rare removals thus cost no copying.
        kept.reserve(m_chars.size() - m_garbage);
        for (Entry& e : m_entries) {
            // Read before the offset changes, because it still points into the old buffer.
            const std::string_view t = text(e);
            e.offset = static_cast<std::uint32_t>(kept.size());
            kept.append(t);
        }
        m_chars = std::move(kept);
        m_garbage = 0;
    }
    notify(Change::Removed, at);
    return true;
}

void ListModel::clear() {
    requireOwnEntries();
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_chars.clear();
    m_chars.shrink_to_fit();
    m_garbage = 0;
    m_selected = -1;
    m_ordered = true;
    m_longest = -1;
    m_longestStale = false;
    notify(Change::Reset, -1);
}

void ListModel::entryAdded(ListIndex at) {
    // The coming scan will see this entry too, and m_longest cannot be relied on until then.
    if (m_longestStale) return;
    // Shifted before the comparison, which uses it as an index into the list that has already
    // grown. On equal lengths the known entry stays.
    if (m_longest >= at) ++m_longest;
    if (m_longest < 0 || m_entries[index(at)].length() > m_entries[index(m_longest)].length()) m_longest = at;
}

ListIndex ListModel::longestEntry() const {
    if (m_source) return m_source->longestEntry();
    // A run of removals costs one scan here, however many there were. Among equals the first is
    // taken.
    if (m_longestStale) {
        m_longestStale = false;
        m_longest = -1;
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (m_longest < 0 || m_entries[i].length() > m_entries[index(m_longest)].length())
                m_longest = static_cast<ListIndex>(i);
        }
    }
    return m_longest;
}

std::string_view ListModel::textAt(ListIndex at) const {
    if (at < 0 || at >= count()) return {};
    if (m_source) {
        // The view points into m_sourced, which the next call for a sourced entry fills again: use
        // or copy it before then.
        m_source->text(at, m_sourced);
        return m_sourced;
    }
    return text(m_entries[index(at)]);
}

Encoding ListModel::encodingAt(ListIndex at) const {
    if (at < 0 || at >= count()) return Encoding::Cp437;
    if (m_source) return m_source->encoding(at);
    return m_entries[index(at)].utf8() ? Encoding::Utf8 : Encoding::Cp437;
}

std::vector<std::string> ListModel::items() const {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(count()));
    for (ListIndex i = 0; i < count(); ++i) out.emplace_back(textAt(i));
    return out;
}

void ListModel::setSelection(ListIndex at) {
    // A place outside the list clears the selection.
    const int next = (at < 0 || at >= count()) ? -1 : at;
    // Choosing the same entry again tells the observer nothing.
    if (next == m_selected) return;
    m_selected = next;
    notify(Change::Selection, next);
}

ListIndex ListModel::indexOfPrefix(std::string_view t, ListIndex from) const {
    const std::size_t start = from < 0 ? 0 : index(from);
    if (m_source) {
        // Nothing is assumed about a source's order, so it is scanned.
        for (ListIndex i = static_cast<ListIndex>(start); i < count(); ++i) {
            if (text::startsWithIgnoringCase(textAt(i), t)) return i;
        }
        return -1;
    }
    // Binary search finds the first match in the whole list, which could lie before a later start;
    // hence the test for 0.
    if (start == 0 && m_sorted && m_ordered) {
        // Texts beginning with t stand together from its lower bound on: "ab" among "aa", "abc",
        // "abd" lands on "abc" at 1. If that entry does not match, none does.
        const std::size_t at = lowerBound(t);
        if (at < m_entries.size() && text::startsWithIgnoringCase(text(m_entries[at]), t))
            return static_cast<int>(at);
        return -1;
    }
    for (std::size_t i = start; i < m_entries.size(); ++i) {
        if (text::startsWithIgnoringCase(text(m_entries[i]), t)) return static_cast<int>(i);
    }
    return -1;
}

ListIndex ListModel::indexOfExact(std::string_view t, ListIndex from) const {
    const std::size_t start = from < 0 ? 0 : index(from);
    if (m_source) {
        for (ListIndex i = static_cast<ListIndex>(start); i < count(); ++i) {
            if (text::equalsIgnoringCase(textAt(i), t)) return i;
        }
        return -1;
    }
    if (start == 0 && m_sorted && m_ordered) {
        // The lower bound is the first of any equal entries, so one comparison settles it.
        const std::size_t at = lowerBound(t);
        if (at < m_entries.size() && text::equalsIgnoringCase(text(m_entries[at]), t))
            return static_cast<int>(at);
        return -1;
    }
    for (std::size_t i = start; i < m_entries.size(); ++i) {
        if (text::equalsIgnoringCase(text(m_entries[i]), t)) return static_cast<int>(i);
    }
    return -1;
}

ListIndex ListModel::findPrefix(std::string_view t, ListIndex from) {
    const int at = indexOfPrefix(t, from);
    // Without a match the old selection stays.
    if (at >= 0) setSelection(at);
    return at;
}

void ListModel::addMarks(const ListMarks* marks) {
    // Null and marks already present are ignored. Just the pointer is kept, so the marks must be
    // removed before they are destroyed.
    if (!marks || std::find(m_marks.begin(), m_marks.end(), marks) != m_marks.end()) return;
    m_marks.push_back(marks);
    notify(Change::Marks, -1);
}

void ListModel::removeMarks(const ListMarks* marks) {
    const auto at = std::find(m_marks.begin(), m_marks.end(), marks);
    if (at == m_marks.end()) return;
    m_marks.erase(at);
    notify(Change::Marks, -1);
}

ListMark ListModel::markAt(ListIndex at) const {
    if (at < 0 || at >= count()) return mark::kNone;
    ListMark bits = mark::kNone;
    // Bits from several marks add up; none hides another's.
    for (const ListMarks* m : m_marks) bits = static_cast<ListMark>(bits | m->markAt(at));
    return bits;
}

void ListModel::marksChanged(ListIndex at) {
    // Without marks there is nothing that could look different.
    if (!m_marks.empty()) notify(Change::Marks, at);
}

ListIndex ListModel::findNamed(std::string_view t) {
    // An exact match goes first: with "General chat" before "General", a prefix search alone would
    // select the former for "general".
    const int at = findExact(t);
    return at >= 0 ? at : findPrefix(t);
}

ListIndex ListModel::findExact(std::string_view t, ListIndex from) {
    const int at = indexOfExact(t, from);
    if (at >= 0) setSelection(at);
    return at;
}

}  // namespace platform
