// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packet/RunState.h"
#include "platform/CommandTable.h"
#include "platform/CuePlayer.h"
#include "platform/Services.h"

namespace conferences {

// Setup, Conferences: the conference groups dialog.
void bind(platform::CommandTable& commands, const packet::RunState& run, const platform::Services& services,
          platform::CuePlayer& cues);

}  // namespace conferences
