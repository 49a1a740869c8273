// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/Search.h"

#include <tuple>

#include <array>
#include <memory>
#include <set>
#include "folders/FolderFiles.h"

#include "packet/HeaderRecord.h"
#include "packet/Scanner.h"
#include "packet/SourceList.h"
#include "platform/Cp437.h"
#include "platform/Text.h"
#include "resources/Cues.h"
#include "resources/Ids.h"
#include "resources/templates/Search.h"
#include "search/FindInBase.h"
#include "search/Threads.h"

namespace search {

namespace r = resources;
using packet::CurrentMessage;
using packet::SourceKind;
using platform::Buttons;

// Tests list lines alone, so the body text is cleared from a copy of the query and no body hit is
// reported to matches(). Left in, an And query with a body text would wait for a body match that
// can't come here. Each line is matched in its own character set, and the indices come back in
// ascending order.
std::vector<int> match(const platform::ListModel& messages, const Query& q) {
    Query header = q;
    header.body.clear();
    const Rows rows(header);
    std::vector<int> found;
    for (int i = 0; i < messages.count(); ++i) {
        if (rows.matches(rows.headerHits(messages.textAt(i), messages.encodingAt(i)), false))
            found.push_back(i);
    }
    return found;
}

// The inbox is listed first whether or not its file exists, then the outbox if the packet names
// one, then the folders in the order folderTitles gives. The base is not among them: find() adds
// it separately, through addBaseHits().
std::vector<Source> everySource(const SearchRun& run, platform::Files& files) {
    std::vector<Source> all{{"INBOX", SourceKind::Inbox, "MESSAGES.DAT"}};
    if (!run.info.outboxName.empty()) all.push_back({"OUTBOX", SourceKind::Outbox, run.info.outboxName});
    for (auto& [title, file] : folders::folderTitles(files, run.paths.home()))
        all.push_back({title, SourceKind::Folder, file});
    return all;
}

// The name shown for a source and the file that identifies it. The base has no file, so its file
// stays empty.
Source currentSource(const SearchRun& run, platform::Files& files) {
    const packet::Place& st = run.place;
    switch (st.source) {
        case SourceKind::Inbox:
            return {"INBOX", st.source, st.currentFile};
        case SourceKind::Outbox:
            return {"OUTBOX", st.source, st.currentFile};
        case SourceKind::Base:
            return {packet::kBaseSourceEntry, st.source, {}};
        case SourceKind::Folder:
            break;
    }
    // The place knows a folder by its file alone, so the title is looked up, ignoring case. A file
    // that no folder title goes with serves as its own name, so a usable source comes back either
    // way.
    for (auto& [title, file] : folders::folderTitles(files, run.paths.home())) {
        if (platform::text::equalsIgnoringCase(file, st.currentFile)) return {title, st.source, file};
    }
    return {st.currentFile, st.source, st.currentFile};
}

std::string sourcePath(const SearchRun& run, platform::Files& files, const Source& source) {
    return packet::sourceFilePath(files, run.paths, source.kind, source.file);
}

namespace {

// The base's messages that the query's texts find, by the base's own matching (words in their
// field, capitals and accents not counting), after the sources' hits.
// The conference and number of each message the inbox's hits name: the base holds them too.
std::set<std::pair<int, std::uint32_t>> inboxHits(const SearchRun& run, platform::Files& files,
                                                  const Results& r) {
    // Filled from two places: the loaded index for the listed source, and the message headers on
    // disk for an inbox that is not listed. A pair that comes up twice is kept once.
    std::set<std::pair<int, std::uint32_t>> out;
    std::unique_ptr<platform::InFile> file;
    for (const Hit& hit : r.found.hits) {
        // A hit's source number indexes r.sources as well as found.sources, which is why the two
        // vectors must grow in step.
        const Source& source = r.sources[static_cast<std::size_t>(hit.source)];
        if (source.kind != SourceKind::Inbox) continue;
        if (hit.source == 0) {
            // The current source: listed, its index has the message.
            const platform::ListIndex at = run.lists.index.find(hit.offset);
            if (at >= 0) out.insert({run.lists.index[at].conference, run.lists.index[at].number});
            continue;
        }
        std::string why;
        // Opened at the first hit that needs it and kept for the rest. One file is enough, since
        // everySource() lists a single inbox and a listed one has been dealt with above.
        if (!file) file = files.openRead(sourcePath(run, files, source), why);
        std::array<unsigned char, packet::header::kSize> header{};
        // A header that can't be read in full leaves its hit out of the set. The effect is that
        // the base's copy of that message is then listed too, rather than a result being lost.
        if (!file || !file->seek(hit.offset) ||
            file->read(reinterpret_cast<char*>(header.data()), packet::header::kSize) !=
                packet::header::kSize)
            continue;
        out.insert({packet::header::conference(header.data()),
                    packet::header::number(header.data(), packet::header::kNumber)});
    }
    return out;
}

// Appends the base's hits as one more source at the end of r. Texts go to the base in UTF-8, and
// messages already found in the inbox are left out so that they are not listed twice.
void addBaseHits(const SearchRun& run, platform::Files& files, const Query& q, Results& r) {
    // An empty string stands for a text that takes no part: it is not filled in, or its box is
    // unticked while Search ALL is off. With all false, from "Smith" and fromTicked false, the
    // base gets an empty From.
    const auto taking = [&q](bool ticked, const std::string& text, platform::Encoding encoding) {
        if (text.empty() || !(q.all || ticked)) return std::string();
        return encoding == platform::Encoding::Utf8 ? text : platform::cp437::toUtf8(text);
    };
    const messagebase::SearchQuery query = messagebase::plainQuery(
        taking(q.fromTicked, q.from, q.fromEncoding), taking(q.toTicked, q.to, q.toEncoding),
        taking(q.subjectTicked, q.subject, q.subjectEncoding),
        taking(q.bodyTicked, q.body, platform::Encoding::Cp437), q.matchEvery);
    // With no text taking part there is nothing to ask the base, and no source is added for it.
    if (query.text.empty() && query.from.empty() && query.to.empty() && query.subject.empty()) return;
    const messagebase::SearchResult found = run.base.search(query);
    if (found.hits.empty()) return;
    // Worked out after the base has found something, since it may have to open the inbox file and
    // read a header for each inbox hit there.
    const std::set<std::pair<int, std::uint32_t>> inbox = inboxHits(run, files, r);
    // The number must be taken before the push: with three sources, 0 to 2, the base becomes 3.
    // Both vectors then get their entry, so that 3 means the base in each of them.
    const int source = static_cast<int>(r.found.sources.size());
    r.found.sources.push_back(packet::kBaseSourceEntry);
    r.sources.push_back({packet::kBaseSourceEntry, SourceKind::Base, {}});
    for (const messagebase::Hit& h : found.hits) {
        // A message counts as the same one when board, conference and number agree: if the inbox
        // hits include conference 3, number 120, the base's 3/120 of this board is dropped, but
        // the same pair from another board stays. Number 0 identifies nothing, so such messages
        // are kept.
        if (h.board == run.info.boardId && h.number != 0 && inbox.count({h.conference, h.number})) continue;
        Hit hit;
        hit.source = source;
        // For a base hit the offset field carries the message's id in the base, not a place in a
        // file. Opener::open() relies on this and hands it to showBaseMessage() without looking in
        // any index.
        hit.offset = h.id;
        hit.line = h.board + " " + h.date + " " + h.from + " > " + h.to + " : " + h.subject;
        hit.lineEncoding = platform::Encoding::Utf8;
        hit.bodyHit = !h.line.empty();
        hit.bodyLine = h.line;
        hit.bodyEncoding = platform::Encoding::Utf8;
        r.found.hits.push_back(std::move(hit));
    }
}

}  // namespace

// Sources share one numbering throughout: the current source is 0, and the others follow in the
// order they are pushed. The finder numbers its hits in that same order, so r.sources and the list
// passed as others must be filled together, with nothing skipped in one alone.
Results find(const SearchRun& run, platform::Files& files, const Query& query) {
    Results r;
    const Source current = currentSource(run, files);
    r.sources.push_back(current);
    // Holds references to the run's message lines and index, so neither may be reloaded while the
    // finder runs.
    const ListedSource listed{current.name, sourcePath(run, files, current), run.lists.messages,
                              run.lists.index};
    std::vector<SourceFile> others;
    if (query.everySource) {
        const bool inboxHeaders =
            files.lookup(run.paths.text(settings::Paths::kWork), "HEADERS.DAT").has_value();
        for (const Source& s : everySource(run, files)) {
            // The current source is already searched through its list as source 0; walking its
            // file as well would give its messages twice. Kind and file are compared, not the
            // name, since two folders may share a title.
            if (s.kind == current.kind && platform::text::equalsIgnoringCase(s.file, current.file)) continue;
            // Outbox and folders are tested for UTF-8 bodies in any case, the inbox when
            // HEADERS.DAT is in the work directory.
            others.push_back(
                {s.name, sourcePath(run, files, s), s.kind != SourceKind::Inbox || inboxHeaders});
            r.sources.push_back(s);
        }
    }
    r.found = Finder(files, query).run(&listed, others);
    if (query.everySource && run.base.isOpen()) {
        // Read as the current source, the base is searched whole instead, by its own index.
        if (current.kind == SourceKind::Base)
            std::erase_if(r.found.hits, [](const Hit& h) { return h.source == 0; });
        addBaseHits(run, files, query, r);
    }
    return r;
}

// ---- the query ------------------------------------------------------------------

QueryDialog::QueryDialog(platform::Ui& ui, const packet::CurrentMessage& shown,
                         const packet::HeaderLists& lists, const Query& last)
    : Dialog("SEARCH"), m_ui(ui), m_shown(shown), m_lists(lists), m_last(last) {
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

// Fills the dialog from one of two places: the last query if one was made in this run, otherwise
// the shown message's From, To and Subject. The boxes and the body text come from the last query
// in both cases.
void QueryDialog::setUp() {
    const Query& q = m_last;
    control(r::kSearchAnd).setChecked(q.matchEvery ? 1 : 0);
    control(r::kSearchOr).setChecked(q.matchEvery ? 0 : 1);
    control(r::kSearchAll).setChecked(q.all ? 1 : 0);
    control(r::kSearchFromOn).setChecked(q.fromTicked ? 1 : 0);
    control(r::kSearchToOn).setChecked(q.toTicked ? 1 : 0);
    control(r::kSearchSubjectOn).setChecked(q.subjectTicked ? 1 : 0);
    control(r::kSearchBodyOn).setChecked(q.bodyTicked ? 1 : 0);
    control(r::kSearchEverySource).setChecked(q.everySource ? 1 : 0);
    // Must come before the lists are read: names and subjects are copied into the controls just
    // below.
    m_lists.fillNameLists();
    for (int id : {r::kSearchFrom, r::kSearchTo}) list(id).appendAll(m_lists.names);
    list(r::kSearchSubject).appendAll(m_lists.subjects);
    control(r::kSearchBody).setLimit(static_cast<int>(Query::kBodyMax));
    control(r::kSearchBody).setText(q.body);
    if (q.made) {
        // Each text travels with its character set, because the same bytes read differently as
        // CP437 and as UTF-8. The strings are held by reference into m_last, not copied.
        const std::tuple<int, const std::string&, platform::Encoding> rows[] = {
            {r::kSearchFrom, q.from, q.fromEncoding},
            {r::kSearchTo, q.to, q.toEncoding},
            {r::kSearchSubject, q.subject, q.subjectEncoding}};
        for (const auto& [id, text, encoding] : rows) {
            control(id).setEncoding(encoding);
            control(id).setText(text);
        }
        return;
    }
    // The shown message's texts as its header panel shows them.
    const CurrentMessage& cur = m_shown;
    const std::pair<int, packet::LongFields::Field> rows[] = {
        {r::kSearchFrom, packet::LongFields::kFrom},
        {r::kSearchTo, packet::LongFields::kTo},
        {r::kSearchSubject, packet::LongFields::kSubject}};
    for (const auto& [id, field] : rows) {
        control(id).setEncoding(cur.shownEncoding(field));
        // Trailing blanks would become part of the text looked for, and a line without them at
        // that spot would not match.
        control(id).setText(platform::text::trimTrailingBlanks(cur.shown(field)));
    }
}

// Gathers the controls into m_query and never refuses to close. The caller takes the query over
// after OK alone, so a cancelled dialog leaves the last one as it was.
bool QueryDialog::canClose() {
    // At most kMax bytes of each, never a character cut in two.
    const auto text = [this](int id, platform::Encoding& encoding) {
        const platform::Control& c = control(id);
        // Set before the cut, which needs it: in UTF-8 a character may take several bytes. A text
        // of 23 ASCII letters and one two-byte character is 25 bytes, so the limit of 24 drops
        // that whole character and 23 bytes remain.
        encoding = c.encoding();
        return std::string(platform::fitBytes(c.text(), encoding, Query::kMax));
    };
    m_query.to = text(r::kSearchTo, m_query.toEncoding);
    m_query.from = text(r::kSearchFrom, m_query.fromEncoding);
    m_query.subject = text(r::kSearchSubject, m_query.subjectEncoding);
    // The body is CP437, one byte per character, so a plain cut at 255 can't split one.
    m_query.body = control(r::kSearchBody).text().substr(0, Query::kBodyMax);
    m_query.all = control(r::kSearchAll).checked() != 0;
    m_query.fromTicked = control(r::kSearchFromOn).checked() != 0;
    m_query.toTicked = control(r::kSearchToOn).checked() != 0;
    m_query.subjectTicked = control(r::kSearchSubjectOn).checked() != 0;
    m_query.bodyTicked = control(r::kSearchBodyOn).checked() != 0;
    m_query.matchEvery = control(r::kSearchAnd).checked() != 0;
    m_query.everySource = control(r::kSearchEverySource).checked() != 0;
    m_query.made = true;
    return true;
}

// ---- the results ----------------------------------------------------------------

// The result list's entries, made when shown: a line per message found, the source's name in
// front when the search went through every source, and under a body hit its line, indented.
class ResultsDialog::Lines final : public platform::ListSource {
  public:
    // Each entry packs a hit's index and, in its lowest bit, whether it is the body line. Hit 3
    // gives 6 for its message line and, with a body hit, 7 for the line below; shifting either
    // right by one gives 3 again. Twice the number of hits is the most entries there can be.
    Lines(const Found& found, bool named) : m_found(found), m_named(named) {
        m_entries.reserve(found.hits.size() * 2);
        for (std::size_t i = 0; i < found.hits.size(); ++i) {
            m_entries.push_back(static_cast<std::uint32_t>(i << 1));
            if (found.hits[i].bodyHit) m_entries.push_back(static_cast<std::uint32_t>(i << 1 | 1));
        }
    }
    platform::ListIndex count() const override { return static_cast<platform::ListIndex>(m_entries.size()); }
    void text(platform::ListIndex entry, std::string& out) const override {
        const std::uint32_t e = m_entries[static_cast<std::size_t>(entry)];
        const Hit& hit = m_found.hits[e >> 1];
        if (e & 1) {
            out = "      " + hit.bodyLine;
        } else if (m_named) {
            // The source's name (CP437) in the line's character set.
            const std::string& name = m_found.sources[static_cast<std::size_t>(hit.source)];
            out = (hit.lineEncoding == platform::Encoding::Utf8 ? platform::cp437::toUtf8(name) : name) +
                  ": " + hit.line;
        } else {
            out = hit.line;
        }
    }
    // Asked separately from the text, so it must choose between the two lines by the same bit as
    // text() does.
    platform::Encoding encoding(platform::ListIndex entry) const override {
        const std::uint32_t e = m_entries[static_cast<std::size_t>(entry)];
        const Hit& hit = m_found.hits[e >> 1];
        return e & 1 ? hit.bodyEncoding : hit.lineEncoding;
    }
    // Constant because the entries are fixed at construction; other results need a new Lines.
    std::uint64_t revision() const override { return 0; }
    // Both lines of a hit lead to the same hit. No selection, or an entry past the end, gives -1,
    // which callers must check before using it as an index.
    int hitAt(platform::ListIndex entry) const {
        if (entry < 0 || static_cast<std::size_t>(entry) >= m_entries.size()) return -1;
        return static_cast<int>(m_entries[static_cast<std::size_t>(entry)] >> 1);
    }

  private:
    const Found& m_found;
    bool m_named;
    std::vector<std::uint32_t> m_entries;
};

ResultsDialog::ResultsDialog(platform::Ui& ui, const SearchRun& run, platform::Files& files,
                             HitOpener& opener)
    : Dialog("RESULTS"), m_ui(ui), m_run(run), m_files(files), m_opener(opener) {
    onCommand(r::kResultsView, [this] {
        const int hit = selectedHit();
        if (hit >= 0) open(hit);
    });
    // A double click ends the dialog as OK does, and showResults() then opens the chosen hit. The
    // View button instead opens the hit while the dialog stays up.
    onDoubleClick(r::kResultsList, [this] { clicked(kOk); });
}

ResultsDialog::~ResultsDialog() {
    // The list must not outlive what it shows.
    if (has(r::kResultsList)) list(r::kResultsList).showSource(nullptr);
}

void ResultsDialog::setUp() {
    // The search runs at each set-up, with the query the run holds at that moment. The results go
    // into the member first, because Lines keeps a reference to them and makes its text from them
    // whenever the list asks.
    m_results = find(m_run, m_files, m_run.query);
    const Found& found = m_results.found;
    // An unreadable file is reported, but what was found elsewhere is still shown.
    if (!found.error.empty()) {
        m_ui.messageBox("Cannot read " + found.error + "\r\nIts messages are not among the results.",
                        "Quorvale", Buttons::Ok);
    }
    m_lines = std::make_unique<Lines>(found, m_run.query.everySource);
    platform::ListModel& results = list(r::kResultsList);
    results.showSource(m_lines.get());
    if (!found.hits.empty()) results.setSelection(0);
    const std::size_t n = found.hits.size();
    control(r::kResultsCount).setText(std::to_string(n) + (n == 1 ? " message found" : " messages found"));
}

// Takes an index into the hits, not a list entry, and doesn't check it: a negative one must be
// caught by the caller. It needs the results this dialog holds, so it works after the dialog has
// closed but not once it is destroyed.
bool ResultsDialog::open(int hit) const {
    const Hit& h = m_results.found.hits[static_cast<std::size_t>(hit)];
    return m_opener.open(m_results.sources[static_cast<std::size_t>(h.source)], h);
}

int ResultsDialog::selectedHit() {
    return m_lines ? m_lines->hitAt(list(r::kResultsList).selectedIndex()) : -1;
}

bool ResultsDialog::canClose() {
    // Noted at closing so that showResults() can ask for it once the dialog has ended; -1 when
    // nothing is selected.
    m_chosen = selectedHit();
    return true;
}

// ---- the commands ---------------------------------------------------------------

namespace {

// Opens a hit in its source, found by the offset of its header in that source's index.
class Opener final : public HitOpener {
  public:
    Opener(const SearchRun& run, const platform::Services& services, SearchHost& host)
        : m_run(run), m_services(services), m_host(host) {}

    // A base message is found by its id, so it needs no source switch here. For the others, leave
    // to replace the shown text is asked before anything changes, and a refusal ends quietly,
    // without the message about a missing hit.
    bool open(const Source& source, const Hit& hit) override {
        if (source.kind == SourceKind::Base) return m_host.showBaseMessage(hit.offset);
        if (!m_host.mayReplaceText()) return false;
        if (!reach(source, hit.offset)) {
            m_services.ui.messageBox("That message is no longer in " + source.name + "!", "Quorvale",
                                     Buttons::Ok);
            return false;
        }
        return true;
    }

  private:
    // Brings the hit's source up if it isn't the current one, then moves to the message. False
    // when the source can't be opened, its file is gone, or its index has no header at that
    // offset.
    bool reach(const Source& source, std::int64_t offset) {
        platform::Files& files = m_services.files;
        // Worked out afresh for each hit: with the results still open, an earlier View may have
        // changed the current source.
        const Source current = currentSource(m_run, files);
        // By its file: two folders may have one title.
        if (current.kind != source.kind || !platform::text::equalsIgnoringCase(current.file, source.file)) {
            if (!m_host.openSource(source.name, source.kind, source.file)) return false;
        } else if (!files.exists(sourcePath(m_run, files, current))) {
            return false;
        }
        // Looked up after any switch of source, since the index must be that of the source the
        // offset belongs to.
        const platform::ListIndex ordinal = m_run.lists.index.find(offset);
        if (ordinal < 0) return false;
        // Ordinals count the whole source, so the personal view is left before moving to one. The
        // place is set first, as loadCurrentMessage() goes by it.
        m_run.place.switchView(false, ordinal);
        m_host.loadCurrentMessage();
        return true;
    }

    SearchRun m_run;
    const platform::Services& m_services;
    SearchHost& m_host;
};

void showResults(const SearchRun& run, const platform::Services& services, platform::CuePlayer& cues,
                 SearchHost& host) {
    cues.play(resources::cue::kResults);
    // Declared before the dialog, which keeps a reference to it and so must be destroyed first.
    Opener opener(run, services, host);
    ResultsDialog dialog(services.ui, run, services.files, opener);
    // OK on an empty list chooses -1, and there is then nothing to open.
    if (services.ui.execute(dialog) != platform::Dialog::kOk || dialog.chosen() < 0) return;
    dialog.open(dialog.chosen());
}

void runQuery(const SearchRun& run, const platform::Services& services, platform::CuePlayer& cues,
              SearchHost& host) {
    cues.play(resources::cue::kQuery);
    QueryDialog dialog(services.ui, run.current, run.lists, run.query);
    if (services.ui.execute(dialog) != platform::Dialog::kOk) return;
    // Stored before the results are shown, because the results dialog searches with run.query
    // rather than with a query passed to it.
    run.query = dialog.query();
    showResults(run, services, cues, host);
}

// The A button, View, Thread and View, Referenced Message: moving along what answers what.
class Following {
  public:
    Following(const SearchRun& run, const platform::Services& services, platform::CuePlayer& cues,
              SearchHost& host)
        : m_run(run), m_services(services), m_cues(cues), m_host(host) {}

    // The first reply of the shown message, and on each press the next one.
    void answers() {
        const platform::ListIndex shown = shownMessage();
        // Called before the comparison below, as a changed index resets m_lastAnswer, whose old
        // ordinal would mean nothing in the new one.
        const ThreadLinks& l = links();
        // The shown message is not the reply this walk last went to, so the user has moved
        // elsewhere: a new walk starts from it.
        if (shown != m_lastAnswer) {
            m_answersOf = shown;
            m_lastAnswer = -1;
        }
        const std::vector<platform::ListIndex> replies = l.replies(m_answersOf);
        // Finds the first reply above the last one shown, which needs the replies in ascending
        // order. At the start, -1 lies below every ordinal and gives the first reply.
        const auto next = std::upper_bound(replies.begin(), replies.end(), m_lastAnswer);
        if (shown >= 0 && replies.empty() && m_lastAnswer < 0 && inBase([this](messagebase::MessageId id) {
                const std::vector<messagebase::MessageId> all = m_run.base.replies(id);
                return all.empty() ? messagebase::MessageId{0} : all.front();
            }))
            return;
        if (shown < 0 || next == replies.end()) {
            m_cues.play(resources::cue::kEndOfList);
            return;
        }
        // Recorded after a move that took place. If the host refuses, the next press offers the
        // same reply again.
        if (go(*next)) m_lastAnswer = *next;
    }

    void thread() {
        const platform::ListIndex shown = shownMessage();
        if (shown < 0) return;
        // Where the base holds more of the thread than this source (from other packets), the
        // base's is shown, and the message chosen there.
        if (const messagebase::MessageId id = m_run.base.isOpen() ? m_host.shownBaseId() : 0; id != 0) {
            std::vector<BaseThreadEntry> across = baseThread(m_run.base, id);
            // The base's thread is preferred when strictly longer: five messages there against
            // three here opens it, while equal lengths stay with this source. Cancelling the
            // base's dialog ends the command instead of opening the other one.
            if (across.size() > links().thread(shown).size()) {
                BaseThreadDialog dialog(std::move(across), id);
                if (m_services.ui.execute(dialog) == platform::Dialog::kOk && dialog.chosen() != 0)
                    m_host.showBaseMessage(dialog.chosen());
                return;
            }
        }
        ThreadDialog dialog(links(), m_run.lists, shown);
        if (m_services.ui.execute(dialog) == platform::Dialog::kOk && dialog.chosen() >= 0)
            go(dialog.chosen());
    }

    // The message the shown one answers.
    void referenced() {
        const platform::ListIndex answered = links().parent(shownMessage());
        if (answered >= 0) {
            go(answered);
            return;
        }
        if (shownMessage() >= 0 &&
            inBase([this](messagebase::MessageId id) { return m_run.base.answered(id).value_or(0); }))
            return;
        m_cues.play(resources::cue::kEndOfList);
    }

  private:
    // What this source's file does not hold may be in the base, from another packet: the message
    // `step` finds from the shown one there is shown in the base. False when there is none.
    template <typename Step>
    bool inBase(Step step) {
        if (!m_run.base.isOpen()) return false;
        const messagebase::MessageId shown = m_host.shownBaseId();
        const messagebase::MessageId to = shown != 0 ? step(shown) : 0;
        return to != 0 && m_host.showBaseMessage(to);
    }

    // Turns the entry in the current view into an ordinal in the whole source, the numbering that
    // the thread links and go() use. -1 when there are no messages.
    platform::ListIndex shownMessage() const {
        const packet::Place& st = m_run.place;
        if (st.messageCount() <= 0) return -1;
        return m_run.lists.index.ordinal(st.personalView(), st.entry());
    }

    // Worked out again only when the index has changed.
    const ThreadLinks& links() {
        const packet::MessageIndex& index = m_run.lists.index;
        // The null check covers the first call, when the index's revision might equal the initial
        // 0. The reference returned holds until a later call rebuilds the links.
        if (!m_links || m_revision != index.revision()) {
            m_links = std::make_unique<ThreadLinks>(index);
            m_revision = index.revision();
            m_answersOf = m_lastAnswer = -1;
        }
        return *m_links;
    }

    // Moves within the current source. A refusal by the host comes before any change, so place and
    // text stay together.
    bool go(platform::ListIndex ordinal) {
        if (!m_host.mayReplaceText()) return false;
        m_run.place.switchView(false, ordinal);
        m_host.loadCurrentMessage();
        return true;
    }

    SearchRun m_run;
    // A copy, unlike in Opener: this object lives on in the command table after bind() has
    // returned.
    const platform::Services m_services;
    platform::CuePlayer& m_cues;
    SearchHost& m_host;
    std::unique_ptr<ThreadLinks> m_links;
    std::uint64_t m_revision = 0;
    platform::ListIndex m_answersOf = -1;
    platform::ListIndex m_lastAnswer = -1;
};

}  // namespace

// The handlers copy the run and the services but refer to cues and host, so those two must outlive
// the command table's handlers.
void bind(platform::CommandTable& commands, const SearchRun& run, const platform::Services& services,
          platform::CuePlayer& cues, SearchHost& host) {
    commands.on(resources::ctl::kQuery,
                [run, services, &cues, &host] { runQuery(run, services, cues, host); });
    commands.on(resources::ctl::kResults,
                [run, services, &cues, &host] { showResults(run, services, cues, host); });
    // One object shared by three commands, so they use the same thread links; the last handler to
    // go releases it.
    auto following = std::make_shared<Following>(run, services, cues, host);
    commands.on(resources::ctl::kAllButton, [following] { following->answers(); });
    commands.on(resources::cmd::kThread, [following] { following->thread(); });
    commands.on(resources::cmd::kReferenced, [following] { following->referenced(); });
    commands.on(resources::cmd::kFindInBase, [run, services, &host] {
        if (!run.base.isOpen()) {
            services.ui.messageBox("The message base is not open: there is nothing to find in.", "Quorvale",
                                   Buttons::Ok);
            return;
        }
        FindInBaseDialog dialog(services.ui, run.base);
        if (services.ui.execute(dialog) == platform::Dialog::kOk && dialog.chosen() != 0)
            host.showBaseMessage(dialog.chosen());
    });
}

}  // namespace search
