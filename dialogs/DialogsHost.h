// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace dialogs {

// What the remaining dialogs ask of the window they work for.
class DialogsHost {
  public:
    virtual ~DialogsHost() = default;
    // Reads and shows the current message again, as after a move.
    virtual void loadCurrentMessage() = 0;
    // The twit list has changed: what it screens out is worked out again.
    virtual void twitsChanged() = 0;
    // Setup, System has saved its settings: those that take effect at once do.
    virtual void systemSettingsChanged() {}
};

}  // namespace dialogs
