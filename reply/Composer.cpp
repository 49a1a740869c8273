// SPDX-License-Identifier: GPL-3.0-or-later
#include "reply/Composer.h"

#include <charconv>
#include <ctime>

#include "packet/HeaderRecord.h"
#include "packet/MessageLine.h"
#include "packet/MessageText.h"
#include "platform/Cp437.h"
#include "platform/DiscardQuestion.h"
#include "platform/Text.h"
#include "reply/Outbox.h"
#include "reply/SendMessageDialog.h"
#include "resources/Ids.h"
#include "resources/Version.h"
#include "settings/SystemSettings.h"
#include "taglines/Taglines.h"

namespace reply {

using packet::CurrentMessage;
namespace h = packet::header;

namespace {
// The quoted text of an area that shows the kludge lines and the QWKE block, without them:
// each line ends with CR LF, but a last one cut inside.
std::string withoutKludgeLines(std::string_view text, platform::Encoding encoding, bool atStart) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find("\r\n", at), text.size());
        lines.emplace_back(text.substr(at, end - at));
        at = end + 2;
    }
    const bool cutInside = text.size() < 2 || text.substr(text.size() - 2) != "\r\n";
    std::string out;
    const std::vector<std::string> kept = packet::quotedLines(std::move(lines), encoding, atStart);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        out += kept[i];
        if (i + 1 < kept.size() || !cutInside) out += "\r\n";
    }
    return out;
}

// Blanks up to the header field's 25 bytes; a longer text stays whole.
std::string padded(std::string text, std::size_t width = 25) {
    text.resize(std::max(text.size(), width), ' ');
    return text;
}
}  // namespace

void Composer::bind(platform::CommandTable& commands) {
    namespace ctl = resources::ctl;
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
    std::strftime(date, sizeof date, "%m-%d-%y", &tm);
    std::strftime(time, sizeof time, "%H:%M", &tm);
    return {date, time};
}

std::string Composer::quoteInitials(const std::string& from, platform::Encoding encoding) {
    return packet::initials(from, encoding);
}

std::string Composer::taglineLine(const std::string& tagline, char separator, platform::Encoding encoding) {
    const std::string mark =
        std::string(" ") + separator + " QV " + std::string(resources::kVersion) + "\xE0 " + separator + " ";
    if (encoding == platform::Encoding::Cp437) return (mark + tagline).substr(0, 255);
    const std::string text = platform::utf8::isValid(tagline) ? tagline : platform::cp437::toUtf8(tagline);
    return std::string(platform::fitBytes(platform::cp437::toUtf8(mark) + text, encoding, 255));
}

void Composer::setHeaderText(packet::LongFields::Field which, std::string_view text,
                             platform::Encoding encoding) {
    static constexpr int kSlots[] = {CurrentMessage::kTo, CurrentMessage::kFrom, CurrentMessage::kSubject};
    CurrentMessage& cur = m_run.current;
    const std::string_view whole = platform::text::withoutTrailingBlanks(text);
    // The header holds what fits of it; a longer text, or one in another character set than
    // the message's, is kept whole beside it.
    const std::string_view head = platform::fitBytes(text, encoding, h::kTo.width);
    setField(kSlots[which], std::string(head));
    const bool ascii = std::all_of(whole.begin(), whole.end(), [](char c) { return (c & 0x80) == 0; });
    const auto at = static_cast<std::size_t>(which);
    const auto bit = static_cast<std::uint8_t>(1u << which);
    if (whole.size() > head.size() || (encoding != cur.encoding && !ascii)) {
        cur.longText[at] = std::string(whole);
        cur.longUtf8 = static_cast<std::uint8_t>(encoding == platform::Encoding::Utf8 ? cur.longUtf8 | bit
                                                                                      : cur.longUtf8 & ~bit);
    } else {
        cur.longText[at].clear();
        cur.longUtf8 = static_cast<std::uint8_t>(cur.longUtf8 & ~bit);
    }
}

void Composer::setField(int slot, const std::string& text) {
    // The working header record and its field copy change together.
    CurrentMessage& cur = m_run.current;
    cur.fields[static_cast<std::size_t>(slot)] = text;
    h::putText(cur.header.data(), h::kFields[static_cast<std::size_t>(slot)], text);
}

