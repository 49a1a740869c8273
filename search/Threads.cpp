// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/Threads.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "resources/templates/Search.h"

namespace search {

namespace r = resources;

// Deep threads stop moving right, so that every line keeps its text in sight.
constexpr int kDeepest = 12;

// Works out which message answers which, lays each thread out as indented lines and lets the user
// pick one. ThreadLinks finds every parent once, here, and packs the replies into arrays, so later
// questions are plain lookups; thread() climbs to the root and lists downwards from it. baseThread
// makes the same climb and descent by asking the message base instead. Both dialogs fill their
// list in setUp, row for row with m_thread, and canClose turns the selected row back into a
// message, so list and vector must stay in step.
ThreadLinks::ThreadLinks(const packet::MessageIndex& index) {
    const Index n = index.size();
    const auto key = [](std::uint32_t conference, std::uint32_t number) {
        // Both numbers fit one 64-bit key without overlap: conference 2, number 5 gives
        // 8589934597. The widening to 64 bits must come before the shift.
        return std::uint64_t{conference} << 32 | number;
    };
    std::unordered_map<std::uint64_t, Index> byNumber;
    byNumber.reserve(static_cast<std::size_t>(n));
    for (Index i = 0; i < n; ++i) {
        // emplace leaves an existing key alone, which is what makes the first of a repeated number
        // win. Number 0 is kept out, as a reference of 0 means none.
        if (index[i].number != 0) byNumber.emplace(key(index[i].conference, index[i].number), i);
    }
    m_parent.assign(static_cast<std::size_t>(n), -1);
    m_first.assign(static_cast<std::size_t>(n) + 1, 0);
    // By id first, and in any conference, since an id names one message; by number where no
    // id names one.
    const auto answered = [&](Index i) -> Index {
        if (index[i].has(packet::flag::kInReplyTo)) {
            // An id that is not found, or that names the message itself, falls through to the
            // reference number.
            if (const Index byId = index.find(index.inReplyTo(i)); byId >= 0 && byId != i) return byId;
        }
        if (index[i].reference == 0) return -1;
        const auto it = byNumber.find(key(index[i].conference, index[i].reference));
        // No message becomes its own parent. Longer circles can still arise, so the walks below
        // guard against them.
        return it == byNumber.end() || it->second == i ? -1 : it->second;
    };
    for (Index i = 0; i < n; ++i) {
        const Index p = answered(i);
        if (p < 0) continue;
        m_parent[static_cast<std::size_t>(i)] = p;
        // Counted one slot further on, so that the running sum below turns counts into start
        // positions. With 1 and 2 answering 0, and 3 answering 1, the counts 0 2 1 0 0 become 0 2
        // 3 3 3, and m_replies holds 1 2 3.
        ++m_first[static_cast<std::size_t>(p) + 1];
    }
    for (std::size_t i = 1; i < m_first.size(); ++i) m_first[i] += m_first[i - 1];
    m_replies.resize(static_cast<std::size_t>(m_first.back()));
    // The next free slot for each parent. It is a copy because m_first must keep the starts for
    // replies().
    std::vector<Index> filled(m_first.begin(), m_first.end() - 1);
    // In file order, so each message's replies come out in file order too.
    for (Index i = 0; i < n; ++i) {
        const Index p = m_parent[static_cast<std::size_t>(i)];
        if (p >= 0) m_replies[static_cast<std::size_t>(filled[static_cast<std::size_t>(p)]++)] = i;
    }
}

ThreadLinks::Index ThreadLinks::parent(Index ordinal) const {
    if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= m_parent.size()) return -1;
    return m_parent[static_cast<std::size_t>(ordinal)];
}

std::vector<ThreadLinks::Index> ThreadLinks::replies(Index ordinal) const {
    if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= m_parent.size()) return {};
    const auto from = m_replies.begin() + m_first[static_cast<std::size_t>(ordinal)];
    // m_first has one element more than there are messages, so this is in range for the last
    // message too.
    const auto to = m_replies.begin() + m_first[static_cast<std::size_t>(ordinal) + 1];
    return {from, to};
}

ThreadLinks::Index ThreadLinks::root(Index ordinal) const {
    Index top = ordinal;
    std::unordered_set<Index> seen{ordinal};
    // The starting message counts as seen. When 0 answers 1 and 1 answers 0, root(0) stops at 1.
    // An ordinal out of range has no parent and comes back unchanged.
    for (Index at = parent(ordinal); at >= 0 && seen.insert(at).second; at = parent(at)) top = at;
    return top;
}

