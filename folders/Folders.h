// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "folders/FolderHost.h"
#include "packet/CurrentMessage.h"
#include "packet/CurrentScan.h"
#include "platform/CommandTable.h"
#include "platform/CuePlayer.h"
#include "platform/Services.h"
#include "platform/WindowHost.h"

namespace folders {

// Setup, Database and the Unk button (the folder dialog), and the Trash button.
// `current` is the message shown, which the folder dialog's Add appends.
void bind(platform::CommandTable& commands, const packet::CurrentSource& run,
          const packet::CurrentMessage& current, const platform::Services& services,
          platform::CuePlayer& cues, platform::WindowHost& window, FolderHost& host);

}  // namespace folders
