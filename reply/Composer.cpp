// SPDX-License-Identifier: GPL-3.0-or-later
#include "reply/Composer.h"

#include <algorithm>
#include <ctime>

#include "packet/HeadersDat.h"
#include "packet/Intake.h"
#include "packet/MessageBody.h"
#include "packet/MessageLine.h"
#include "packet/MessageText.h"
#include "packet/Scanner.h"
#include "platform/Cp437.h"
#include "platform/DiscardQuestion.h"
#include "platform/Text.h"
#include "reply/Outbox.h"
#include "reply/Quote.h"
#include "reply/SendMessageDialog.h"
#include "resources/Ids.h"
#include "resources/Version.h"
#include "settings/SystemSettings.h"
#include "taglines/Taglines.h"

namespace reply {

using packet::CurrentMessage;
using platform::Encoding;

namespace {
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += "\r\n";
        text += lines[i];
    }
    return text;
}

bool blank(const std::vector<std::string>& lines) {
    return std::all_of(lines.begin(), lines.end(),
                       [](const std::string& l) { return l.find_first_not_of(" \t") == std::string::npos; });
}
}  // namespace

void Composer::bind(platform::CommandTable& commands) {
    namespace ctl = resources::ctl;
    // The handlers hold this object's address, so it must outlive any command the table may still
    // send.
    commands.on(ctl::kReply, [this] { replyToMessage(); });
    commands.on(ctl::kNew, [this] { newMessage(); });
    commands.on(ctl::kSend, [this] { send(); });
}

std::pair<std::string, std::string> Composer::localNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char date[16];
    char time[8];
    // Both forms are zero-filled and of fixed length, such as "03-09-24" and "07:05", so they fit
    // their buffers with the closing null.
    std::strftime(date, sizeof date, "%m-%d-%y", &tm);
    std::strftime(time, sizeof time, "%H:%M", &tm);
    return {date, time};
}

std::string Composer::quoteInitials(const std::string& from, Encoding encoding) {
    return packet::initials(from, encoding);
}

std::string Composer::taglineLine(const std::string& tagline, char separator, Encoding encoding) {
    const std::string mark =
        std::string(" ") + separator + " QV " + std::string(resources::kVersion) + "\xE0 " + separator + " ";
    if (encoding == Encoding::Cp437) return (mark + tagline).substr(0, 255);
    const std::string text = platform::utf8::isValid(tagline) ? tagline : platform::cp437::toUtf8(tagline);
    return std::string(platform::fitBytes(platform::cp437::toUtf8(mark) + text, encoding, 255));
}

void Composer::begin(bool isNew) {
    Draft& d = m_run.draft;
    const CurrentMessage& cur = m_run.current;
    d = Draft{};
    d.writing = true;
    d.over = cur.serial;
    d.from = utf8Of(m_run.info.userName(), Encoding::Cp437);
    d.conference = cur.conference;
    d.conferenceDescription = cur.conferenceDescription;
    if (isNew) {
        d.to = "ALL";
        // The subject stays the shown message's, as the header showed it.
        d.subject = utf8Of(platform::text::withoutTrailingBlanks(cur.shown(packet::LongFields::kSubject)),
                           cur.shownEncoding(packet::LongFields::kSubject));
        return;
    }
    // The sender's whole name, as the message shows it, is the addressee.
    d.to = utf8Of(platform::text::withoutTrailingBlanks(cur.shown(packet::LongFields::kFrom)),
                  cur.shownEncoding(packet::LongFields::kFrom));
    d.subject = utf8Of(platform::text::withoutTrailingBlanks(cur.shown(packet::LongFields::kSubject)),
                       cur.shownEncoding(packet::LongFields::kSubject));
    if (cur.serial != 0) {
        // A reply answers the message read in: its number becomes the reference, its
        // Message-ID the one answered, and private mail gets a private reply.
        d.reference = platform::text::trimTrailingBlanks(cur.fields[CurrentMessage::kNumber]);
        d.inReplyTo = shownMessageId();
        d.isPrivate = cur.fields[CurrentMessage::kStatus].find_first_of("+*") != std::string::npos;
    }
}

