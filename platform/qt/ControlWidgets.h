// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QWidget>
#include <string>

#include "platform/Control.h"

namespace platform::qt {

// What the widgets of controls report, for the window or dialog they stand on to handle.
class ControlEvents {
  public:
    virtual ~ControlEvents() = default;
    // A button, check box or radio button was clicked.
    virtual void clicked(int id) = 0;
    // The user changed the text of an edit field or of a combo's edit part.
    virtual void edited(int id, const std::string& text) = 0;
    // The user chose an entry of a list.
    virtual void chose(int id, int index) = 0;
    virtual void doubleClicked(int id) = 0;
};

// The widget of a control, at its rectangle (in pixels) on `parent`, kept in step with the
// control's model from then on. One builder per kind serves the dialogs and the main window.
// A drop-down list's rectangle includes its dropped part; closed, it is `closedListHeight`
// high. Returns nullptr for the message area, which its window makes itself.
QWidget* buildControlWidget(Control& control, const QRect& at, QWidget* parent, ControlEvents& events,
                            int closedListHeight);

}  // namespace platform::qt