std::vector<ThreadLinks::Entry> ThreadLinks::thread(Index ordinal) const {
    std::vector<Entry> out;
    if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= m_parent.size()) return out;
    std::vector<bool> listed(m_parent.size(), false);
    // An explicit stack rather than recursion, so a long chain of replies cannot exhaust the call
    // stack.
    std::vector<Entry> stack{{root(ordinal), 0}};
    while (!stack.empty()) {
        const Entry e = stack.back();
        stack.pop_back();
        // Each message has one parent and is pushed once by it; just the root of a circle can come
        // up a second time.
        if (listed[static_cast<std::size_t>(e.ordinal)]) continue;
        listed[static_cast<std::size_t>(e.ordinal)] = true;
        out.push_back(e);
        const std::vector<Index> r = replies(e.ordinal);
        // Pushed last to first, so the first reply is popped first and its whole subtree is listed
        // before the second reply.
        for (auto it = r.rbegin(); it != r.rend(); ++it) stack.push_back({*it, e.depth + 1});
    }
    return out;
}

ThreadDialog::ThreadDialog(const ThreadLinks& links, const packet::HeaderLists& lists,
                           ThreadLinks::Index shown)
    : Dialog("THREAD"), m_links(links), m_lists(lists), m_shown(shown) {
    onDoubleClick(r::kThreadList, [this] { clicked(kOk); });
}

void ThreadDialog::setUp() {
    m_thread = m_links.thread(m_shown);
    platform::ListModel& l = list(r::kThreadList);
    for (const ThreadLinks::Entry& e : m_thread) {
        // Two spaces a level up to the cap: depth 3 gives 6 spaces, depth 15 the same 24 as depth
        // 12.
        l.insert(-1,
                 std::string(static_cast<std::size_t>(2 * std::min(e.depth, kDeepest)), ' ') +
                     std::string(m_lists.messages.textAt(e.ordinal)),
                 m_lists.messages.encodingAt(e.ordinal));
        // The row just added is the last one, so this has to follow the insert.
        if (e.ordinal == m_shown) l.setSelection(l.count() - 1);
    }
}

bool ThreadDialog::canClose() {
    const int selected = list(r::kThreadList).selectedIndex();
    // The row number is the index into m_thread. No selection leaves -1, and the dialog may close
    // all the same.
    m_chosen = selected >= 0 && static_cast<std::size_t>(selected) < m_thread.size()
                   ? m_thread[static_cast<std::size_t>(selected)].ordinal
                   : -1;
    return true;
}

std::vector<BaseThreadEntry> baseThread(messagebase::Base& base, messagebase::MessageId shown) {
    // Bounds both the climb and the list, since each step asks the base again.
    constexpr std::size_t kMost = 2000;
    std::set<messagebase::MessageId> seen{shown};
    messagebase::MessageId root = shown;
    while (seen.size() < kMost) {
        const std::optional<messagebase::MessageId> up = base.answered(root);
        // Stops at a message that answers none, or at one already passed on the way up.
        if (!up || !seen.insert(*up).second) break;
        root = *up;
    }
    const std::optional<messagebase::Stored> own = base.message(shown);
    const std::string board = own ? own->board : std::string();
    std::vector<BaseThreadEntry> out;
    std::set<messagebase::MessageId> listed;
    std::vector<std::pair<messagebase::MessageId, int>> todo{{root, 0}};
    while (!todo.empty() && out.size() < kMost) {
        // A copy, not a reference: pop_back destroys the element.
        const auto [id, depth] = todo.back();
        todo.pop_back();
        if (!listed.insert(id).second) continue;
        const std::optional<messagebase::Stored> m = base.message(id);
        // A message the base does not give is left out together with the replies under it, as
        // these are asked for further down.
        if (!m) continue;
        // A Message-ID may name a message of another board: only then is the board said.
        out.push_back({id, depth,
                       (m->board == board ? std::string() : m->board + ": ") + m->head.date + "  " +
                           m->head.from + " > " + m->head.to + " : " + m->head.subject});
        const std::vector<messagebase::MessageId> replies = base.replies(id);
        for (auto it = replies.rbegin(); it != replies.rend(); ++it) todo.push_back({*it, depth + 1});
    }
    return out;
}

BaseThreadDialog::BaseThreadDialog(std::vector<BaseThreadEntry> thread, messagebase::MessageId shown)
    : Dialog("THREAD"), m_thread(std::move(thread)), m_shown(shown) {
    onDoubleClick(r::kThreadList, [this] { clicked(kOk); });
}

void BaseThreadDialog::setUp() {
    platform::ListModel& l = list(r::kThreadList);
    for (const BaseThreadEntry& e : m_thread) {
        // The line was composed by baseThread and is UTF-8 whatever the board, so no encoding is
        // looked up for it.
        l.insert(-1, std::string(static_cast<std::size_t>(2 * std::min(e.depth, kDeepest)), ' ') + e.line,
                 platform::Encoding::Utf8);
        if (e.id == m_shown) l.setSelection(l.count() - 1);
    }
}

bool BaseThreadDialog::canClose() {
    const int selected = list(r::kThreadList).selectedIndex();
    // As in ThreadDialog, but 0 stands for no choice, since these are message ids and not
    // ordinals.
    m_chosen = selected >= 0 && static_cast<std::size_t>(selected) < m_thread.size()
                   ? m_thread[static_cast<std::size_t>(selected)].id
                   : 0;
    return true;
}

}  // namespace search