void Composer::replyToMessage() {
    const std::string& board = m_run.current.baseBoard;
    if (!board.empty() && !m_run.current.writingNew && board != m_run.info.boardId) {
        // A reply goes into the outbox of the packet open, which is another board's.
        m_services.ui.messageBox("This message is from " + board + ", not from " +
                                     (m_run.info.boardId.empty() ? std::string("the packet open")
                                                                 : m_run.info.boardId) +
                                     ".\r\nTo answer it, open a packet of " + board +
                                     " first (File, Open QWK);\r\nthe reply then goes into " + board +
                                     "'s outbox.",
                                 "Quorvale", platform::Buttons::Ok);
        return;
    }
    platform::EditArea& area = m_area;
    platform::EditArea::Selection range = area.selection();
    if (range.start == range.end) {
        const int lines = area.lineCount();
        if (lines > kQuoteLimit) {
            if (m_services.ui.messageBox(
                    "Quote entire message? Message etiquette discourages quoting more than 10 lines of "
                    "a message. If you must, it can be done by copying to clipboard, selecting reply "
                    "after quoting a smaller text, and pasting.",
                    "Quorvale", platform::Buttons::OkCancel) != platform::answer::kOk) {
                return;
            }
            range = {0, area.lineIndex(kQuoteLimit)};
        } else {
            range = {0, area.lineIndex(lines - 1)};
        }
        area.setSelection(range.start, range.end);
    }
    if (const auto key = shownMessageKey()) taglines::grabOnReply(m_taglines, *key, area.text(), separator());
    area.setVisible(false);
    std::string quoted = area.textBetween(range.start, range.end);
    // Neither the QWKE block nor a kludge line is quoted, also where the area shows them.
    if (m_run.showKludges && !m_run.current.writingNew)
        quoted = withoutKludgeLines(quoted, area.encoding(), range.start == 0);
    area.clear();
    area.insert(quoted);
    area.insert("\r\n\r\n");
    prefixQuotedLines();
    // The answer goes below the quote.
    area.setSelection(area.length(), area.length());
    const CurrentMessage& cur = m_run.current;
    m_repliedTo.reset();
    if (cur.serial != 0) {
        const std::string& status = cur.fields[CurrentMessage::kStatus];
        m_repliedTo =
            RepliedTo{cur.serial, platform::text::trimTrailingBlanks(cur.fields[CurrentMessage::kNumber]),
                      status.find_first_of("+*") != std::string::npos};
    }
    // The sender's whole name, as the message shows it, is the reply's addressee.
    const std::string sender = cur.shown(packet::LongFields::kFrom);
    setHeaderText(packet::LongFields::kTo, sender, cur.shownEncoding(packet::LongFields::kFrom));
    setHeaderText(packet::LongFields::kFrom, m_run.info.userName(), platform::Encoding::Cp437);
    m_host.redrawHeader();
    area.setVisible(true);
    // The caret stands below the quote, where the answer goes.
    area.takeFocus();
}

void Composer::prefixQuotedLines() {
    platform::EditArea& area = m_area;
    const CurrentMessage& cur = m_run.current;
    const std::string prefix =
        quoteInitials(cur.shown(packet::LongFields::kFrom), cur.shownEncoding(packet::LongFields::kFrom)) +
        "> ";
    const int lines = area.lineCount();
    if (lines < 3) return;
    // All lines but the last two take the prefix, their text kept whole.
    const std::string old = area.text();
    const auto quoted = static_cast<std::size_t>(area.lineIndex(lines - 2));
    std::vector<std::size_t> ends;  // where each prefixed line ends in `text`, its break included
    std::string text;
    text.reserve(old.size() + prefix.size() * static_cast<std::size_t>(lines));
    for (std::size_t at = 0; at < quoted;) {
        const std::size_t end = old.find("\r\n", at) + 2;
        text.append(prefix).append(old, at, end - at);
        ends.push_back(text.size());
        at = end;
    }
    const std::string_view rest = std::string_view(old).substr(quoted);
    // What does not fit in the area is left out by whole lines, and the user told so.
    const auto limit = static_cast<std::size_t>(platform::EditArea::kLimit);
    std::size_t kept = ends.size();
    while (kept > 0 && ends[kept - 1] + rest.size() > limit) --kept;
    text.resize(kept > 0 ? ends[kept - 1] : 0);
    text.append(rest);
    area.clear();
    area.insert(text);
    if (kept < ends.size()) {
        m_services.ui.messageBox("The quote does not fit in the message area:\r\nits last " +
                                     std::to_string(ends.size() - kept) + " lines are left out.",
                                 "Quorvale", platform::Buttons::Ok);
    }
}

