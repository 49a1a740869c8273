// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ListModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using platform::ListModel;

namespace {
// Exercises ListModel, a list of texts with one selection that either sorts what is added or keeps
// it in the order given. As a result, -1 means no selection, no match or an insert refused. The
// list tells of changes in two ways, a call to its observer and a revision number that views can
// compare. Entries may also come from a ListSource and marks from ListMarks objects; the list
// reads these live, so they must outlive their use by it.
std::vector<std::string> all(const ListModel& l) {
    return l.items();
}
}  // namespace

TEST(ListModel, SortedAddIgnoresAsciiCaseAndPutsEqualEntriesAfter) {
    ListModel l(true);
    l.add("bob");
    l.add("Alice");
    l.add("BOB");
    l.add("carol");
    l.add("\x82tienne");  // bytes above 127 sort after every letter
    // Equal to "Alice" once case is ignored, so it goes after it, as BOB goes after bob: among
    // equals the order of adding counts.
    l.add("alice");
    EXPECT_EQ(all(l), (std::vector<std::string>{"Alice", "alice", "bob", "BOB", "carol", "\x82tienne"}));
}

TEST(ListModel, InsertKeepsTheGivenPlaceAndMinusOneAppends) {
    ListModel l(true);
    l.add("b");
    l.insert(-1, "a");
    l.insert(0, "z");
    EXPECT_EQ(all(l), (std::vector<std::string>{"z", "b", "a"}));
    // An index past the end is brought back to the end, here 3, while one below -1 is refused and
    // leaves the count at 4.
    EXPECT_EQ(l.insert(99, "tail"), 3);
    EXPECT_EQ(l.insert(-2, "never"), -1);
    EXPECT_EQ(l.count(), 4);
}

TEST(ListModel, SelectionFollowsItsEntryThroughInsertsAndDeletes) {
    ListModel l;
    for (const char* t : {"a", "b", "c"}) l.add(t);
    l.setSelection(1);
    l.insert(0, "first");
    EXPECT_EQ(l.selectedIndex(), 2);
    EXPECT_EQ(l.selectedText(), "b");
    l.remove(0);
    EXPECT_EQ(l.selectedText(), "b");
    // Removes the selected entry itself: the selection is dropped, not passed to a neighbour. An
    // index out of range, 7 with two entries left, also selects nothing.
    l.remove(1);
    EXPECT_EQ(l.selectedIndex(), -1);
    EXPECT_EQ(l.selectedText(), "");
    l.setSelection(7);
    EXPECT_EQ(l.selectedIndex(), -1);
    l.setSelection(0);
    l.clear();
    EXPECT_EQ(l.selectedIndex(), -1);
    EXPECT_EQ(l.count(), 0);
    EXPECT_EQ(l.textAt(0), "");
}

TEST(ListModel, PrefixFindSelectsFirstEntryAtOrAfterIndexIgnoringCase) {
    ListModel l;
    for (const char* t : {"Chat - 1", "General - 0", "chat - 10", "Sysop"}) l.add(t);
    EXPECT_EQ(l.findPrefix("CHAT"), 0);
    EXPECT_EQ(l.selectedIndex(), 0);
    // The start index is included: from 1 the search passes over "Chat - 1" at 0, and from 2 it
    // finds the entry at 2 itself.
    EXPECT_EQ(l.findPrefix("chat", 1), 2);
    EXPECT_EQ(l.findPrefix("chat", 2), 2);
    EXPECT_EQ(l.findPrefix("nothing"), -1);
    EXPECT_EQ(l.selectedIndex(), 2) << "a failed find leaves the selection alone";
}

TEST(ListModel, ExactFindComparesWholeTexts) {
    ListModel l;
    for (const char* t : {"10", "1", "BOBBY", "bob"}) l.add(t);
    EXPECT_EQ(l.findExact("1"), 1);
    EXPECT_EQ(l.findExact("BOB"), 3);
    EXPECT_EQ(l.indexOfExact("bo"), -1);
    EXPECT_EQ(l.indexOfPrefix("1"), 0);
}

// Finds on a sorted list search by halves; they must agree with a plain walk, also after
// an insert out of place has spoilt the order.
TEST(ListModel, SortedFindsAgreeWithAPlainWalk) {
    std::mt19937 rng(7);
    const char letters[] = "aAbBcC";
    // One to four letters out of three in two cases give many equal entries, so a search by halves
    // has to step back to the first of its run. The modulus of 6 keeps the terminating zero of
    // letters out.
    auto word = [&] {
        std::string w;
        const int n = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < n; ++i) w.push_back(letters[rng() % 6]);
        return w;
    };
    for (int round = 0; round < 2; ++round) {
        ListModel sorted(true);
        ListModel plain(false);
        for (int i = 0; i < 300; ++i) {
            const std::string w = word();
            sorted.add(w);
        }
        if (round == 1) sorted.insert(3, "zzz");
        // Appended one by one in the sorted list's own order, so that an index means the same
        // entry in both lists.
        for (const std::string& s : sorted.items()) plain.insert(-1, s);
        for (int i = 0; i < 200; ++i) {
            const std::string probe = word();
            EXPECT_EQ(sorted.indexOfPrefix(probe), plain.indexOfPrefix(probe)) << probe;
            EXPECT_EQ(sorted.indexOfExact(probe), plain.indexOfExact(probe)) << probe;
        }
    }
}

