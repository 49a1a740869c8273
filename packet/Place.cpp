// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/Place.h"

namespace packet {

// Clears the counts and moves the place, with every view change ending in goTo().
void Place::reset() {
    m_messageCount = 0;
    m_personalCount = 0;
    switchView(false);
}

void Place::switchView(bool personal, Index entry) {
    m_personalView = personal;
    goTo(entry);
}

}  // namespace packet
