// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "messagebase/Base.h"
#include "packet/HeaderLists.h"
#include "packet/MessageIndex.h"
#include "platform/Dialog.h"

namespace search {

// Which message answers which. A message whose HEADERS.DAT section gives In-Reply-To answers
// the message of the file whose Message-ID it names, in whatever conference. Otherwise (no
// such message, or none named) it answers the message of its own conference whose number is
// its reference number (the first of that number in file order, should a number come twice):
// message numbers repeat across conferences, so a reference never reaches into another one.
class ThreadLinks {
  public:
    using Index = packet::MessageIndex::Index;

    explicit ThreadLinks(const packet::MessageIndex& index);

    // The message this one answers, or -1.
    Index parent(Index ordinal) const;
    // The messages that answer this one, in file order.
    std::vector<Index> replies(Index ordinal) const;
    // The message at the top of this one's thread: up through what each answers, as far as
    // it goes (a circle of references ends where it would come round again).
    Index root(Index ordinal) const;

    struct Entry {
        Index ordinal;
        int depth;  // 0 for the root
    };
    // The thread of a message: its root and every reply under it, each under the message it
    // answers, replies in file order.
    std::vector<Entry> thread(Index ordinal) const;

  private:
    std::vector<Index> m_parent;
    // The replies of message i are m_replies[m_first[i]] up to m_replies[m_first[i + 1]].
    std::vector<Index> m_first;
    std::vector<Index> m_replies;
};

// "THREAD", caption "Thread": the thread of the shown message, the shown one selected; OK
// gives the one chosen.
class ThreadDialog final : public platform::Dialog {
  public:
    ThreadDialog(const ThreadLinks& links, const packet::HeaderLists& lists, ThreadLinks::Index shown);
    // The ordinal chosen with OK, or -1.
    ThreadLinks::Index chosen() const { return m_chosen; }

  protected:
    void setUp() override;
    bool canClose() override;

  private:
    const ThreadLinks& m_links;
    const packet::HeaderLists& m_lists;
    ThreadLinks::Index m_shown;
    std::vector<ThreadLinks::Entry> m_thread;
    ThreadLinks::Index m_chosen = -1;
};

// A thread through the message base, across packets: the top of the shown message's thread
// (up through what each answers) and every reply under it, oldest first, each under what it
// answers. A circle of answers ends where it would come round again.
struct BaseThreadEntry {
    messagebase::MessageId id = 0;
    int depth = 0;
    std::string line;  // UTF-8: date, From > To : Subject (the board first when not the shown one's)
};
std::vector<BaseThreadEntry> baseThread(messagebase::Base& base, messagebase::MessageId shown);

// The same dialog for a thread of the base: OK gives the message chosen, or 0.
class BaseThreadDialog final : public platform::Dialog {
  public:
    BaseThreadDialog(std::vector<BaseThreadEntry> thread, messagebase::MessageId shown);
    messagebase::MessageId chosen() const { return m_chosen; }

  protected:
    void setUp() override;
    bool canClose() override;

  private:
    std::vector<BaseThreadEntry> m_thread;
    messagebase::MessageId m_shown;
    messagebase::MessageId m_chosen = 0;
};

}  // namespace search
