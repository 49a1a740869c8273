// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/CommandTable.h"
#include "platform/CuePlayer.h"
#include "platform/EditArea.h"
#include "platform/Services.h"
#include "spelling/Speller.h"

namespace spelling {

// Setup, Spelling: the spelling dialog on the word it ended with last.
void bind(platform::CommandTable& commands, const platform::Services& services, platform::CuePlayer& cues,
          Speller& speller, const platform::EditArea& area);

}  // namespace spelling
