// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/Reader.h"

#include <algorithm>
#include <memory>

#include "folders/FolderFiles.h"
#include "packet/AnsiScreen.h"
#include "packet/MessageBody.h"
#include "packet/MessageLine.h"
#include "packet/MessageText.h"
#include "packet/Scanner.h"
#include "packet/SourceList.h"
#include "platform/DiscardQuestion.h"
#include "platform/Encoding.h"
#include "platform/Fatal.h"
#include "platform/Text.h"
#include "reader/MessageView.h"
#include "reader/ViewRows.h"
#include "resources/Cues.h"
#include "resources/Ids.h"
#include "resources/templates/Reader.h"
#include "settings/OtherNames.h"

namespace reader {

using packet::CurrentMessage;
using platform::Buttons;
namespace cue = resources::cue;

// Runs the message reader: commands and list picks change the place (source, view and entry) in
// the shared m_run, then loadCurrentMessage() reads what is there and presentLoaded() shows it.
// Two views share one text: the edit area, and a colour view painted from m_run.reader.shown or,
// for messages with screen codes, from the screen in m_art. Handlers that would replace the area's
// text ask first, because loading clears it without a question. The handlers registered here
// capture this, so the Reader has to outlive their use.
void Reader::bind(platform::CommandTable& commands) {
    namespace cmd = resources::cmd;
    namespace ctl = resources::ctl;
    commands.on(cmd::kColorText, [this] { viewColourText(); });
    commands.on(cmd::kEditBox, [this] { viewEditBox(); });
    commands.on(cmd::kKludgeLines, [this] { toggleKludgeLines(); });
    commands.on(cmd::kPacketInfo, [this] { showPacketInformation(); });
    commands.on(cmd::kPersonal, [this] { viewPersonal(); });
    commands.on(cmd::kOther, [this] { viewOther(); });
    commands.on(ctl::kPersonalButton, [this] { viewPersonal(); });
    commands.on(ctl::kOtherButton, [this] { viewOther(); });
    commands.on(ctl::kNext, [this] { next(); });
    commands.on(cmd::kNextUnread, [this] { nextUnread(); });
    commands.on(ctl::kLast, [this] { last(); });
    commands.onList(ctl::kSourceList, [this] { chooseSource(); });
    commands.onList(ctl::kConferenceList, [this] { goToConference(); });
    commands.onList(ctl::kMessageList, [this] { goToMessage(); });
}

void Reader::setConferenceDescription() {
    packet::ConferenceTable& table = m_run.lists.conferenceTable;
    // A number the control file does not list keeps the description shown before.
    const packet::ConferenceTable::Entry at = table.find(m_run.current.conference);
    if (at < 0) return;
    table.setLastFound(at);
    // Cut to kDescriptionMax; selectCurrentEntries() later looks the conference up by this
    // shortened text.
    m_run.current.conferenceDescription =
        table[at].description.substr(0, packet::ConferenceTable::kDescriptionMax);
}

// Loads the message at the place in force. The old text, the reply state and the base board name
// are dropped first, so an early return cannot leave the previous message's text in the area.
// Nothing here asks about typed text: callers have to call mayReplaceText() before they change the
// place.
void Reader::loadCurrentMessage() {
    packet::Place& st = m_run.place;
    m_run.current.writingNew = false;
    m_run.reader.writing.reset();
    area().setVisible(false);
    area().clear();
    m_run.current.baseBoard.clear();
    if (st.source == packet::SourceKind::Base) {
        loadFromBase();
        return;
    }
    const std::string path = packet::currentFilePath(m_services.files, m_run.paths, st);
    if (path.empty()) return;
    if (!m_services.files.exists(path)) {
        sayMissing(path);
        return;
    }
    // entry() counts within the view in force, while the index, the offsets and the long fields go
    // by the position among all messages. ordinal() turns the one into the other; a negative
    // result means there is no such message.
    const platform::ListIndex ordinal = m_run.lists.index.ordinal(st.personalView(), st.entry());
    if (ordinal < 0) {
        // No message at this place: nothing is read and the area stays empty.
        m_run.current.seen = CurrentMessage::Seen::Unmarked;
        showView();
        return;
    }
    const std::int64_t offset = m_run.lists.index[ordinal].offset();
    std::string why;
    auto file = m_services.files.openRead(path, why);
    // The lines below dereference file, so this path counts on fatalFileError() not returning.
    if (!file) platform::fatalFileError("Cannot open " + path + ": " + why);
    if (packet::readMessageAt(*file, offset, m_run.current) < 0) {
        platform::fatalFileError("Cannot read the message at offset " + std::to_string(offset) + " of " +
                                 path);
    }
    // The message file is released before noteRead(), which may save the marks and put up a box
    // that waits for the user.
    file.reset();
    // Comes after the read, so a message that could not be read is not marked as read.
    noteRead(ordinal);
    // What the scan found of it: its character set and its long texts.
    m_run.current.encoding = m_run.lists.index[ordinal].encoding();
    m_run.current.setLongFields(m_run.lists.lines.longFields(ordinal));
    setConferenceDescription();
    // The encoding has to be set by now: showBody() splits, strips and cuts the body by it.
    presentLoaded();
}

// The common end of a load from a file and from the base; m_run.current must be complete.
// showBody() goes first because showView() may paint the screen and the lines it builds.
// afterLoadChecks() goes last: it needs the graphics kind showBody() found, and its boxes then
// come up with the message already shown.
void Reader::presentLoaded() {
    m_run.reader.colourTop = 0;
    showBody();
    paintHeaderPanel();
    showView();
    selectCurrentEntries();
    afterLoadChecks();
}

// In the colour view the edit area stays hidden, as loadCurrentMessage() left it; otherwise this
// is what makes it visible again.
void Reader::showView() {
    if (m_run.reader.colourView) {
        paintColourView();
    } else {
        area().setVisible(true);
    }
}

void Reader::loadFromBase() {
    packet::Place& st = m_run.place;
    const platform::ListIndex ordinal = m_run.lists.index.ordinal(st.personalView(), st.entry());
    const BaseListing& listing = m_run.reader.base;
    std::optional<messagebase::Stored> stored;
    // The position is checked against the listing before it is used as a subscript: with 12
    // messages listed, 11 is the last one fetched. A position out of range and a message the base
    // does not return both leave stored empty and end the same way below.
    if (ordinal >= 0 && static_cast<std::size_t>(ordinal) < listing.messages.size())
        stored = m_run.base.message(listing.messages[static_cast<std::size_t>(ordinal)]);
    if (!stored) {
        m_run.current.seen = CurrentMessage::Seen::Unmarked;
        showView();
        return;
    }
    takeStored(*stored, m_run.current);
    m_run.current.baseBoard = stored->board;
    // Board and conference together, with the number standing in for a missing name: board "Main"
    // and unnamed conference 12 give "Main: 12".
    m_run.current.conferenceDescription =
        (stored->board + ": " +
         (stored->conferenceName.empty() ? std::to_string(stored->conference) : stored->conferenceName))
            .substr(0, packet::ConferenceTable::kDescriptionMax);
    CurrentMessage& cur = m_run.current;
    // Tells the state before this visit: a message opened for the first time shows as New although
    // its read flag is set just below.
    cur.seen = stored->head.read ? CurrentMessage::Seen::Read : CurrentMessage::Seen::New;
    if (!stored->head.read) {
        m_run.lists.index.setFlags(ordinal, packet::flag::kRead, true);
        m_run.lists.messages.marksChanged(ordinal);
        // Only noted here, under the message's own id rather than its position, which changes with
        // each listing; this method does not write the mark to the base.
        m_run.reader.baseMarks.push_back({{}, true, stored->head.id});
    }
    presentLoaded();
}

void Reader::listBaseConference(std::int64_t conference) {
    listBase(m_run.base, conference, personalNames(), m_run.lists, m_run.place, m_run.reader.base);
}

bool Reader::showBaseMessage(messagebase::MessageId id) {
    // Both tests stand before the first change, so a user who keeps the typed text also keeps the
    // present source and listing. With a closed base the question is not asked at all.
    if (!m_run.base.isOpen() || !mayReplaceText()) return false;
    packet::Place& st = m_run.place;
    const packet::SourceKind was = st.source;
    st.source = packet::SourceKind::Base;
    st.currentFile.clear();
    if (!listBaseAt(m_run.base, id, personalNames(), m_run.lists, st, m_run.reader.base)) {
        st.source = was;
        return false;
    }
    packet::selectSourceInForce(m_run.lists, st);
    loadCurrentMessage();
    return true;
}

// The names by which base listings pick out personal mail: the packet's user name first, then
// those loaded from the home directory. Whatever loadOtherNames() puts in its last argument is
// dropped.
std::vector<std::string> Reader::personalNames() {
    std::vector<std::string> names{m_run.info.userName()};
    std::string ignored;
    for (std::string& n : settings::loadOtherNames(m_services.files, m_run.paths.home(), ignored))
        names.push_back(std::move(n));
    return names;
}

void Reader::sayMissing(const std::string& path) {
    // Folders are looked for in the home directory, the other sources in the work directory.
    // Testing the directory first lets the box tell a missing directory from a single missing
    // file.
    const std::string dir = m_run.place.source == packet::SourceKind::Folder
                                ? m_run.paths.home()
                                : m_run.paths.text(settings::Paths::kWork);
    if (!m_services.files.isDirectory(dir)) {
        m_services.ui.messageBox("The directory\r\n" + dir +
                                     "\r\ndoes not exist, so no message can be read from it.\r\n"
                                     "Setup, Paths names it; Quorvale makes it at the next start.",
                                 "Quorvale", Buttons::Ok);
    } else {
        m_services.ui.messageBox(
            "The message file\r\n" + path + "\r\nis not there: no message can be read from it.", "Quorvale",
            Buttons::Ok);
    }
}

// Sets how the message is shown (new, read or unmarked) and records a first reading. The ordinal
// must be a valid position in the index, since it is used without a check.
void Reader::noteRead(platform::ListIndex ordinal) {
    CurrentMessage& cur = m_run.current;
    packet::MessageIndex& index = m_run.lists.index;
    // Read marks are kept here for the inbox alone, and only while the marks are open; elsewhere
    // the message counts as unmarked, neither new nor read.
    if (m_run.place.source != packet::SourceKind::Inbox || !m_run.marks.isOpen()) {
        cur.seen = CurrentMessage::Seen::Unmarked;
        return;
    }
    if (index[ordinal].has(packet::flag::kRead)) {
        cur.seen = CurrentMessage::Seen::Read;
        return;
    }
    cur.seen = CurrentMessage::Seen::New;
    // The flag is set before the entry is handed to mark(), so the entry already carries it. The
    // message list is told afterwards, when the index holds the new state.
    index.setFlags(ordinal, packet::flag::kRead, true);
    m_run.marks.mark(index[ordinal]);
    m_run.lists.messages.marksChanged(ordinal);
    // The marks are saved at each first reading, not at the end of the session; a text that comes
    // back is shown to the user, an empty one means there is nothing to tell.
    if (const std::string told = m_run.marks.keep(m_services.files); !told.empty())
        m_services.ui.messageBox(told, "Quorvale", Buttons::Ok);
}

// Turns the current message's body into the area's text and into what the colour view paints. The
// area must be empty on entry, because the text is inserted and not put in place of the old;
// loadCurrentMessage() and toggleKludgeLines() clear it before.
void Reader::showBody() {
    const CurrentMessage& cur = m_run.current;
    packet::BodyLines body = packet::splitBody(cur.body, cur.encoding);
    if (body.cleaned) {
        m_services.ui.messageBox(
            "This message contains one or more\r\nnull (ascii 0) characters. Please notify\r\nthe sender of "
            "this "
            "message that his application\r\nmay have a problem (bug). Thank you!\r\n",
            "Quorvale", Buttons::Ok);
    }
    std::vector<std::string> lines =
        packet::visibleLines(std::move(body.lines), cur.encoding, m_run.reader.showKludges);
    // Taken while the lines still hold their codes: the branch below may strip them, and
    // afterLoadChecks() asks for the kind later. Hidden kludge lines are already gone and do not
    // count.
    m_graphics = packet::graphicsOf(lines);
    m_art.reset();
    if (std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return packet::hasCodes(l); })) {
        // The colour view paints the screen the codes make; the edit box holds the text alone:
        // the screen's rows when the art moves the cursor, else each line without its codes.
        auto art = std::make_unique<Art>(
            packet::AnsiScreen(cur.encoding, m_run.colours.message, m_run.colours.background));
        // Every line goes through the screen before movesCursor() is asked, since a cursor
        // movement may come as late as the last line.
        for (const std::string& l : lines) art->screen.line(l);
        if (art->screen.movesCursor()) {
            lines.clear();
            for (int row = 0; row < art->screen.rows(); ++row) lines.push_back(art->screen.rowText(row));
        } else {
            for (std::string& l : lines) l = packet::withoutCodes(l, cur.encoding);
        }
        m_art = std::move(art);
    }
    // The lines as they are, each ended by its line break: the area and the colour view lay
    // them out at their own widths.
    std::size_t size = 0;
    // Two bytes more for each line's break: three lines of 10 bytes need 36.
    for (const std::string& l : lines) size += l.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string& l : lines) text.append(l).append("\r\n");
    if (text.size() > static_cast<std::size_t>(platform::EditArea::kLimit)) {
        // Whole lines up to the limit (of a first line longer than that, what fits), and a word
        // that the rest is missing.
        const std::size_t lastBreak = text.rfind("\r\n", platform::EditArea::kLimit - 2);
        // The search started at kLimit - 2, so a break found there and its two bytes end exactly
        // at kLimit, and an earlier one ends below it.
        if (lastBreak != std::string::npos) {
            text.resize(lastBreak + 2);
        } else {
            // No break lies within the limit, so the first line itself is cut. The encoding goes
            // along because the cut is made in bytes, and two bytes are held back for the line
            // break added after it.
            text =
                std::string(platform::fitBytes(text, cur.encoding, platform::EditArea::kLimit - 2)) + "\r\n";
        }
        m_services.ui.messageBox(
            "This message is longer than the message area holds:\r\nit is shown up to its "
            "first " +
                std::to_string(text.size()) + " characters.",
            "Quorvale", Buttons::Ok);
    }
    area().setEncoding(cur.encoding);
    area().insert(text);
    // Read from the top: the caret at the start, the view at the first line.
    area().setSelection(0, 0);
    // The area was empty: it holds the message's lines alone, which the colour view shows.
    m_run.reader.shown = view::shownLinesOf(text, cur.encoding);
    // Read back from the area instead of copied from text: later comparisons are made with what
    // area().text() returns, and a difference in the control's own copy would otherwise pass for
    // typing.
    m_shownText = area().text();
    if (m_art) m_art->shownText = m_shownText;
}