std::optional<std::vector<std::string>> Composer::quotedPieces() {
    platform::EditArea& area = m_area;
    const CurrentMessage& cur = m_run.current;
    // The message's own lines, where the area shows them, so that a line it wraps is quoted whole.
    std::vector<std::string> lines;
    std::optional<ShownLines> shown;
    if (cur.serial != 0 && !cur.writingNew && !m_run.draft.inForce(cur.serial)) {
        lines = packet::visibleLines(packet::splitBody(cur.body, cur.encoding).lines, cur.encoding,
                                     m_run.showKludges);
        shown = ShownLines::map(area.text(), lines);
    }
    const platform::EditArea::Selection range = area.selection();
    if (range.start != range.end)
        return shown ? shown->between(range.start, range.end)
                     : platform::lines::split(area.textBetween(range.start, range.end));
    const int count = shown ? static_cast<int>(shown->lineCount()) + 1 : area.lineCount();
    int quoted = count - 1;
    if (count > kQuoteLimit) {
        if (m_services.ui.messageBox(
                "Quote entire message? Message etiquette discourages quoting more than 10 lines of "
                "a message. If you must, it can be done by copying to clipboard, selecting reply "
                "after quoting a smaller text, and pasting.",
                "Quorvale", platform::Buttons::OkCancel) != platform::answer::kOk) {
            return std::nullopt;
        }
        quoted = kQuoteLimit;
    }
    if (shown) return shown->first(static_cast<std::size_t>(quoted));
    return platform::lines::split(area.textBetween(0, area.lineIndex(quoted)));
}

void Composer::replyToMessage() {
    const std::string& board = m_run.current.baseBoard;
    if (!board.empty() && !m_run.current.writingNew && board != m_run.info.boardId) {
        // A reply goes into the outbox of the packet open, which is another board's.
        m_services.ui.messageBox(
            "This message is from " + board + ", not from " +
                (m_run.info.boardId.empty() ? std::string("the packet open") : m_run.info.boardId) +
                ".\r\nTo answer it, open a packet of " + board +
                " first (File, Open QWK);\r\nthe reply then goes into " + board + "'s outbox.",
            "Quorvale", platform::Buttons::Ok);
        return;
    }
    platform::EditArea& area = m_area;
    const CurrentMessage& cur = m_run.current;
    // Unmarked, the quote takes the message from its start.
    const bool fromStart = area.selection().start == 0 || area.selection().start == area.selection().end;
    std::optional<std::vector<std::string>> pieces = quotedPieces();
    if (!pieces) return;
    if (const auto key = shownMessageKey()) taglines::grabOnReply(m_taglines, *key, area.text(), separator());
    const Encoding encoding = area.encoding();
    // Neither the QWKE block nor a kludge line is quoted, also where the area shows them.
    if (m_run.showKludges && !cur.writingNew)
        *pieces = packet::quotedLines(std::move(*pieces), encoding, fromStart);
    for (std::string& p : *pieces) p = utf8Of(p, encoding);
    const std::string prefix = utf8Of(quoteInitials(cur.shown(packet::LongFields::kFrom),
                                                    cur.shownEncoding(packet::LongFields::kFrom)),
                                      cur.shownEncoding(packet::LongFields::kFrom)) +
                               "> ";
    std::vector<std::string> quote = quoteLines(*pieces, prefix);
    // What does not fit in the area is left out by whole lines, and the user told so.
    std::size_t left = 0;
    std::string text = joined(quote);
    while (text.size() > static_cast<std::size_t>(platform::EditArea::kLimit) && quote.size() > 2) {
        quote.erase(quote.end() - 3);
        ++left;
        text = joined(quote);
    }
    // The area stays in CP437 while the quote can.
    std::optional<std::string> cp437 =
        encoding == Encoding::Cp437 ? platform::cp437::fromUtf8(text) : std::nullopt;
    area.setVisible(false);
    area.clear();
    area.setEncoding(cp437 ? Encoding::Cp437 : Encoding::Utf8);
    area.insert(cp437 ? *cp437 : text);
    // The answer goes below the quote.
    area.setSelection(area.length(), area.length());
    begin(false);
    if (left > 0) {
        m_services.ui.messageBox("The quote does not fit in the message area:\r\nits last " +
                                     std::to_string(left) + " lines are left out.",
                                 "Quorvale", platform::Buttons::Ok);
    }
    m_host.redrawHeader();
    area.setVisible(true);
    // The caret stands below the quote, where the answer goes.
    area.takeFocus();
}

