// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/DialogsHost.h"
#include "packet/RunState.h"
#include "platform/CommandTable.h"
#include "platform/CuePlayer.h"
#include "platform/Services.h"
#include "platform/WindowHost.h"

namespace dialogs {

// Setup, System, Setup, Twits and Setup, Colors; View, Character Picker; the Help menu.
void bind(platform::CommandTable& commands, packet::RunState& run, const platform::Services& services,
          platform::CuePlayer& cues, platform::WindowHost& window, DialogsHost& host);

// Help, About: the program's name and version.
void showAbout(platform::Ui& ui);

}  // namespace dialogs