// Brings the colour view's lines up to date with the area after typing, a reply or another text.
// The encoding is compared too, because the same bytes can make other characters and other rows
// under another character set. When neither has changed, nothing is split again.
void Reader::takeInAreaText() {
    std::string text = area().text();
    if (text == m_shownText && area().encoding() == m_run.reader.shown.encoding) return;
    m_run.reader.shown = view::shownLinesOf(text, area().encoding());
    m_shownText = std::move(text);
}

// Gives the message's art, or null when the text rows are to be painted. The area's whole text is
// compared, so the cost grows with the message. The pointer belongs to m_art and is good only
// until showBody() replaces it.
const Reader::Art* Reader::artShown() {
    // Once the text is no longer the message's (a reply, a text file, typing), the colour
    // view paints the text.
    if (!m_art || m_run.place.messageCount() <= 0 || area().text() != m_art->shownText) return nullptr;
    return m_art.get();
}

void Reader::afterLoadChecks() {
    packet::Place& st = m_run.place;
    const CurrentMessage& cur = m_run.current;
    // The same test as the personal list's, as the scan made it.
    const platform::ListIndex ordinal = m_run.lists.index.ordinal(st.personalView(), st.entry());
    const bool personal = ordinal >= 0 && m_run.lists.index[ordinal].has(packet::flag::kPersonal);
    // The first position plays neither cue. A personal message met in the all view takes
    // precedence over a change of conference, so at most one cue is played for a load.
    if (personal && st.position() != 1 && !st.personalView()) {
        m_cues.play(cue::kPersonal);
    } else if (cur.conference != m_run.reader.lastConference && st.position() != 1) {
        // Remembered only when the cue plays: a change met on a personal message can still be
        // announced by a later message of that conference.
        m_run.reader.lastConference = cur.conference;
        m_cues.play(cue::kConferenceChange);
    }
    // Line by line, the kind found last wins; within a line PCBoard over RIP over ANSI. Now
    // that the colour view shows ANSI and PCBoard's colours, their boxes come once a source.
    using packet::Graphics;
    // The key joins file path, board and packet creation, so another packet that uses the same
    // file name counts as a new source and is told about again.
    const std::string source = packet::currentFilePath(m_services.files, m_run.paths, st) + "|" +
                               m_run.info.boardId + "|" + m_run.info.texts[packet::PacketInfo::kCreation];
    // insert() reports true only for a key the set did not hold. The calls below stand after the
    // && on purpose: a source is entered in a set only when a message of that kind has come up.
    const auto once = [&source](std::set<std::string>& told) { return told.insert(source).second; };
    const char* says = nullptr;
    if (m_graphics == Graphics::Rip) says = "RIP detected!";
    if (m_graphics == Graphics::Ansi && once(m_toldAnsi)) says = "ANSI detected!";
    if (m_graphics == Graphics::PcBoard && once(m_toldPcBoard)) says = "PCBoard detected!";
    if (says) m_services.ui.messageBox(says, "", Buttons::Ok);
}

