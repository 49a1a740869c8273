// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/DialogsHost.h"
#include "platform/CommandTable.h"
#include "platform/CuePlayer.h"
#include "platform/Palette.h"
#include "platform/Services.h"
#include "platform/WindowHost.h"
#include "settings/Paths.h"

namespace dialogs {

// Setup, System, Setup, Twits and Setup, Colors; View, Character Picker; the Help menu.
void bind(platform::CommandTable& commands, const settings::Paths& paths, platform::ColourSettings& colours,
          const platform::Services& services, platform::CuePlayer& cues, platform::WindowHost& window,
          DialogsHost& host);

// Help, About: the program's name and version.
void showAbout(platform::Ui& ui);

}  // namespace dialogs
