// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/HighDpi.h"

#include <QGuiApplication>

namespace platform::qt {

// Rounds fractional screen scale factors down, so a factor of 1.75 becomes 1.
void useWholeScaleFactors() {
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Floor);
}

}  // namespace platform::qt
