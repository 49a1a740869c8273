#pragma once

#include "platform/CommandTable.h"
#include "platform/CuePlayer.h"
#include "platform/Services.h"

namespace dialogs {

// The Help menu.
void bind(platform::CommandTable& commands, const platform::Services& services, platform::CuePlayer& cues);

}  // namespace dialogs