char Composer::separator() const {
    return static_cast<char>(
        settings::loadSystemSettings(m_services.files, m_run.paths.home()).taglineSeparator);
}

std::optional<std::string> Composer::shownMessageKey() const {
    if (m_run.current.writingNew) return std::nullopt;
    const packet::Place& st = m_run.place;
    const platform::ListIndex at = m_run.lists.index.ordinal(st.personalView(), st.entry());
    if (at < 0) return std::nullopt;
    return st.currentFile + "@" + std::to_string(m_run.lists.index[at].offset());
}

void Composer::newMessage() {
    if (!platform::mayDiscard(m_area, m_services.ui)) return;
    m_area.clear();
    m_repliedTo.reset();
    m_run.current.writingNew = true;
    setHeaderText(packet::LongFields::kTo, "ALL" + std::string(22, ' '), platform::Encoding::Cp437);
    setHeaderText(packet::LongFields::kFrom, m_run.info.userName(), platform::Encoding::Cp437);
    m_host.redrawHeader();
    // The hidden area does not show that it is empty: the colour view must.
    m_host.redrawText();
    m_area.takeFocus();
}

void Composer::conferenceFromName(const std::string& conf) {
    CurrentMessage& cur = m_run.current;
    cur.conferenceDescription = platform::text::trimTrailingBlanks(conf);
    packet::ConferenceTable& table = m_run.lists.conferenceTable;
    const packet::ConferenceTable::Entry at = table.findNamed(cur.conferenceDescription);
    if (at < 0) return;
    table.setLastFound(at);
    // A conference whose number is no number leaves the one before.
    if (table[at].number >= 0) cur.conference = table[at].number;
}

void Composer::appendFooter() {
    platform::EditArea& area = m_area;
    area.setSelection(area.length(), area.length());
    area.insert("\r\n");
    area.insert("---");
    area.insert("\r\n");
    area.insert(taglineLine(m_taglines.current(), separator(), area.encoding()));
    area.insert("\r\n");
}

const Composer::RepliedTo* Composer::answering() const {
    if (m_repliedTo && m_repliedTo->serial == m_run.current.serial) return &*m_repliedTo;
    return nullptr;
}

void Composer::send() {
    // Without a packet there is no outbox: refused before anything of the draft changes.
    if (!outboxNamed(m_run.info, m_services.ui)) return;
    if (m_run.spelling.checkWhenSending) m_host.walkWords();
    m_taglines.applySelectionMode();
    const RepliedTo* answered = answering();
    SendMessageDialog dialog(m_run, m_taglines, m_host, answered && answered->isPrivate);
    if (m_services.ui.execute(dialog) != platform::Dialog::kOk) return;
    setHeaderText(packet::LongFields::kFrom, padded(m_run.info.userName()), platform::Encoding::Cp437);
    setHeaderText(packet::LongFields::kTo, padded(dialog.to()), dialog.toEncoding());
    setHeaderText(packet::LongFields::kSubject, padded(dialog.subject()), dialog.subjectEncoding());
    conferenceFromName(dialog.conference());
    m_host.redrawHeader();
    // What the user wrote goes as shown, its soft wrap made lines; the footer line whole.
    const int footer = m_area.lineCount();
    const int draftEnd = m_area.length();
    const platform::EditArea::Selection caret = m_area.selection();
    appendFooter();

    ReplyFields fields;
    fields.status = dialog.isPrivate() ? '*' : ' ';
    fields.conference = m_run.current.conference;
    std::tie(fields.date, fields.time) = localNow();
    if (answered) fields.reference = answered->number;
    // To and Subject longer than the header holds go first in the body, as QWKE's lines, so
    // that the board receives them whole.
    std::vector<std::string> lines = qwkeHeaderLines(m_run.current);
    for (std::string& l : replyBodyLines(m_area, footer)) lines.push_back(std::move(l));
    // Once stored, the text is safe: nothing asks before it is replaced.
    if (saveReply(m_services.files, m_services.ui, m_run.paths, m_run.info, m_run.current, fields, lines)) {
        m_area.setModified(false);
    } else {
        // Not stored: the draft is as it was, so that the next Send adds the one footer.
        m_area.setSelection(draftEnd, m_area.length());
        m_area.insert("");
        m_area.setSelection(caret.start, caret.end);
    }
}

}  // namespace reply