void Reader::selectCurrentEntries() {
    packet::Place& st = m_run.place;
    packet::HeaderLists& l = m_run.lists;
    const platform::ListIndex index = st.entry();
    // The personal list goes by the entry, the two others by the position among all messages. If
    // personal entry 1 is the message at position 6, personal selects 1 while offsets and messages
    // select 6.
    if (st.personalView()) {
        l.personal.setSelection(index);
        const platform::ListIndex at = l.index.ordinal(true, index);
        if (at >= 0) {
            l.offsets.setSelection(at);
            l.messages.setSelection(at);
        }
    } else {
        l.messages.setSelection(index);
    }
    // The description was cut to 25: the whole text first, else the entry it begins.
    l.conferences.findNamed(m_run.current.conferenceDescription);
}

bool Reader::mayReplaceText() {
    return platform::mayDiscard(area(), m_services.ui);
}

void Reader::chooseSource() {
    platform::ListModel& sources = m_run.lists.sources;
    if (sources.empty() || sources.selectedIndex() < 0) return;
    if (!mayReplaceText()) {
        // The list already shows the entry the user picked; since the text stays, the selection
        // goes back to the source still in force.
        packet::selectSourceInForce(m_run.lists, m_run.place);
        return;
    }
    const std::string text = sources.selectedText().substr(0, 25);
    const std::string file =
        packet::FileList(sources, m_run.lists.sourceFiles).fileAt(sources.selectedIndex());
    packet::Place& st = m_run.place;
    st.rememberedFolder = sources.selectedIndex();
    packet::resetHeaderLists(m_run.lists, st);
    // The title alone does not decide: an entry with the same title that has a file behind it is
    // treated as a folder further down.
    if (text == packet::kBaseSourceEntry && file.empty()) {
        st.source = packet::SourceKind::Base;
        st.currentFile.clear();
        if (!m_run.base.isOpen()) {
            m_services.ui.messageBox("The message base is not open: its messages cannot be read.", "Quorvale",
                                     Buttons::Ok);
            return;
        }
        listBaseConference(0);
        if (st.messageCount() == 0) {
            m_services.ui.messageBox("That database has no messages yet!!", "Quorvale", Buttons::Ok);
        } else {
            loadCurrentMessage();
        }
        return;
    }
    if (text.find("INBOX") != std::string::npos) {
        st.source = packet::SourceKind::Inbox;
        st.currentFile = packet::kInboxFile;
    } else if (text.find("OUTBOX") != std::string::npos) {
        st.source = packet::SourceKind::Outbox;
        st.currentFile = m_run.info.outboxName;
    } else {
        st.source = packet::SourceKind::Folder;
        // The file the folder was found in: its title need not give its name.
        st.currentFile = file.empty() ? folders::folderFileName(text) : file;
    }
    // The source and its file are set before the scan, as in openSource(); the call itself names
    // neither.
    m_scan.scanShown();
    // The inbox is the packet's message file: its personal mail is listed as the intake lists it.
    if (st.source == packet::SourceKind::Inbox) packet::countPersonalMail(m_run.lists, st);
    if (st.messageCount() == 0) {
        m_services.ui.messageBox("That database has no messages yet!!", "Quorvale", Buttons::Ok);
    } else {
        loadCurrentMessage();
    }
}

