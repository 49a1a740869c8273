// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "packet/PacketInfo.h"
#include "platform/Files.h"
#include "platform/Launcher.h"
#include "platform/Ui.h"
#include "reply/Draft.h"
#include "settings/Paths.h"

namespace reply {

// HEADERS.DAT for the reply packet, made from the outbox as it is: a section for each reply,
// named by its offset in the outbox in hexadecimal, with "Utf8: true" for a reply written in
// UTF-8 and its To, From and Subject (the QWKE lines' whole texts where it has them) where
// they are UTF-8 text. Empty when no reply needs it (none in UTF-8, none with long texts), so
// that the reply packet of a classic packet is as it always was.
std::string replyHeadersDat(std::string_view outbox);
inline constexpr const char* kHeadersDat = "HEADERS.DAT";

// The draft as the outbox holds it, header block and body: its header's texts in CP437 (the
// whole ones in QWKE's lines where they differ), its body in CP437 with 0xE3 ending each line
// or, when it holds characters CP437 lacks, in UTF-8 with LF; the active flag 0xE1, a blank
// password and logical number, as a new message from a reader carries. `footer` lines at
// the end go unwrapped.
std::string replyBytes(const Draft& draft, std::size_t footer, const std::string& date,
                       const std::string& time);

// Whether a packet has named the outbox; when none has, the user is told so.
bool outboxNamed(const packet::PacketInfo& info, platform::Ui& ui);

// Appends a reply's bytes to the outbox in the work directory, creating the file with its
// identity block first; or, given `replaces`, puts them in place of the queued reply whose
// header starts there, the replies after it moved up or down. All of it lands or none of it:
// on a failure the outbox is as it was, and the user is told. Returns whether it was stored.
bool saveReply(platform::Files& files, platform::Ui& ui, const settings::Paths& paths,
               const packet::PacketInfo& info, const std::string& reply,
               std::optional<std::int64_t> replaces = std::nullopt);

// At exit: when an outbox is in the work directory, offers to pack it into the reply packet
// with the archiver, and waits for it (the user may stop it). The archiver works on a copy of
// the old reply packet in a private directory; only when it ended well does its reply packet
// replace the old one. Otherwise the user is told why, and the old reply packet stays as it
// was. The outbox stays in either case. The reply packet's HEADERS.DAT, when the replies
// need one, is made in that directory and packed after the outbox.
void exportAtExit(platform::Files& files, platform::Ui& ui, platform::Launcher& launcher,
                  const settings::Paths& paths, const packet::PacketInfo& info);

}  // namespace reply