TEST(ListModel, AddManyGivesWhatAddingOneByOneGives) {
    std::mt19937 rng(11);
    const char letters[] = "xXyYzZ";
    std::vector<std::string> words;
    for (int i = 0; i < 500; ++i) {
        std::string w;
        // The bound is drawn anew on each pass: k = 0 always gets through, k = 1 needs a 1 or 2, k
        // = 2 needs a 2. A word so has one to three letters and is never empty.
        for (int k = 0; k < 1 + static_cast<int>(rng() % 3); ++k) w.push_back(letters[rng() % 6]);
        words.push_back(w);
    }
    ListModel one(true);
    ListModel many(true);
    for (int i = 0; i < 50; ++i) {
        one.add(words[static_cast<std::size_t>(i)]);
        many.add(words[static_cast<std::size_t>(i)]);
    }
    many.setSelection(10);
    one.setSelection(10);
    const std::string selected = one.selectedText();
    for (std::size_t i = 50; i < words.size(); ++i) one.add(words[i]);
    many.addMany(std::vector<std::string>(words.begin() + 50, words.end()));
    EXPECT_EQ(one.items(), many.items());
    // Many entries have the same text, so the text alone wouldn't show a selection that slid to a
    // neighbour; the index does.
    EXPECT_EQ(many.selectedIndex(), one.selectedIndex());
    EXPECT_EQ(many.selectedText(), selected);
}

TEST(ListModel, ObserverHearsEveryChange) {
    ListModel l;
    std::vector<ListModel::Change> heard;
    l.setObserver([&](ListModel::Change c, int) { heard.push_back(c); });
    l.add("a");
    l.setSelection(0);
    l.remove(0);
    l.clear();
    // Removing the selected entry is heard as one Removed, with no Selection after it, and
    // clearing a list already empty still gives Reset. The revision goes up by one for each.
    EXPECT_EQ(heard,
              (std::vector<ListModel::Change>{ListModel::Change::Inserted, ListModel::Change::Selection,
                                              ListModel::Change::Removed, ListModel::Change::Reset}));
    EXPECT_EQ(l.revision(), 4u);
}

TEST(ListModel, AddingAnEntrysOwnTextAndManyRemovalsKeepEveryTextIntact) {
    ListModel l(true);
    for (int i = 0; i < 2000; ++i) l.add("entry number " + std::to_string(i) + std::string(40, 'x'));
    // Its own text, while the buffer it lies in grows.
    for (int i = 0; i < 50; ++i) l.add(l.textAt(i));
    EXPECT_EQ(l.count(), 2050);
    EXPECT_EQ(l.textAt(0), l.textAt(1)) << "the copy sorts next to its original";
    // Removing most entries writes the rest afresh; what is left reads as it was.
    std::vector<std::string> kept;
    // Goes from the back, so that a removal doesn't shift the entries still to be visited. Of 2050
    // entries the 205 with an index divisible by 10 stay.
    for (int i = l.count() - 1; i >= 0; --i) {
        if (i % 10 != 0) {
            l.remove(i);
        }
    }
    for (int i = 0; i < l.count(); ++i) kept.emplace_back(l.textAt(i));
    l.add("zzz last");
    EXPECT_EQ(l.textAt(l.count() - 1), "zzz last");
    for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(l.textAt(static_cast<int>(i)), kept[i]);
    // Each pass of the copying loop copied the copy before it, so indexes 0 to 50 held one text
    // and kept[0] to kept[5] are equal. kept[7], once index 70, is unique, so the find must give
    // 7.
    EXPECT_EQ(l.indexOfExact(kept[7]), 7);
}

TEST(ListModel, AListShownFromASourceReadsItsEntriesThereAndCannotBeChanged) {
    struct Squares final : platform::ListSource {
        int n = 3;
        std::uint64_t changes = 0;
        platform::ListIndex count() const override { return n; }
        void text(platform::ListIndex i, std::string& out) const override { out = std::to_string(i * i); }
        std::uint64_t revision() const override { return changes; }
    } squares;
    ListModel l(true);
    l.add("own entry");
    l.showSource(&squares);
    EXPECT_EQ(all(l), (std::vector<std::string>{"0", "1", "4"})) << "the own entries are gone";
    EXPECT_EQ(l.indexOfExact("4"), 2);
    EXPECT_EQ(l.findPrefix("1"), 1);
    EXPECT_EQ(l.selectedText(), "1") << "the selection is the list's own";
    const std::uint64_t seen = l.revision();
    // The source changes without a call to the list; its own revision number is what makes the
    // list's revision differ.
    squares.n = 4;
    ++squares.changes;
    EXPECT_NE(l.revision(), seen) << "a view can tell that the source changed";
    EXPECT_EQ(l.textAt(3), "9");
    EXPECT_THROW(l.add("x"), std::logic_error);
    EXPECT_THROW(l.insert(-1, "x"), std::logic_error);
    EXPECT_THROW(l.remove(0), std::logic_error);
    EXPECT_THROW(l.clear(), std::logic_error);
    l.showSource(nullptr);
    EXPECT_TRUE(l.empty());
    l.add("own again");
    EXPECT_EQ(l.count(), 1);
}