// Lists a source without a pick in the source list. It neither asks about typed text nor loads a
// message, so both are left to the caller.
bool Reader::openSource(const std::string& name, packet::SourceKind kind, const std::string& file) {
    packet::Place& st = m_run.place;
    const std::string path = packet::sourceFilePath(m_services.files, m_run.paths, kind, file);
    // Tested before anything is reset: a false result leaves the lists and the place as they were.
    if (path.empty() || !m_services.files.exists(path)) return false;
    packet::resetHeaderLists(m_run.lists, st);
    st.source = kind;
    st.currentFile = file;
    platform::ListModel& sources = m_run.lists.sources;
    // By its file; a folder the list does not hold by its file yet, by its name.
    if (kind == packet::SourceKind::Folder &&
        packet::FileList(sources, m_run.lists.sourceFiles).indexOfFile(file) < 0) {
        sources.findNamed(name);
    } else {
        packet::selectSourceInForce(m_run.lists, st);
    }
    // If no entry could be selected, the folder remembered before is kept.
    if (sources.selectedIndex() >= 0) st.rememberedFolder = sources.selectedIndex();
    m_scan.scanShown();
    return true;
}

void Reader::goToConference() {
    packet::Place& st = m_run.place;
    if (st.source == packet::SourceKind::Base) {
        // Each conference of the base is listed by itself.
        const platform::ListIndex chosen = m_run.lists.conferences.selectedIndex();
        const std::vector<std::int64_t>& ids = m_run.reader.base.conferences;
        // The ids run parallel to the conference list, and the selection is the subscript: with
        // three ids, 0 to 2 are accepted, and no selection (negative) is ignored.
        if (chosen < 0 || static_cast<std::size_t>(chosen) >= ids.size()) return;
        if (!mayReplaceText()) {
            // The text stays, so the lists are set back to the message still shown.
            selectCurrentEntries();
            return;
        }
        listBaseConference(ids[static_cast<std::size_t>(chosen)]);
        if (st.messageCount() > 0) loadCurrentMessage();
        return;
    }
    const platform::ListIndex at = m_run.lists.index.conferenceFirst(m_run.lists.conferences.selectedIndex());
    if (at < 0) {
        // Nothing to go to: the all view, at the place it had.
        st.switchView(false, st.entry());
        return;
    }
    if (!mayReplaceText()) {
        selectCurrentEntries();
        return;
    }
    m_run.lists.offsets.setSelection(at);
    // conferenceFirst() gives a position among all messages, which is an entry only in the all
    // view; that is why the personal view is left here.
    st.switchView(false, at);
    loadCurrentMessage();
}

