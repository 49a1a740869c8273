#include "search/Search.h"

#include "platform/Text.h"
#include "resources/Cues.h"
#include "resources/Ids.h"
#include "resources/templates/Search.h"

namespace search {

namespace r = resources;
using packet::CurrentMessage;

std::vector<int> match(const platform::ListModel& messages, const Query& q) {
    std::vector<int> found;
    const auto& lines = messages.items();
    const auto holds = [](const std::string& line, const std::string& text) {
        return !text.empty() && line.find(text) != std::string::npos;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (holds(lines[i], q.to) || holds(lines[i], q.from) || holds(lines[i], q.subject)) {
            found.push_back(static_cast<int>(i));
        }
    }
    return found;
}

QueryDialog::QueryDialog(platform::Ui& ui, const packet::ReaderState& state, const packet::HeaderLists& lists)
    : Dialog("SEARCH"), m_ui(ui), m_state(state), m_lists(lists) {
    onCommand(r::kSearchHelp, [this] {
        m_ui.messageBox(
            "SEARCH QUERY lets you search the present\r\ndatabase for any combination of message "
            "fields.\r\nYou will be "
            "shown a list of search results,\r\nwhich you can view one or all. The list is recallable\r\nat "
            "any "
            "time without searching again.",
            "Quorvale", platform::Buttons::Ok);
    });
}

void QueryDialog::setUp() {
    control(r::kSearchAnd).setChecked(0);
    control(r::kSearchOr).setChecked(1);
    control(r::kSearchAll).setChecked(1);
    m_lists.fillNameLists();
    for (int id : {r::kSearchFrom, r::kSearchTo}) {
        for (const std::string& n : m_lists.names.items()) list(id).insert(-1, n);
    }
    for (const std::string& s : m_lists.subjects.items()) list(r::kSearchSubject).insert(-1, s);
    const auto& f = m_state.current.fields;
    control(r::kSearchFrom).setText(platform::text::trimTrailingBlanks(f[CurrentMessage::kFrom]));
    control(r::kSearchTo).setText(platform::text::trimTrailingBlanks(f[CurrentMessage::kTo]));
    control(r::kSearchSubject).setText(platform::text::trimTrailingBlanks(f[CurrentMessage::kSubject]));
    control(r::kSearchBody).setText("Not yet functional");
}

bool QueryDialog::canClose() {
    m_query.to = control(r::kSearchTo).text().substr(0, Query::kMax);
    m_query.from = control(r::kSearchFrom).text().substr(0, Query::kMax);
    m_query.subject = control(r::kSearchSubject).text().substr(0, Query::kMax);
    return true;
}

ResultsDialog::ResultsDialog(platform::Ui& ui, const packet::HeaderLists& lists, const Query& query)
    : Dialog("RESULTS"), m_ui(ui), m_lists(lists), m_queryTexts(query) {
    onCommand(r::kResultsView,
              [this] { m_ui.messageBox("\r\n\r\n\r\n", "Quorvale", platform::Buttons::Ok); });
    onDoubleClick(r::kResultsList, [this] { clicked(kOk); });
}

void ResultsDialog::setUp() {
    m_found = match(m_lists.messages, m_queryTexts);
    platform::ListModel& results = list(r::kResultsList);
    for (int i : m_found) results.insert(-1, m_lists.messages.textAt(i));
    if (!m_found.empty()) results.setSelection(0);
}

bool ResultsDialog::canClose() {
    const int selected = list(r::kResultsList).selectedIndex();
    // The entry chosen, by its place: two lines alike in their first 24 characters are
    // still two messages.
    m_chosen = selected >= 0 && static_cast<std::size_t>(selected) < m_found.size()
                   ? m_found[static_cast<std::size_t>(selected)]
                   : -1;
    return true;
}

namespace {

void showResults(packet::RunState& run, const platform::Services& services, platform::CuePlayer& cues,
                 SearchHost& host) {
    cues.play(resources::cue::kResults);
    ResultsDialog dialog(services.ui, run.lists, run.query);
    if (services.ui.execute(dialog) != platform::Dialog::kOk || dialog.chosen() < 0) return;
    run.reader.switchView(false, dialog.chosen());
    host.loadCurrentMessage();
}

void runQuery(packet::RunState& run, const platform::Services& services, platform::CuePlayer& cues,
              SearchHost& host) {
    cues.play(resources::cue::kQuery);
    QueryDialog dialog(services.ui, run.reader, run.lists);
    if (services.ui.execute(dialog) != platform::Dialog::kOk) return;
    run.query = dialog.query();
    showResults(run, services, cues, host);
}

}  // namespace

void bind(platform::CommandTable& commands, packet::RunState& run, const platform::Services& services,
          platform::CuePlayer& cues, SearchHost& host) {
    commands.on(resources::ctl::kQuery,
                [&run, services, &cues, &host] { runQuery(run, services, cues, host); });
    commands.on(resources::ctl::kResults,
                [&run, services, &cues, &host] { showResults(run, services, cues, host); });
}

}  // namespace search
