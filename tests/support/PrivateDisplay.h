// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace testing_support {

// An Xvfb on a free display of its own, DISPLAY pointed at it, with openbox on it when
// `withManager`, which has taken the screen on return; false when it cannot be started here. Stopped by
// stopPrivateDisplay.
bool startPrivateDisplay(bool withManager);
void stopPrivateDisplay();

// Lets the X server and the window manager do their part: until `done`, or `ms`
// milliseconds, and a moment more.
void settle(const std::function<bool()>& done, int ms);

}  // namespace testing_support