char Composer::separator() const {
    return static_cast<char>(
        settings::loadSystemSettings(m_services.files, m_run.paths.home()).taglineSeparator);
}

std::optional<std::int64_t> Composer::shownOffset() const {
    if (m_run.current.writingNew || m_run.current.serial == 0) return std::nullopt;
    const packet::Place& st = m_run.place;
    const platform::ListIndex at = m_run.lists.index.ordinal(st.personalView(), st.entry());
    if (at < 0) return std::nullopt;
    return m_run.lists.index[at].offset();
}

std::optional<std::string> Composer::shownMessageKey() const {
    const std::optional<std::int64_t> offset = shownOffset();
    if (!offset) return std::nullopt;
    return m_run.place.currentFile + "@" + std::to_string(*offset);
}

std::optional<std::int64_t> Composer::shownQueuedReply() const {
    if (m_run.place.source != packet::SourceKind::Outbox) return std::nullopt;
    return shownOffset();
}

std::string Composer::shownKludge(std::string_view word) const {
    const CurrentMessage& cur = m_run.current;
    for (const std::string& line : packet::splitBody(cur.body, cur.encoding).lines) {
        if (const auto value = packet::kludgeValue(line, word)) return utf8Of(*value, cur.encoding);
    }
    return {};
}

std::string Composer::shownMessageId() const {
    // The packet's HEADERS.DAT says it of a message of the inbox; else its body's kludge line.
    const std::optional<std::int64_t> offset = shownOffset();
    platform::Files& files = m_services.files;
    const std::string work = m_run.paths.text(settings::Paths::kWork);
    if (const auto headers = files.lookup(work, kHeadersDat);
        offset && headers && m_run.place.source == packet::SourceKind::Inbox) {
        std::string ignored;
        const auto messages =
            files.openRead(packet::currentFilePath(files, m_run.paths, m_run.place), ignored);
        if (auto in = files.openRead(*headers, ignored); in && messages) {
            std::string id = packet::HeadersDat::messageIdAt(*in, messages->size(), *offset);
            if (!id.empty()) return id;
        }
    }
    return shownKludge("MSGID");
}

void Composer::newMessage() {
    if (!platform::mayDiscard(m_area, m_services.ui)) return;
    m_area.clear();
    m_run.current.writingNew = true;
    begin(true);
    m_host.redrawHeader();
    // The hidden area does not show that it is empty: the colour view must.
    m_host.redrawText();
    // Whatever the view, what is typed next goes into the area.
    m_area.setVisible(true);
    m_area.takeFocus();
}

void Composer::conferenceFromName(const std::string& conf) {
    Draft& d = m_run.draft;
    d.conferenceDescription = platform::text::trimTrailingBlanks(conf);
    packet::ConferenceTable& table = m_run.lists.conferenceTable;
    const packet::ConferenceTable::Entry at = table.findNamed(d.conferenceDescription);
    if (at < 0) return;
    table.setLastFound(at);
    // A conference whose number is no number leaves the one before.
    if (table[at].number >= 0) d.conference = table[at].number;
}

void Composer::appendFooter() {
    platform::EditArea& area = m_area;
    area.setSelection(area.length(), area.length());
    // Ends the draft's last line, so that the dashes start a line of their own.
    area.insert("\r\n");
    area.insert("---");
    area.insert("\r\n");
    area.insert(taglineLine(m_taglines.current(), separator(), area.encoding()));
    // Leaves an empty last line, which replyBodyLines does not take; without this break the
    // tagline would be the line left out.
    area.insert("\r\n");
}

