// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "folders/FolderHost.h"
#include "packet/RunState.h"
#include "platform/CommandTable.h"
#include "platform/CuePlayer.h"
#include "platform/Services.h"
#include "platform/WindowHost.h"

namespace folders {

// Setup, Database and the Unk button (the folder dialog), and the Trash button.
void bind(platform::CommandTable& commands, packet::RunState& run, const platform::Services& services,
          platform::CuePlayer& cues, platform::WindowHost& window, FolderHost& host);

}  // namespace folders
