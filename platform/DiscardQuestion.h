// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/EditArea.h"
#include "platform/Ui.h"

namespace platform {

inline constexpr const char* kDiscardQuestion = "Discard the message you are writing?";

// Every command that would replace the message area's text or end the program asks this
// first. True when it may go on: the user has changed nothing since the text was last loaded
// or sent, or answers OK to "Discard the message you are writing?". Cancel: false, and the
// command changes nothing.
bool mayDiscard(const EditArea& area, Ui& ui);

}  // namespace platform
