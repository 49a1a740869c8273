// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/FontsAhead.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace platform::qt {

FontsAhead::FontsAhead() {
    try {
        // The configuration read here becomes the one every later call uses, Qt's too.
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
    }
}

}  // namespace platform::qt
