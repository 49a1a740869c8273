// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "packet/CurrentMessage.h"
#include "packet/PacketInfo.h"
#include "platform/EditArea.h"
#include "platform/Files.h"
#include "platform/Launcher.h"
#include "platform/Ui.h"
#include "settings/Paths.h"

namespace reply {

// What a stored reply's header block takes besides the working header record.
struct ReplyFields {
    char status = ' ';
    int conference = 0;
    std::string date;       // MM-DD-YY, when it was sent
    std::string time;       // HH:MM
    std::string reference;  // the number of the message replied to, or empty
};

// The body lines of the message area: every line but the last, each at most 255 bytes (a
// longer one is written as several, so that no typed text is lost). The lines before
// `shownUntil` go as the area shows them, each piece of its soft wrap a line; the rest whole.
std::vector<std::string> replyBodyLines(const platform::EditArea& area, int shownUntil = 0);

// QWKE's lines for a To or Subject longer than the header's 25 bytes, ended by a blank line,
// to go first in the body; none when both fit.
std::vector<std::string> qwkeHeaderLines(const packet::CurrentMessage& current);

// HEADERS.DAT for the reply packet, made from the outbox as it is: a section for each reply,
// named by its offset in the outbox in hexadecimal, with "Utf8: true" for a reply written in
// UTF-8 and its To, From and Subject (the QWKE lines' whole texts where it has them) where
// they are UTF-8 text. Empty when no reply needs it (none in UTF-8, none with long texts), so
// that the reply packet of a classic packet is as it always was.
std::string replyHeadersDat(std::string_view outbox);
inline constexpr const char* kHeadersDat = "HEADERS.DAT";

// The identity block and header block fields, as the outbox holds them.
std::string replyBytes(const packet::CurrentMessage& current, const ReplyFields& fields,
                       const std::vector<std::string>& lines);

// Whether a packet has named the outbox; when none has, the user is told so.
bool outboxNamed(const packet::PacketInfo& info, platform::Ui& ui);

// Appends the reply to the outbox in the work directory, creating the file with its identity
// block first. All of it lands or none of it: on a failure the outbox is as it was, and the
// user is told. Returns whether the reply was stored.
bool saveReply(platform::Files& files, platform::Ui& ui, const settings::Paths& paths,
               const packet::PacketInfo& info, const packet::CurrentMessage& current,
               const ReplyFields& fields, const std::vector<std::string>& lines);

// At exit: when an outbox is in the work directory, offers to pack it into the reply packet
// with the archiver, and waits for it (the user may stop it). The archiver works on a copy of
// the old reply packet in a private directory; only when it ended well does its reply packet
// replace the old one. Otherwise the user is told why, and the old reply packet stays as it
// was. The outbox stays in either case. The reply packet's HEADERS.DAT, when the replies
// need one, is made in that directory and packed after the outbox.
void exportAtExit(platform::Files& files, platform::Ui& ui, platform::Launcher& launcher,
                  const settings::Paths& paths, const packet::PacketInfo& info);

}  // namespace reply