void Reader::goToMessage() {
    if (!mayReplaceText()) {
        selectCurrentEntries();
        return;
    }
    // A pick in the message list is likewise a position among all messages, so it always leads to
    // the all view.
    m_run.place.switchView(false, m_run.lists.messages.selectedIndex());
    loadCurrentMessage();
}

void Reader::viewPersonal() {
    packet::Place& st = m_run.place;
    // Checked ahead of the discard question, so the user is not asked to give up text when there
    // is nothing to switch to.
    if (st.personalCount() <= 0) {
        m_services.ui.messageBox("No Personal Mail!", "Quorvale", Buttons::Ok);
        return;
    }
    if (!mayReplaceText()) return;
    st.switchView(true);
    loadCurrentMessage();
}

void Reader::viewOther() {
    if (!mayReplaceText()) return;
    m_run.place.switchView(false);
    loadCurrentMessage();
}

// Walks the view in force from the given entry, one step at a time, to the first message the twit
// filter does not screen. It returns -1 when it runs off either end, also when it starts there:
// with 10 entries, starting at 10 gives -1 at once. The step must not be 0, or a screened entry
// would be tested for ever.
platform::ListIndex Reader::shownFrom(platform::ListIndex from, int step) const {
    const packet::Place& st = m_run.place;
    const platform::ListIndex count = st.personalView() ? st.personalCount() : st.messageCount();
    for (platform::ListIndex e = from; e >= 0 && e < count; e += step) {
        if (!m_twits.screened(m_run.lists.index.ordinal(st.personalView(), e))) return e;
    }
    return -1;
}

