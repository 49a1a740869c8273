// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/FindInBase.h"

#include <cstdio>

#include "resources/templates/Search.h"

namespace search {

namespace r = resources;
using platform::Buttons;

namespace {

// An empty string counts as blank as well, since the search then finds nothing; so a field left
// with stray spaces is treated like one never filled in.
bool blank(const std::string& s) {
    return s.find_first_not_of(" \t") == std::string::npos;
}

// "YYYY-MM-DD", a day of the calendar.
bool parseDay(const std::string& text, messagebase::Day& day) {
    int y = 0, m = 0, d = 0;
    char rest = 0;
    // The last %c picks up anything but white space after the day, so "2026-03-01x" converts four
    // values and is refused. The widths stop long numbers: in "2026-123-01" the month takes 12 and
    // the 3 stands where a dash must be.
    if (std::sscanf(text.c_str(), " %4d-%2d-%2d %c", &y, &m, &d, &rest) != 3) return false;
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month has to be checked before the day, because kDays[m - 1] is read only when m is
    // known to be from 1 to 12.
    if (y < 1900 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1]) return false;
    day = {y, m, d};
    return true;
}

}  // namespace

// The fields are checked in the order conference, Since, Until, then the texts, and the first that
// fails sets `why` and ends the work; on success `why` is left as it was. The texts go into the
// query as typed, untrimmed.
std::optional<messagebase::SearchQuery> baseQuery(const std::string& words, const std::string& from,
                                                  const std::string& to, const std::string& subject,
                                                  const std::string& board, const std::string& conference,
                                                  const std::string& since, const std::string& until,
                                                  std::string& why) {
    messagebase::SearchQuery q;
    q.text = words;
    q.from = from;
    q.to = to;
    q.subject = subject;
    q.board = board;
    if (!blank(conference)) {
        int n = 0;
        char rest = 0;
        // As with the days, the %c makes trailing text an error: "12a" converts two values, not
        // one.
        if (std::sscanf(conference.c_str(), " %d %c", &n, &rest) != 1 || n < 0 || n > 65535) {
            why = "The conference is a number from 0 to 65535.";
            return std::nullopt;
        }
        q.conference = n;
    }
    // Both days take the same path; `into` points into q, so a day is stored in its own member and
    // a blank field leaves that member untouched.
    for (auto [text, into, name] : {std::tuple{&since, &q.since, "Since"}, {&until, &q.until, "Until"}}) {
        if (blank(*text)) continue;
        messagebase::Day day;
        if (!parseDay(*text, day)) {
            why = std::string(name) + " is a day written as YYYY-MM-DD, such as 2026-03-01.";
            return std::nullopt;
        }
        *into = day;
    }
    // A board, a conference or a day only narrows a search, so none of them is enough alone.
    if (blank(words) && blank(from) && blank(to) && blank(subject)) {
        why = "Give words to look for, or a From, To or Subject.";
        return std::nullopt;
    }
    return q;
}

// The dialog keeps references to the ui and the base, so both have to outlive it.
FindInBaseDialog::FindInBaseDialog(platform::Ui& ui, messagebase::Base& base)
    : Dialog("FINDBASE"), m_ui(ui), m_base(base) {
    onCommand(r::kFindGo, [this] { find(); });
    // A double click is passed on as a click on kOk, so that it takes the same way as the button.
    onDoubleClick(r::kFindHits, [this] { clicked(kOk); });
    onCommand(r::kFindHelp, [this] {
        m_ui.messageBox(
            "FIND IN BASE looks through every packet kept in the message base.\r\n"
            "Words: each must stand in the message or its subject; \"a phrase\" in that order;\r\n"
            "word* for every word it begins; OR, NOT and NEAR(a b) as well.\r\n"
            "From, To and Subject: their words in that field. Board, Conf. and the days\r\n"
            "narrow it down. The newest messages come first; Open shows the one chosen.",
            "Quorvale", Buttons::Ok);
    });
}

// m_boards runs parallel to the list: its entry 0 is empty and stands for "(every board)", and
// list row 2 is m_boards[2], the second board of the base. Both have to be filled in the same
// order, as find() looks the name up by row.
void FindInBaseDialog::setUp() {
    platform::ListModel& boards = list(r::kFindBoard);
    boards.insert(-1, "(every board)");
    m_boards.push_back({});
    for (const messagebase::BoardEntry& b : m_base.boards()) {
        boards.insert(-1, b.name);
        m_boards.push_back(b.name);
    }
    boards.setSelection(0);
    control(r::kFindStatus).setText(std::to_string(m_base.messageCount()) + " messages in the base.");
}

void FindInBaseDialog::find() {
    const platform::ListModel& boards = list(r::kFindBoard);
    const int board = boards.selectedIndex();
    std::string why;
    // Row 0 and no selection (-1) both give an empty board name, which also keeps -1 from being
    // used as an index.
    const auto q = baseQuery(control(r::kFindWords).text(), control(r::kFindFrom).text(),
                             control(r::kFindTo).text(), control(r::kFindSubject).text(),
                             board > 0 ? m_boards[static_cast<std::size_t>(board)] : std::string(),
                             control(r::kFindConference).text(), control(r::kFindSince).text(),
                             control(r::kFindUntil).text(), why);
    platform::ListModel& hits = list(r::kFindHits);
    // The list, m_entries and m_found are emptied together, before the query is judged, so that
    // after a refused query no row points at a hit of the search before.
    hits.clear();
    m_entries.clear();
    m_found = {};
    if (!q) {
        control(r::kFindStatus).setText(why);
        return;
    }
    m_found = m_base.search(*q);
    if (!m_found.error.empty()) {
        control(r::kFindStatus).setText("Nothing found: the query cannot be read.");
        m_ui.messageBox("The words cannot be looked for as they stand:\r\n" + m_found.error +
                            "\r\nA phrase goes in double quotes; Help tells the rest.",
                        "Quorvale", Buttons::Ok);
        return;
    }
    for (std::size_t i = 0; i < m_found.hits.size(); ++i) {
        const messagebase::Hit& h = m_found.hits[i];
        hits.insert(-1, h.board + "  " + h.date + "  " + h.from + " : " + h.subject,
                    platform::Encoding::Utf8);
        // One number goes in for each row inserted. With three hits of which the second has no
        // line, m_entries becomes 0, 0, 1, 2, 2.
        m_entries.push_back(static_cast<int>(i));
        if (!h.line.empty()) {
            hits.insert(-1, "      " + h.line, platform::Encoding::Utf8);
            m_entries.push_back(static_cast<int>(i));
        }
    }
    const std::size_t n = m_found.hits.size();
    control(r::kFindStatus)
        .setText(std::to_string(n) + (n == 1 ? " message found" : " messages found") +
                 (m_found.more ? ", the newest of more." : "."));
    if (n > 0) hits.setSelection(0);
}

// The line under a message leads to the same hit as the message's own row, so either can be
// chosen; -1 also covers no selection.
int FindInBaseDialog::hitAt(int entry) const {
    if (entry < 0 || static_cast<std::size_t>(entry) >= m_entries.size()) return -1;
    return m_entries[static_cast<std::size_t>(entry)];
}

// Closing is never refused. The choice is read from the list at this moment and set to 0 when no
// row is selected.
bool FindInBaseDialog::canClose() {
    const int hit = hitAt(list(r::kFindHits).selectedIndex());
    m_chosen = hit >= 0 ? m_found.hits[static_cast<std::size_t>(hit)].id : 0;
    return true;
}

}  // namespace search
