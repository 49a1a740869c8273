// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Encoding.h"

namespace platform {

// The place of an entry in a list, from 0; also what counts entries and positions in lists.
using ListIndex = int;

// Entries that another object keeps and turns into text only when asked, so that a list of a
// million numbers costs the numbers, not their texts.
class ListSource {
  public:
    virtual ~ListSource() = default;
    virtual ListIndex count() const = 0;
    // Writes the text of an entry into `out`.
    virtual void text(ListIndex index, std::string& out) const = 0;
    // Grows with every change of the entries.
    virtual std::uint64_t revision() const = 0;
    // The character set of an entry's text.
    virtual Encoding encoding(ListIndex /*index*/) const { return Encoding::Cp437; }
    // An entry with about the longest text, that a view may size itself by; -1 when the source
    // does not keep one.
    virtual ListIndex longestEntry() const { return -1; }
};

// Marks that a view draws in a narrow margin beside an entry, never as part of its text: a
// bit each, so that one entry may carry several.
using ListMark = std::uint8_t;
namespace mark {
inline constexpr ListMark kNone = 0;
inline constexpr ListMark kUnread = 1u << 0;    // a filled dot: not read yet
inline constexpr ListMark kScreened = 1u << 1;  // a stroke: screened out (twits)
}  // namespace mark

// What marks an entry carries, asked for when the entry is drawn, so that a million entries
// cost no storage in the list. Its owner tells the list when marks change (marksChanged()).
class ListMarks {
  public:
    virtual ~ListMarks() = default;
    virtual ListMark markAt(ListIndex index) const = 0;
};

// The state behind a list box or drop-down list. A sorted list places added entries
// in byte-wise order ignoring ASCII case (after entries that compare equal); inserting
// at an index keeps the given place in either kind.
//
// The texts live one after another in one buffer, each entry a place in it: a long list
// costs no allocation per entry and little more than its bytes. A list far longer than
// anyone reads shows a source instead, whose texts are made when asked for.
class ListModel {
  public:
    enum class Change { Reset, Inserted, Removed, Selection, Marks };
    using Observer = std::function<void(Change, ListIndex index)>;

    explicit ListModel(bool sorted = false) : m_sorted(sorted) {}

    bool sorted() const { return m_sorted; }
    ListIndex count() const {
        return m_source ? m_source->count() : static_cast<ListIndex>(m_entries.size());
    }
    bool empty() const { return count() == 0; }

    // Shows the entries of a source in place of entries of its own (nullptr: its own again,
    // empty). Such a list keeps its own selection, and changing its entries is a mistake that
    // throws; texts taken from it are valid until the next textAt().
    void showSource(const ListSource* source);

    // Returns the index the entry went to. Each entry keeps the character set of its text.
    ListIndex add(std::string_view text, Encoding encoding = Encoding::Cp437);
    // -1 (or an index past the end) appends. Returns the index, -1 when index < -1.
    ListIndex insert(ListIndex index, std::string_view text, Encoding encoding = Encoding::Cp437);
    // Same result as add() for each entry in turn, in one pass; `encodings` empty: all CP437.
    void addMany(const std::vector<std::string>& texts, const std::vector<Encoding>& encodings = {});
    // Every entry of another list, in its order and character set, after the entries here.
    void appendAll(const ListModel& other);
    bool remove(ListIndex index);
    void clear();

    // Empty for an index out of range. Valid until the list next changes.
    std::string_view textAt(ListIndex index) const;
    Encoding encodingAt(ListIndex index) const;
    // A copy of every entry, in order.
    std::vector<std::string> items() const;
    // An entry with the most bytes, that a view may size itself by (for a source, what it
    // tells); -1 when there is none.
    ListIndex longestEntry() const;

    ListIndex selectedIndex() const { return m_selected; }
    std::string selectedText() const { return std::string(textAt(m_selected)); }
    // -1 or an index out of range clears the selection.
    void setSelection(ListIndex index);

    // First entry at or after `from` (-1: from the top) that begins with `text`, ignoring case.
    ListIndex indexOfPrefix(std::string_view text, ListIndex from = -1) const;
    // First entry at or after `from` whose whole text equals `text`, ignoring case.
    ListIndex indexOfExact(std::string_view text, ListIndex from = -1) const;
    // As above, and select the entry found; a failed find leaves the selection alone.
    ListIndex findPrefix(std::string_view text, ListIndex from = -1);
    ListIndex findExact(std::string_view text, ListIndex from = -1);
    // Selects the entry of this whole text, else the first that begins with it. An exact
    // match sorts before its longer neighbours, so "Chat - 1" never lands on "Chat - 10";
    // a text cut short still finds its entry.
    ListIndex findNamed(std::string_view text);

    // Marks beside the entries: the bits of every source added, together. A source is kept by
    // its owner, who removes it before it goes.
    void addMarks(const ListMarks* marks);
    void removeMarks(const ListMarks* marks);
    bool hasMarks() const { return !m_marks.empty(); }
    ListMark markAt(ListIndex index) const;
    // A source's marks changed: of one entry, or of all (-1). Views are told, as of any change.
    void marksChanged(ListIndex index = -1);

    void setObserver(Observer observer) { m_observer = std::move(observer); }
    // Grows with every change; lets a view tell whether it is up to date.
    std::uint64_t revision() const { return m_revision + (m_source ? m_source->revision() : 0); }

  private:
    struct Entry {
        static constexpr std::uint32_t kUtf8 = 1u << 31;  // the top bit of `bits`
        std::uint32_t offset;
        std::uint32_t bits;  // the length, and whether the text is UTF-8
        std::uint32_t length() const { return bits & ~kUtf8; }
        bool utf8() const { return (bits & kUtf8) != 0; }
    };

    static std::size_t index(ListIndex i) { return static_cast<std::size_t>(i); }
    std::string_view text(const Entry& e) const { return {m_chars.data() + e.offset, e.length()}; }
    Entry store(std::string_view text, Encoding encoding);
    std::size_t sortedPlace(std::string_view text) const;
    std::size_t lowerBound(std::string_view text) const;
    bool inOrderAt(std::size_t i) const;
    void notify(Change change, ListIndex index);
    void requireOwnEntries() const;
    // Keeps the longest entry known as an entry comes in at `at`.
    void entryAdded(ListIndex at);

    std::string m_chars;
    std::vector<Entry> m_entries;
    std::size_t m_garbage = 0;  // bytes of removed entries still in m_chars
    bool m_sorted;
    // A sorted list stays in order until something is inserted out of place; while it is,
    // finds from the top can search by halves.
    bool m_ordered = true;
    ListIndex m_selected = -1;
    std::uint64_t m_revision = 0;
    Observer m_observer;
    const ListSource* m_source = nullptr;
    std::vector<const ListMarks*> m_marks;
    mutable std::string m_sourced;  // the last text taken from the source
    // The longest entry, unless a change has made it unknown until it is asked for.
    mutable ListIndex m_longest = -1;
    mutable bool m_longestStale = false;
};

}  // namespace platform