void Composer::draftFromShown() {
    const CurrentMessage& cur = m_run.current;
    const std::optional<std::int64_t> queued = shownQueuedReply();
    begin(!queued && cur.writingNew);
    Draft& d = m_run.draft;
    d.overShownMessage = !cur.writingNew && cur.serial != 0;
    if (!queued) {
        if (!cur.writingNew) {
            // No Reply: the message goes with the addressing shown, as an answer to nothing.
            d.to = utf8Of(platform::text::withoutTrailingBlanks(cur.shown(packet::LongFields::kTo)),
                          cur.shownEncoding(packet::LongFields::kTo));
            d.reference.clear();
            d.isPrivate = false;
        }
        return;
    }
    // The queued reply shown: Send stores it anew in its own place, its old footer replaced.
    d.to = utf8Of(platform::text::withoutTrailingBlanks(cur.shown(packet::LongFields::kTo)),
                  cur.shownEncoding(packet::LongFields::kTo));
    d.reference = platform::text::trimTrailingBlanks(cur.fields[CurrentMessage::kReference]);
    d.inReplyTo = shownKludge(kReplyKludge);
    d.replaces = queued;
}

std::size_t Composer::withoutOldFooter(const std::vector<std::string>& lines) const {
    if (!m_run.draft.replaces) return lines.size();
    // The last lines that are not empty: the separator line and the tagline line.
    std::size_t end = lines.size();
    while (end > 0 && lines[end - 1].empty()) --end;
    if (end < 2 || lines[end - 2] != "---") return lines.size();
    const std::string tagline = utf8Of(lines[end - 1], m_area.encoding());
    const std::string mark = utf8Of(std::string(" ") + separator() + " QV ", Encoding::Cp437);
    if (tagline.rfind(mark, 0) != 0 && tagline.rfind(utf8Of(" \xFE QV ", Encoding::Cp437), 0) != 0)
        return lines.size();
    end -= 2;
    // The empty line that the footer began with goes with it.
    if (end > 0 && lines[end - 1].empty()) --end;
    return end;
}

void Composer::removeFooter() {
    const std::vector<std::string> lines = m_area.typedLines();
    const std::size_t kept = withoutOldFooter(lines);
    if (kept == lines.size()) return;
    // The text ends where the last line kept does.
    std::size_t end = 0;
    for (std::size_t i = 0; i < kept; ++i) end += lines[i].size() + (i > 0 ? 2 : 0);
    m_area.setSelection(static_cast<int>(end), m_area.length());
    m_area.insert("");
}

bool Composer::mayStoreText() {
    std::vector<std::string> lines = m_area.typedLines();
    lines.resize(withoutOldFooter(lines));
    if (blank(lines)) {
        return m_services.ui.messageBox("The message area is empty.\r\nSend an empty message?", "Quorvale",
                                        platform::Buttons::OkCancel) == platform::answer::kOk;
    }
    if (!m_area.modified()) {
        return m_services.ui.messageBox(
                   "Nothing has been typed into this message\r\nsince it was made or last stored.\r\n"
                   "Send it as it stands?",
                   "Quorvale", platform::Buttons::OkCancel) == platform::answer::kOk;
    }
    return true;
}

bool Composer::mayStoreUtf8() {
    const std::string& board = m_run.info.boardId;
    if (m_toldUtf8.count(board) != 0) return true;
    // A board that sent HEADERS.DAT reads UTF-8 (a packet without one has no message in UTF-8);
    // and one whose outbox holds a reply in UTF-8 was told so when it was stored.
    if (m_services.files.lookup(m_run.paths.text(settings::Paths::kWork), kHeadersDat) || outboxHoldsUtf8())
        return true;
    if (m_services.ui.messageBox("This message holds characters that the PC character set lacks,\r\n"
                                 "so it will be sent in UTF-8. Older boards may show them wrongly.",
                                 "Quorvale", platform::Buttons::OkCancel) != platform::answer::kOk) {
        return false;
    }
    m_toldUtf8.insert(board);
    return true;
}

