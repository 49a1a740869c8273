// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProgramWait.h"

namespace platform {

// Skips the box when the program has already ended. If waitBox returns false, the program is
// stopped, but waitForEnd() still supplies the result before it is marked Stopped.
Launcher::Ended awaitProgram(Ui& ui, Launcher& launcher, int handle, std::string_view text) {
    if (!launcher.hasEnded(handle) &&
        !ui.waitBox(text, "Quorvale", [&launcher, handle] { return launcher.hasEnded(handle); })) {
        launcher.stop(handle);
        Launcher::Ended ended = launcher.waitForEnd(handle);
        ended.how = Launcher::Ended::How::Stopped;
        return ended;
    }
    return launcher.waitForEnd(handle);
}

}  // namespace platform
