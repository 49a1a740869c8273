// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "platform/CommandTable.h"
#include "platform/CuePlayer.h"
#include "platform/EditArea.h"
#include "platform/Services.h"
#include "taglines/TaglineStore.h"

namespace taglines {

// Setup, Taglines (the manager) and the Steal button.
void bind(platform::CommandTable& commands, const platform::Services& services, platform::CuePlayer& cues,
          TaglineStore& store, platform::EditArea& area);

// The tagline manager, modal over whatever window is in front.
void runManager(TaglineStore& store, const platform::Services& services, platform::CuePlayer& cues);

// Steal: the marked text, edited in the Stealing Tagline dialog, becomes the current tagline
// and the last line of the tagline file.
void steal(TaglineStore& store, platform::EditArea& area);

// Auto-Grab, when the user replies to a message: a tagline the message ends with that the
// file does not hold yet is offered (through the Stealing Tagline dialog while Ask When
// Auto-Grabbing is on) or kept quietly. Each message, named by `key`, once a run.
// `separator` is the footer's, of Setup, System.
void grabOnReply(TaglineStore& store, const std::string& key, std::string_view message, char separator);

// The tagline a message ends with: its last line that is not blank, when it begins with
// "..." or is a footer's tagline line (the separator and a blank, a program mark, the
// separator and a blank again; the separator ours or byte 254); the text after those marks.
// Empty when there is none.
std::string endingTagline(std::string_view message, char separator);

}  // namespace taglines
