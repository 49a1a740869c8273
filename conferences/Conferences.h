// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packet/ConferenceTable.h"
#include "packet/PacketInfo.h"
#include "platform/CommandTable.h"
#include "platform/CuePlayer.h"
#include "platform/Services.h"

namespace settings {
// Binds the Setup Conferences command to its dialog; the handler keeps references to the paths,
// packet info, conference table and cue player, so these must outlive it.
class Paths;
}

namespace conferences {

// Setup, Conferences: the conference groups dialog.
void bind(platform::CommandTable& commands, const settings::Paths& paths, const packet::PacketInfo& info,
          const packet::ConferenceTable& conferences, const platform::Services& services,
          platform::CuePlayer& cues);

}  // namespace conferences
