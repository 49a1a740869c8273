// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <set>
#include <string>

#include "platform/CommandTable.h"
#include "platform/EditArea.h"
#include "platform/Services.h"
#include "reply/ComposeHost.h"
#include "reply/ReplyRun.h"
#include "taglines/TaglineStore.h"

namespace reply {

// Reply, New and Send: composing in the message area and storing the reply in the outbox.
class Composer {
  public:
    static constexpr int kQuoteLimit = 10;

    Composer(const ReplyRun& run, const platform::Services& services, platform::EditArea& area,
             taglines::TaglineStore& taglines, ComposeHost& host)
        : m_run(run), m_services(services), m_area(area), m_taglines(taglines), m_host(host) {}

    // Reply, New and Send.
    void bind(platform::CommandTable& commands);

    void replyToMessage();
    void newMessage();
    void send();

    // The quote initials of a From field.
    static std::string quoteInitials(const std::string& from,
                                     platform::Encoding encoding = platform::Encoding::Cp437);
    // The footer's tagline line: blank, the separator, " QV " and the version, 0xE0, blank, the
    // separator, blank, the tagline.
    // In a message area in UTF-8 the line is UTF-8 too: the separator and the mark as their
    // characters, a tagline of the tagline file's CP437 likewise.
    static std::string taglineLine(const std::string& tagline, char separator = static_cast<char>(0xFE),
                                   platform::Encoding encoding = platform::Encoding::Cp437);

    void appendFooter();
    void conferenceFromName(const std::string& conf);

    // The current date and time in the form the header fields take.
    static std::pair<std::string, std::string> localNow();

  private:
    // The shown message's file and offset; none while no message is shown or after New.
    std::optional<std::string> shownMessageKey() const;
    // The header offset of the message shown; none while no message is shown or after New.
    std::optional<std::int64_t> shownOffset() const;
    // The same of the queued reply shown, when the outbox is the source.
    std::optional<std::int64_t> shownQueuedReply() const;
    // The text (UTF-8) of the shown message's first kludge line for `word`; empty for none.
    std::string shownKludge(std::string_view word) const;
    // The Message-ID of the message shown; empty for none.
    std::string shownMessageId() const;
    // The tagline separator of Setup, System, as it stands in "qv.sys" now.
    char separator() const;
    // The pieces of the message's lines that Reply quotes; nullopt on Cancel.
    std::optional<std::vector<std::string>> quotedPieces();
    // A draft of what Send stores when neither Reply nor New began one: the queued reply
    // shown, to be stored in its place, or a message with the shown one's addressing.
    void draftFromShown();
    // How many of the area's lines come before the old footer that a queued reply shown ends
    // with, which the new one replaces; all of them without one.
    std::size_t withoutOldFooter(const std::vector<std::string>& lines) const;
    void removeFooter();
    // Empty or unchanged text, and UTF-8 for a board that showed no sign of it, ask first.
    bool mayStoreText();
    bool mayStoreUtf8();
    bool outboxHoldsUtf8() const;
    // The area's text, with the footer Send appends, goes to the draft as typed.
    void takeText(std::size_t& footerLines);
    void begin(bool isNew);

    ReplyRun m_run;
    platform::Services m_services;
    platform::EditArea& m_area;
    taglines::TaglineStore& m_taglines;
    ComposeHost& m_host;
    // The boards told in this run that a message goes out in UTF-8.
    std::set<std::string> m_toldUtf8;
};

}  // namespace reply
