// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "messagebase/Base.h"
#include "platform/Dialog.h"
#include "platform/Ui.h"

namespace search {

// What the dialog's fields say as a query of the base; empty, with `why`, when a field cannot be
// read (a conference that is no number, a date that is no day).
std::optional<messagebase::SearchQuery> baseQuery(const std::string& words, const std::string& from,
                                                  const std::string& to, const std::string& subject,
                                                  const std::string& board, const std::string& conference,
                                                  const std::string& since, const std::string& until,
                                                  std::string& why);

// "FINDBASE", caption "Find in Base": words, "phrases", From, To and Subject, a board, a
// conference and a date range, looked for in the message base; the messages found are listed
// newest first with their board, date, From and Subject and under each the line that matched.
// Open (or a double click) gives the chosen message.
class FindInBaseDialog final : public platform::Dialog {
  public:
    FindInBaseDialog(platform::Ui& ui, messagebase::Base& base);
    // The message chosen with Open, or 0.
    messagebase::MessageId chosen() const { return m_chosen; }
    const messagebase::SearchResult& found() const { return m_found; }

  protected:
    void setUp() override;
    bool canClose() override;

  private:
    void find();
    // The hit an entry of the list shows, or -1.
    int hitAt(int entry) const;

    platform::Ui& m_ui;
    messagebase::Base& m_base;
    std::vector<std::string> m_boards;
    messagebase::SearchResult m_found;
    // For each entry of the list, its hit.
    std::vector<int> m_entries;
    messagebase::MessageId m_chosen = 0;
};

}  // namespace search
