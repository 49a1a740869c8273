// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "platform/Launcher.h"
#include "platform/Ui.h"

namespace platform {

// Waits for an attached program to end. While it still runs, a box with `text` and Stop
// shows and closes by itself when the program ends; Stop ends the program, and the result
// says it was stopped.
Launcher::Ended awaitProgram(Ui& ui, Launcher& launcher, int handle, std::string_view text);

}  // namespace platform