bool Composer::outboxHoldsUtf8() const {
    const std::string work = m_run.paths.text(settings::Paths::kWork);
    const auto outbox = m_services.files.lookup(work, m_run.info.outboxName);
    if (!outbox) return false;
    // Which of its messages are UTF-8 is what its own scan says.
    packet::ScanRequest request;
    request.messageFile = *outbox;
    request.directory = work;
    request.inbox = false;
    packet::Listing listing;
    packet::scanMessageFile(m_services.files, request, listing.target());
    for (platform::ListIndex i = 0; i < listing.index.size(); ++i) {
        if (listing.index[i].encoding() == Encoding::Utf8) return true;
    }
    return false;
}

void Composer::takeText(std::size_t& footerLines) {
    // The area's text as it will read once the footer is appended to it: without the old
    // footer of a queued reply, the new one after the text's last line.
    std::vector<std::string> lines = m_area.typedLines();
    lines.resize(withoutOldFooter(lines));
    std::string text = joined(lines);
    text += "\r\n---\r\n" + taglineLine(m_taglines.current(), separator(), m_area.encoding()) + "\r\n";
    lines = platform::lines::split(text);
    // Every line but the last, the empty one after the footer's closing line break.
    lines.pop_back();
    Draft& d = m_run.draft;
    // The store writes the QWKE block anew, from the addressing.
    if (d.overShownMessage) lines = packet::quotedLines(std::move(lines), m_area.encoding(), true);
    d.lines.clear();
    for (const std::string& l : lines) d.lines.push_back(utf8Of(l, m_area.encoding()));
    footerLines = 1;
}

void Composer::send() {
    // Without a packet there is no outbox: refused before anything of the draft changes.
    if (!outboxNamed(m_run.info, m_services.ui)) return;
    // Neither the draft nor the area changes before the reply is stored: a Send that stores
    // nothing leaves both as they were.
    const Draft before = m_run.draft;
    if (!m_run.draft.inForce(m_run.current.serial)) draftFromShown();
    if (!mayStoreText()) {
        m_run.draft = before;
        return;
    }
    // The old footer of a queued reply is no text of the reply's.
    if (m_run.spelling.checkWhenSending)
        m_host.walkWords(static_cast<int>(withoutOldFooter(m_area.typedLines())));
    m_taglines.applySelectionMode();
    Draft& d = m_run.draft;
    SendMessageDialog dialog(m_run, m_taglines, m_host);
    if (m_services.ui.execute(dialog) != platform::Dialog::kOk) {
        m_run.draft = before;
        return;
    }
    d.from = utf8Of(m_run.info.userName(), Encoding::Cp437);
    d.to = utf8Of(dialog.to(), dialog.toEncoding());
    d.subject = utf8Of(dialog.subject(), dialog.subjectEncoding());
    d.isPrivate = dialog.isPrivate();
    conferenceFromName(dialog.conference());
    m_host.redrawHeader();
    std::size_t footer = 0;
    takeText(footer);
    d.encoding = storedEncoding(d);
    const auto [date, time] = localNow();
    const bool stored = (d.encoding == Encoding::Cp437 || mayStoreUtf8()) &&
                        saveReply(m_services.files, m_services.ui, m_run.paths, m_run.info,
                                  replyBytes(d, footer, date, time), d.replaces);
    if (!stored) {
        m_run.draft = before;
        m_host.redrawHeader();
        return;
    }
    // The area shows what was stored, with the new footer.
    removeFooter();
    appendFooter();
    // Once stored, the text is safe: nothing asks before it is replaced.
    m_area.setModified(false);
    const bool replaced = d.replaces.has_value();
    if (replaced) d.writing = false;
    m_host.outboxChanged(replaced);
}

}  // namespace reply
