// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform::qt {

// Before the application object is made: a screen of 2.25 device pixels to each of ours is
// used at 2, so that every pixel of the window, its drawing and the OEM font stays a whole
// block of the screen's pixels.
void useWholeScaleFactors();

}  // namespace platform::qt
