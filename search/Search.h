// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "messagebase/Base.h"
#include "packet/CurrentMessage.h"
#include "packet/HeaderLists.h"
#include "packet/PacketInfo.h"
#include "packet/Place.h"
#include "platform/CommandTable.h"
#include "platform/CuePlayer.h"
#include "platform/Dialog.h"
#include "platform/Services.h"
#include "platform/Ui.h"
#include "search/Finder.h"
#include "search/QueryTexts.h"
#include "settings/Paths.h"

namespace search {

// What the search asks of the window it works for.
class SearchHost {
  public:
    virtual ~SearchHost() = default;
    // Reads and shows the message at the reader's place.
    virtual void loadCurrentMessage() = 0;
    // Whether the message area's text may be replaced: asks the discard question when the
    // user's text would be lost.
    virtual bool mayReplaceText() = 0;
    // Makes a source the current one, scanned into the header lists, without showing a
    // message; false when its file is not there.
    virtual bool openSource(const std::string& name, packet::SourceKind kind, const std::string& file) = 0;
    // Makes the message base the source at this message of it; false when it is not shown.
    virtual bool showBaseMessage(messagebase::MessageId id) = 0;
    // The message shown, as the base holds it; 0 when it holds it not.
    virtual messagebase::MessageId shownBaseId() = 0;
};

// What the search reads and sets, each part owned by the app: the sources and the current
// one with its place, the message shown (whose texts a query may start from), the last query.
struct SearchRun {
    const settings::Paths& paths;
    const packet::PacketInfo& info;
    packet::HeaderLists& lists;
    packet::Place& place;
    const packet::CurrentMessage& current;
    QueryTexts& query;
    // The window's connection to the message base.
    messagebase::Base& base;
};

// The Query and Results buttons.
void bind(platform::CommandTable& commands, const SearchRun& run, const platform::Services& services,
          platform::CuePlayer& cues, SearchHost& host);

// A source the search may look in, with the name the source list gives it.
struct Source {
    std::string name;
    packet::SourceKind kind = packet::SourceKind::Inbox;
    std::string file;
};

// The inbox, the outbox and every folder of the home directory, in that order.
std::vector<Source> everySource(const SearchRun& run, platform::Files& files);
// The current source among them (or as the reader names it when it is none of them).
Source currentSource(const SearchRun& run, platform::Files& files);
// Where a source's file lies: the work directory, or the home directory for a folder.
std::string sourcePath(const SearchRun& run, platform::Files& files, const Source& source);

// What a query found, and the sources its hits lie in (by the number each hit carries).
struct Results {
    Found found;
    std::vector<Source> sources;
};

// The query over the current source, or over every source when the query says so: then the
// message base's messages too, but for those of the inbox, which are found there.
Results find(const SearchRun& run, platform::Files& files, const Query& query);

// The message-list lines that match the From, To and Subject texts (case counts, an empty
// text occurs nowhere): their indices, in list order.
std::vector<int> match(const platform::ListModel& messages, const Query& query);

// "SEARCH", caption "Search Query": it opens with the last query made, every row and choice of
// it, and before the first with the shown message's texts.
class QueryDialog final : public platform::Dialog {
  public:
    QueryDialog(platform::Ui& ui, const packet::CurrentMessage& shown, const packet::HeaderLists& lists,
                const Query& last = {});
    // The query as the user left it, when the dialog ended with OK.
    const Query& query() const { return m_query; }

  protected:
    void setUp() override;
    bool canClose() override;

  private:
    platform::Ui& m_ui;
    const packet::CurrentMessage& m_shown;
    const packet::HeaderLists& m_lists;
    Query m_last;
    Query m_query;
};

// What the results dialog's View and OK do with a message found.
class HitOpener {
  public:
    virtual ~HitOpener() = default;
    // Shows the message of a hit in the main window, when the user's text may go; false
    // when it was not shown.
    virtual bool open(const Source& source, const Hit& hit) = 0;
};

// "RESULTS", caption "Search Results": the messages found, with their count and, under a
// message found by its body, the line that holds the text. View shows the chosen message and
// stays; OK gives the chosen one.
class ResultsDialog final : public platform::Dialog {
  public:
    ResultsDialog(platform::Ui& ui, const SearchRun& run, platform::Files& files, HitOpener& opener);
    ~ResultsDialog() override;
    const Results& results() const { return m_results; }
    // The hit chosen with OK, or -1.
    int chosen() const { return m_chosen; }
    // Shows the message of a hit through the opener.
    bool open(int hit) const;

  protected:
    void setUp() override;
    bool canClose() override;

  private:
    class Lines;
    int selectedHit();

    [[maybe_unused]] platform::Ui& m_ui;
    SearchRun m_run;
    platform::Files& m_files;
    HitOpener& m_opener;
    Results m_results;
    std::unique_ptr<Lines> m_lines;
    int m_chosen = -1;
};

}  // namespace search