void Reader::next() {
    packet::Place& st = m_run.place;
    const platform::ListIndex to = shownFrom(st.entry() + 1, 1);
    // In the all view the end of the list leaves the message where it is, so only the cue is
    // played and typed text is not asked about.
    if (!st.personalView()) {
        if (to >= 0) {
            if (!mayReplaceText()) return;
            st.goTo(to);
            loadCurrentMessage();
        } else {
            m_cues.play(cue::kEndOfList);
        }
        return;
    }
    // Either way another message comes up.
    if (!mayReplaceText()) return;
    if (to >= 0) {
        st.goTo(to);
        loadCurrentMessage();
        return;
    }
    st.switchView(false);
    // Runs after switchView(false), because shownFrom() goes by the view in force. When every
    // message is screened, its -1 becomes entry 0.
    st.goTo(std::max<platform::ListIndex>(shownFrom(0, 1), 0));
    m_cues.play(cue::kEndOfList);
    m_services.ui.messageBox("End of personal messages.", "Quorvale", Buttons::Ok);
    loadCurrentMessage();
}

void Reader::nextUnread() {
    packet::Place& st = m_run.place;
    const packet::MessageIndex& index = m_run.lists.index;
    const auto unread = [&index](platform::ListIndex ordinal) {
        return !index[ordinal].has(packet::flag::kRead);
    };
    platform::ListIndex found = -1;
    // These are the sources whose messages get the read flag when opened: the inbox in noteRead(),
    // the base in loadFromBase(). For any other source nothing is searched and the end cue is
    // played.
    if ((st.source == packet::SourceKind::Inbox && m_run.marks.isOpen()) ||
        st.source == packet::SourceKind::Base) {
        const platform::ListIndex count = st.personalView() ? st.personalCount() : index.size();
        // Starts behind the current entry and does not wrap round. From entry 4, with 5 and 6 read
        // and 7 unread, it stops at 7; unread messages before entry 4 are not found.
        for (platform::ListIndex e = std::max(st.entry() + 1, 0); e < count && found < 0; ++e) {
            if (unread(index.ordinal(st.personalView(), e))) found = e;
        }
    }
    if (found < 0) {
        m_cues.play(cue::kEndOfList);
        return;
    }
    if (!mayReplaceText()) return;
    st.goTo(found);
    loadCurrentMessage();
}

void Reader::last() {
    packet::Place& st = m_run.place;
    // The mirror of next(), but it stays within the view: at the first entry not screened it plays
    // the cue and does not change from personal to all.
    const platform::ListIndex to = shownFrom(st.entry() - 1, -1);
    if (to >= 0) {
        if (!mayReplaceText()) return;
        st.goTo(to);
        loadCurrentMessage();
    } else {
        m_cues.play(cue::kEndOfList);
    }
}

void Reader::viewColourText() {
    m_run.reader.colourView = true;
    // The area is hidden so that it does not cover the coloured text. Nothing is painted here: the
    // window is only invalidated, and paint() draws the colour view once colourView is set.
    area().setVisible(false);
    m_window.invalidate();
}

void Reader::viewEditBox(std::optional<platform::Point> clickedAt) {
    // Kept before the flag is cleared: a click says something about the caret only if the coloured
    // text was on view when it came.
    const bool fromColourView = m_run.reader.colourView;
    m_run.reader.colourView = false;
    area().setVisible(true);
    m_window.show();
    // A click on the coloured text puts the caret under it: the character painted there.
    if (clickedAt && fromColourView && m_run.reader.colourArea.contains(*clickedAt)) {
        const int at = caretAt(*clickedAt);
        area().setSelection(at, at);
    }
    area().takeFocus();
}

