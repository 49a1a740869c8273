// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packet/CurrentMessage.h"
#include "packet/HeaderLists.h"
#include "packet/PacketInfo.h"
#include "packet/Place.h"
#include "reply/Draft.h"
#include "settings/Paths.h"
#include "spelling/SpellingOptions.h"

namespace reply {

// What composing reads and sets, each part owned by the app: the packet and its lists, the
// place of the message shown, the message shown itself (which Reply answers), the draft being
// written, the spelling options that Send looks at, and whether the area shows the kludge lines.
struct ReplyRun {
    const settings::Paths& paths;
    const packet::PacketInfo& info;
    packet::HeaderLists& lists;
    const packet::Place& place;
    packet::CurrentMessage& current;
    Draft& draft;
    const spelling::SpellingOptions& spelling;
    // View, Kludge Lines (the reader's): the message area shows the kludge lines, which a
    // quote leaves out.
    const bool& showKludges;
};

}  // namespace reply