TEST(ListModel, MarksOfEverySourceStandBesideTheTextsAndChangesAreHeard) {
    struct Bits final : platform::ListMarks {
        explicit Bits(platform::ListMark b) : bit(b) {}
        platform::ListMark bit;
        std::vector<int> on;
        platform::ListMark markAt(platform::ListIndex i) const override {
            return std::find(on.begin(), on.end(), i) != on.end() ? bit : platform::mark::kNone;
        }
    } unread(platform::mark::kUnread), screened(platform::mark::kScreened);
    ListModel l;
    for (const char* t : {"a", "b", "c"}) l.add(t);
    EXPECT_FALSE(l.hasMarks());
    unread.on = {0, 2};
    screened.on = {2};
    l.addMarks(&unread);
    l.addMarks(&screened);
    l.addMarks(&unread);  // once is enough
    EXPECT_TRUE(l.hasMarks());
    EXPECT_EQ(l.markAt(0), platform::mark::kUnread);
    EXPECT_EQ(l.markAt(1), platform::mark::kNone);
    EXPECT_EQ(l.markAt(2), platform::mark::kUnread | platform::mark::kScreened);
    EXPECT_EQ(l.markAt(3), platform::mark::kNone) << "past the end: no source is asked";
    EXPECT_EQ(l.markAt(-1), platform::mark::kNone);
    EXPECT_EQ(all(l), (std::vector<std::string>{"a", "b", "c"})) << "marks are never text";
    EXPECT_EQ(l.indexOfExact("c"), 2);

    std::vector<std::pair<ListModel::Change, int>> heard;
    l.setObserver([&](ListModel::Change c, int i) { heard.emplace_back(c, i); });
    const std::uint64_t seen = l.revision();
    unread.on = {2};
    // The list can't see that unread.on changed; this call raises the revision and passes the
    // index on to the observer.
    l.marksChanged(0);
    EXPECT_EQ(l.markAt(0), platform::mark::kNone);
    EXPECT_NE(l.revision(), seen) << "a view can tell that it must draw again";
    l.removeMarks(&screened);
    EXPECT_EQ(l.markAt(2), platform::mark::kUnread);
    l.removeMarks(&unread);
    l.marksChanged();  // no source left: nothing to tell
    // Index 0 comes from marksChanged(0) and the two -1 from the removals, which concern the whole
    // list. The call after the last removal adds nothing.
    EXPECT_EQ(heard, (std::vector<std::pair<ListModel::Change, int>>{{ListModel::Change::Marks, 0},
                                                                     {ListModel::Change::Marks, -1},
                                                                     {ListModel::Change::Marks, -1}}));
}

// The longest entry stays known as entries come and go, and a source tells its own.
TEST(ListModel, KeepsItsLongestEntry) {
    platform::ListModel list(true);
    EXPECT_EQ(list.longestEntry(), -1);
    list.add("bb");
    list.add("dddd");
    EXPECT_EQ(list.textAt(list.longestEntry()), "dddd");
    list.add("a");  // sorts before it
    EXPECT_EQ(list.textAt(list.longestEntry()), "dddd");
    list.insert(0, "cccccc");
    EXPECT_EQ(list.textAt(list.longestEntry()), "cccccc");
    list.remove(1);  // "a", before the longest
    EXPECT_EQ(list.textAt(list.longestEntry()), "cccccc");
    list.remove(0);  // the longest itself
    EXPECT_EQ(list.textAt(list.longestEntry()), "dddd");
    list.addMany({"eeeee", "f"});
    EXPECT_EQ(list.textAt(list.longestEntry()), "eeeee");
    list.clear();
    EXPECT_EQ(list.longestEntry(), -1);
    struct Lines final : platform::ListSource {
        platform::ListIndex count() const override { return 3; }
        void text(platform::ListIndex i, std::string& out) const override {
            out = std::string(static_cast<std::size_t>(i) + 1, 'x');
        }
        std::uint64_t revision() const override { return 1; }
        // The list takes the source's word for this; 2 is right because the texts are 1, 2 and 3
        // characters long.
        platform::ListIndex longestEntry() const override { return 2; }
    } lines;
    list.showSource(&lines);
    EXPECT_EQ(list.longestEntry(), 2);
    // lines is declared after list and destroyed before it, so it is detached while it still
    // exists.
    list.showSource(nullptr);
}