// Turns a point in the colour view into a byte offset in the area. It has to mirror the way the
// view was painted: scaled cells for art, wrapped rows for text. A point below the last row gives
// the end of the text.
int Reader::caretAt(platform::Point at) {
    const ReaderState& v = m_run.reader;
    const int row = v.colourTop + std::max(0, (at.y - view::kColourTop) / platform::Canvas::kCellHeight);
    const auto cells =
        static_cast<std::size_t>(std::max(0, (at.x - view::kColourLeft) / platform::Canvas::kCellWidth));
    const Art* art = m_paintedArt ? artShown() : nullptr;
    if (art) {
        // The art's cells, as paintArt scales them: a character each.
        const platform::Rect& a = v.colourArea;
        const int columns = packet::AnsiScreen::kColumns;
        // Art is scaled to the area's width, and its cell height by the same factor. If the area
        // is twice as wide as the columns need, a row is 2 * kCellHeight pixels high, and a click
        // that far down gives row 1 below the top. The products are formed before the division so
        // that whole-number rounding comes only once.
        const int artRow = v.colourTop + (at.y - a.top) * columns * platform::Canvas::kCellWidth /
                                             (a.width() * platform::Canvas::kCellHeight);
        const packet::AnsiScreen::Place place =
            art->screen.placeOf(artRow, (at.x - a.left) * columns / a.width());
        const int start = area().lineIndex(place.line);
        if (place.line < 0 || start < 0) return area().length();
        // The screen counts characters, the area bytes. Where each character takes two bytes,
        // column 3 lies 6 bytes into the line.
        return start +
               static_cast<int>(platform::bytesOfCharacters(area().line(place.line), area().encoding(),
                                                            static_cast<std::size_t>(place.column)));
    }
    // The rows must be those of the text now in the area, or the offsets below would point into an
    // older one.
    takeInAreaText();
    const std::vector<view::Row>& rows = view::rowsOf(v.shown, view::colourColumns(v.colourArea), row + 1);
    if (row >= static_cast<int>(rows.size())) return area().length();
    const view::Row& r = rows[static_cast<std::size_t>(row)];
    const std::string_view line = v.shown.lines[static_cast<std::size_t>(r.line)];
    // Past the end of a row the caret goes after its last character: before the blanks at
    // which it wraps.
    std::string_view piece = line.substr(r.start, r.end - r.start);
    if (r.end < line.size()) piece = platform::text::withoutTrailingBlanks(piece);
    const int start = area().lineIndex(r.line);
    if (start < 0) return area().length();
    // Three parts add up: the line's start in the area, the row's start in the line, and the bytes
    // left of the click. A line at 200, a row from byte 70 and 5 single-byte characters give 275.
    return start + static_cast<int>(r.start + platform::bytesOfColumns(piece, v.shown.encoding, cells));
}

void Reader::paintHeaderPanel() {
    // Taken anew at each painting, so twitsChanged() only has to reload the filter before it
    // paints the panel.
    m_run.reader.twitsHidden = m_twits.hidden();
    const auto& writing = m_run.reader.writing;
    view::paintHeaderPanel(m_window.canvas(), m_run.place, m_run.current, m_run.reader.twitsHidden,
                           writing ? &*writing : nullptr, m_run.reader.panel);
}

void Reader::twitsChanged() {
    m_twits.reload();
    paintHeaderPanel();
}

void Reader::paintColourView() {
    const Art* art = artShown();
    // Records which kind of painting is on the screen. caretAt(), colourPage(), setGrowth() and
    // markWord() go by it, as their rows must be counted the way they were painted.
    m_paintedArt = art != nullptr;
    if (art) {
        view::paintArt(m_window.canvas(), art->screen, m_run.reader.colourTop, m_run.colours,
                       m_run.reader.colourArea, m_run.reader.wordMarks);
        return;
    }
    takeInAreaText();
    view::paintColourView(m_window.canvas(), m_run.place, m_run.current, m_run.reader, m_run.colours);
}

void Reader::toggleKludgeLines() {
    packet::Place& st = m_run.place;
    // The message is shown again, with or without them: what the user wrote would be lost.
    if (!platform::mayDiscard(area(), m_services.ui)) return;
    m_run.reader.showKludges = !m_run.reader.showKludges;
    m_window.setMenuChecked(resources::cmd::kKludgeLines, m_run.reader.showKludges);
    // The setting and its menu mark change even with no message shown; the next showBody() goes by
    // it.
    if (st.messageCount() <= 0 || m_run.current.serial == 0) return;
    // showBody() inserts into the area, so without this the message would stand there twice.
    area().clear();
    m_run.reader.colourTop = 0;
    showBody();
    if (m_run.reader.colourView) paintColourView();
}

void Reader::scrollColourView(int rows) {
    if (!m_run.reader.colourView) return;
    const Art* art = artShown();
    // The limit is worked out from the shown lines, so they are brought up to date first. Art has
    // a screen and a limit of its own.
    if (!art) takeInAreaText();
    const int limit =
        art ? view::artTopLimit(art->screen, m_run.reader.colourArea) : view::colourTopLimit(m_run.reader);
    // Held between the first row and the limit: from row 5 with limit 12, scrolling by 10 stops at
    // 12 and by -8 at 0. If that leaves the top where it was, nothing is painted.
    const int top = std::clamp(m_run.reader.colourTop + rows, 0, limit);
    if (top == m_run.reader.colourTop) return;
    m_run.reader.colourTop = top;
    paintColourView();
}

// Rows in one page of the colour view. Scaled art and text rows differ in height, so the count
// follows what was last painted.
int Reader::colourPage() const {
    return m_art && m_paintedArt ? view::artRows(m_run.reader.colourArea)
                                 : view::colourRows(m_run.reader.colourArea);
}

