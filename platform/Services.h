// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/CuePlayer.h"
#include "platform/Files.h"
#include "platform/HelpViewer.h"
#include "platform/Launcher.h"
#include "platform/Sound.h"
#include "platform/Spooler.h"
#include "platform/Ui.h"

namespace platform {

// The desktop services a window works with, handed down from the program entry.
struct Services {
    Ui& ui;
    Files& files;
    SoundService& sound;
    Launcher& launcher;
    Spooler& spooler;
    HelpViewer& help;
};

}  // namespace platform
