#pragma once

#include <string>
#include <vector>

#include "packet/RunState.h"
#include "platform/CommandTable.h"
#include "platform/CuePlayer.h"
#include "platform/Dialog.h"
#include "platform/Services.h"
#include "platform/Ui.h"

namespace search {

// The three query texts, kept in the run's state (at most 24 characters each).
using Query = packet::QueryTexts;

// What the search asks of the window it works for.
class SearchHost {
  public:
    virtual ~SearchHost() = default;
    // Reads and shows the message at the reader's place.
    virtual void loadCurrentMessage() = 0;
};

// The Query and Results buttons.
void bind(platform::CommandTable& commands, packet::RunState& run, const platform::Services& services,
          platform::CuePlayer& cues, SearchHost& host);

// The message-list lines that hold the To, the From or the Subject text (case counts, an
// empty text occurs nowhere): their indices, in list order.
std::vector<int> match(const platform::ListModel& messages, const Query& query);

// "SEARCH", caption "Search Query".
class QueryDialog final : public platform::Dialog {
  public:
    QueryDialog(platform::Ui& ui, const packet::ReaderState& state, const packet::HeaderLists& lists);
    // The texts as the user left them, when the dialog ended with OK.
    const Query& query() const { return m_query; }

  protected:
    void setUp() override;
    bool canClose() override;

  private:
    platform::Ui& m_ui;
    const packet::ReaderState& m_state;
    const packet::HeaderLists& m_lists;
    Query m_query;
};

// "RESULTS", caption "Search Results": the matching lines; OK gives the one chosen.
class ResultsDialog final : public platform::Dialog {
  public:
    ResultsDialog(platform::Ui& ui, const packet::HeaderLists& lists, const Query& query);
    // The message-list index of the line chosen with OK, or -1.
    int chosen() const { return m_chosen; }

  protected:
    void setUp() override;
    bool canClose() override;

  private:
    platform::Ui& m_ui;
    const packet::HeaderLists& m_lists;
    const Query& m_queryTexts;
    std::vector<int> m_found;
    int m_chosen = -1;
};

}  // namespace search
