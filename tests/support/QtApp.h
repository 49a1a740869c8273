#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>

namespace testing_support {

// One QApplication for a whole test program, offscreen unless told otherwise.
QApplication& qtApp();

// Calls `act` on the next modal widget that opens (polling activeModalWidget, which is the
// box; activeWindow is not), within a timeout. Returns at once; the act runs from the loop.
void whenModal(std::function<void(QWidget*)> act, std::chrono::milliseconds timeout = std::chrono::seconds(5));

}  // namespace testing_support
