// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/RunState.h"

namespace app {

// Registers unreadLines with the message list for as long as this RunState lives.
RunState::RunState(const packet::ListModels& models) : lists(models) {
    lists.messages.addMarks(&unreadLines);
}

RunState::~RunState() {
    lists.messages.removeMarks(&unreadLines);
}

}  // namespace app
