// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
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
    // In a reply written in UTF-8 the line is UTF-8 too: the separator and the mark as their
    // characters, a tagline of the tagline file's CP437 likewise.
    static std::string taglineLine(const std::string& tagline, char separator = static_cast<char>(0xFE),
                                   platform::Encoding encoding = platform::Encoding::Cp437);

    void prefixQuotedLines();
    void appendFooter();
    void conferenceFromName(const std::string& conf);

    // The current date and time in the form the header fields take.
    static std::pair<std::string, std::string> localNow();

  private:
    void setField(int slot, const std::string& text);
    // To, From or Subject: the header's field takes what fits, the current message the whole.
    void setHeaderText(packet::LongFields::Field which, std::string_view text, platform::Encoding encoding);
    // The shown message's file and offset; none while no message is shown or after New.
    std::optional<std::string> shownMessageKey() const;
    // The tagline separator of Setup, System, as it stands in "qv.sys" now.
    char separator() const;

    // The message a Reply quoted. The reply answers it while it is still the message read in:
    // its number becomes the reply's reference, and private mail gets a private reply.
    struct RepliedTo {
        std::uint64_t serial = 0;
        std::string number;
        bool isPrivate = false;
    };
    // The message being answered, or nullptr when what is sent is no reply to the message read in.
    const RepliedTo* answering() const;

    ReplyRun m_run;
    platform::Services m_services;
    platform::EditArea& m_area;
    taglines::TaglineStore& m_taglines;
    ComposeHost& m_host;
    std::optional<RepliedTo> m_repliedTo;
};

}  // namespace reply