void Reader::setGrowth(int width, int height) {
    ReaderState& v = m_run.reader;
    const platform::Rect colour = view::grownColourArea(width, height);
    const int columns = view::colourColumns(colour);
    // Text wraps anew when the number of columns changes; art keeps its rows and is only scaled.
    if (columns != view::colourColumns(v.colourArea) && !m_paintedArt) {
        // The first line shown stays in view, from the row that holds its first byte shown; the
        // frames of the word walk stood on rows that are no more.
        const std::vector<view::Row>& rows =
            view::rowsOf(v.shown, view::colourColumns(v.colourArea), v.colourTop + 1);
        if (v.colourTop > 0 && v.colourTop < static_cast<int>(rows.size())) {
            // Held by value, so it stays good whatever the next layout does with the rows. Take
            // one unbroken line with row 3 at the top: at 40 columns it starts at byte 120, and at
            // 60 columns that byte is in row 2, which becomes the new top.
            const view::Row first = rows[static_cast<std::size_t>(v.colourTop)];
            v.colourTop =
                view::rowOf(view::rowsThroughLine(v.shown, columns, first.line), first.line, first.start);
        }
        v.wordMarks.clear();
    }
    // The new areas are stored last, because the branch above still needs the old width.
    v.panel = view::grownPanel(width);
    v.colourArea = colour;
}

// Frames a word of the given line in the colour view; column and length are in bytes. The marks
// are worked out in rows and cells, the view is scrolled if the word is out of sight, and then the
// frames are painted.
void Reader::markWord(int line, std::string_view text, int column, int length) {
    // The view draws a character a cell (a wide one two): the bytes before the word may be
    // fewer cells.
    const platform::Encoding encoding = area().encoding();
    const auto byte = static_cast<std::size_t>(column);
    // As last painted: comparing the whole text with the message's a word would cost the
    // walk over a long message dearly.
    const Art* art = m_paintedArt ? m_art.get() : nullptr;
    std::vector<reader::ReaderState::WordMark> marks;
    if (art) {
        // The art's screen holds a character a cell.
        const std::string_view before = text.substr(0, byte);
        const std::string_view word =
            text.substr(std::min(byte, text.size()), static_cast<std::size_t>(length));
        for (const packet::AnsiScreen::Cells& c :
             art->screen.cellsOf(line, static_cast<int>(platform::characters(before, encoding)),
                                 static_cast<int>(platform::characters(word, encoding))))
            marks.push_back({c.row, c.column, c.length});
    } else {
        // On the rows the line is laid out in: a word the view's edge broke is framed on each.
        const ReaderState::ShownLines& shown = m_run.reader.shown;
        const std::vector<view::Row>& rows =
            view::rowsThroughLine(shown, view::colourColumns(m_run.reader.colourArea), line);
        const auto end = byte + static_cast<std::size_t>(length);
        // Goes from the row that holds the word's first byte through the rows of the same line
        // that start before its end. With rows of bytes 0 to 40 and 40 to 80, a word from 36 to 44
        // gets four bytes framed on each.
        for (int r = view::rowOf(rows, line, byte);
             r >= 0 && r < static_cast<int>(rows.size()) && rows[static_cast<std::size_t>(r)].line == line &&
             rows[static_cast<std::size_t>(r)].start < end;
             ++r) {
            const view::Row& row = rows[static_cast<std::size_t>(r)];
            const std::size_t from = std::max(byte, row.start);
            const std::size_t to = std::min(end, row.end);
            // A row that holds none of the word's bytes gets no frame.
            if (to <= from) continue;
            const std::string_view painted = shown.lines[static_cast<std::size_t>(line)];
            const std::string_view before = painted.substr(row.start, from - row.start);
            const std::string_view word = painted.substr(from, to - from);
            marks.push_back({r, static_cast<int>(platform::columns(before, encoding)),
                             static_cast<int>(platform::columns(word, encoding))});
        }
    }
    // The code below calls front() and back(), which need at least one mark.
    if (marks.empty()) return;
    // A word out of view brings a page with it at the top (as far as the view goes), so
    // that the walk does not paint the view again for every line.
    const int shown = colourPage();
    // With the top at row 10 and a page of 20, rows 10 to 29 are in view; a word on row 30 scrolls
    // by 20 and comes to the top.
    if (marks.front().row < m_run.reader.colourTop || marks.back().row >= m_run.reader.colourTop + shown)
        scrollColourView(marks.front().row - m_run.reader.colourTop);
    // Added after the scroll, so that its repaint does not draw them already. They are kept with
    // the earlier marks for later repaints, while the call below draws just the new ones.
    m_run.reader.wordMarks.insert(m_run.reader.wordMarks.end(), marks.begin(), marks.end());
    view::paintWordMarks(m_window.canvas(), marks, m_run.reader.colourTop, art != nullptr,
                         m_run.reader.colourArea);
}

void Reader::paint() {
    paintHeaderPanel();
    if (m_run.reader.colourView) paintColourView();
}

void Reader::showPacketInformation() {
    m_cues.play(cue::kPacketInfo);
    platform::Dialog dialog("INFO");
    platform::TransferBuffer buffer;
    for (int i = 0; i < packet::PacketInfo::kCount; ++i) {
        // Value i goes to the control numbered kInfoFirstValue + i, so the dialog's value controls
        // must be numbered without gaps, in the order of the packet's texts.
        buffer.addText(resources::kInfoFirstValue + i, packet::PacketInfo::kTextMax + 1,
                       m_run.info.texts[static_cast<std::size_t>(i)]);
    }
    // The dialog gets the buffer's address, so the buffer has to live until execute() returns.
    dialog.setTransfer(&buffer);
    m_services.ui.execute(dialog);
}

}  // namespace reader
