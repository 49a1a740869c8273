#include "reply/Composer.h"

#include <charconv>
#include <ctime>

#include "packet/HeaderRecord.h"
#include "packet/MessageLine.h"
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
std::string padded(std::string text, std::size_t width = 25) {
    text.resize(std::max(text.size(), width), ' ');
    return text.substr(0, width);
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

std::string Composer::quoteInitials(const std::string& from) {
    return packet::initials(from);
}

std::string Composer::taglineLine(const std::string& tagline, char separator) {
    std::string line = std::string(" ") + separator + " QV " + std::string(resources::kVersion) + "\xE0 " +
                       separator + " " + tagline;
    return line.substr(0, 255);
}

void Composer::setField(int slot, const std::string& text) {
    // The working header record and its field copy change together.
    CurrentMessage& cur = m_run.reader.current;
    cur.fields[static_cast<std::size_t>(slot)] = text;
    h::putText(cur.header.data(), h::kFields[static_cast<std::size_t>(slot)], text);
}

void Composer::replyToMessage() {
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
    if (const auto key = shownMessageKey())
        taglines::grabOnReply(m_taglines, *key, area.text(), m_run.scratch, separator());
    area.setVisible(false);
    const std::string quoted = area.textBetween(range.start, range.end);
    area.clear();
    area.insert(quoted);
    area.insert("\r\n\r\n");
    prefixQuotedLines();
    // The answer goes below the quote.
    area.setSelection(area.length(), area.length());
    const CurrentMessage& cur = m_run.reader.current;
    m_repliedTo.reset();
    if (cur.serial != 0) {
        const std::string& status = cur.fields[CurrentMessage::kStatus];
        m_repliedTo =
            RepliedTo{cur.serial, platform::text::trimTrailingBlanks(cur.fields[CurrentMessage::kNumber]),
                      status.find_first_of("+*") != std::string::npos};
    }
    setField(CurrentMessage::kTo, m_run.reader.current.fields[CurrentMessage::kFrom]);
    setField(CurrentMessage::kFrom, m_run.info.userName());
    m_host.redrawHeader();
    area.setVisible(true);
}

void Composer::prefixQuotedLines() {
    platform::EditArea& area = m_area;
    const std::string prefix = quoteInitials(m_run.reader.current.fields[CurrentMessage::kFrom]) + "> ";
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
    const packet::ReaderState& st = m_run.reader;
    if (st.writingNew) return std::nullopt;
    const platform::ListIndex at = m_run.lists.index.ordinal(st.personalView(), st.entry());
    if (at < 0) return std::nullopt;
    return st.currentFile + "@" + std::to_string(m_run.lists.index[at].offset());
}

void Composer::newMessage() {
    if (!platform::mayDiscard(m_area, m_services.ui)) return;
    m_area.clear();
    m_repliedTo.reset();
    m_run.reader.writingNew = true;
    setField(CurrentMessage::kTo, "ALL" + std::string(22, ' '));
    setField(CurrentMessage::kFrom, m_run.info.userName());
    m_host.redrawHeader();
}

void Composer::conferenceFromName(const std::string& conf) {
    CurrentMessage& cur = m_run.reader.current;
    cur.conferenceDescription = platform::text::trimTrailingBlanks(conf);
    platform::ListModel& descriptions = m_run.lists.confDescriptions;
    descriptions.findNamed(cur.conferenceDescription);
    if (descriptions.selectedIndex() < 0) return;
    m_run.lists.confNumbers.setSelection(descriptions.selectedIndex());
    const std::string number =
        platform::text::trimTrailingBlanks(m_run.lists.confNumbers.selectedText().substr(0, 25));
    int value = 0;
    const auto [end, err] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (err == std::errc() && end == number.data() + number.size()) cur.conference = value;
}

void Composer::appendFooter() {
    platform::EditArea& area = m_area;
    area.setSelection(area.length(), area.length());
    area.insert("\r\n");
    area.insert("---");
    area.insert("\r\n");
    area.insert(taglineLine(m_taglines.current(), separator()));
    area.insert("\r\n");
}

const Composer::RepliedTo* Composer::answering() const {
    if (m_repliedTo && m_repliedTo->serial == m_run.reader.current.serial) return &*m_repliedTo;
    return nullptr;
}

void Composer::send() {
    // Without a packet there is no outbox: refused before anything of the draft changes.
    if (!outboxNamed(m_run.info, m_services.ui)) return;
    m_taglines.applySelectionMode();
    const RepliedTo* answered = answering();
    SendMessageDialog dialog(m_run, m_taglines, m_host, answered && answered->isPrivate);
    if (m_services.ui.execute(dialog) != platform::Dialog::kOk) return;
    setField(CurrentMessage::kFrom, padded(m_run.info.userName()));
    setField(CurrentMessage::kTo, padded(dialog.to()));
    setField(CurrentMessage::kSubject, padded(dialog.subject()));
    conferenceFromName(dialog.conference());
    m_host.redrawHeader();
    appendFooter();

    ReplyFields fields;
    fields.status = dialog.isPrivate() ? '*' : ' ';
    fields.conference = m_run.reader.current.conference;
    std::tie(fields.date, fields.time) = localNow();
    if (answered) fields.reference = answered->number;
    // Once stored, the text is safe: nothing asks before it is replaced.
    if (saveReply(m_services.files, m_services.ui, m_run.paths, m_run.info, m_run.reader.current, fields,
                  replyBodyLines(m_area))) {
        m_area.setModified(false);
    }
}

}  // namespace reply
