// SPDX-License-Identifier: GPL-3.0-or-later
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
void whenModal(std::function<void(QWidget*)> act,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

}  // namespace testing_support

namespace testing_support {

// While it lives, answers every modal widget that opens: message boxes with their default
// button, dialogs with Cancel (OK when they have no Cancel). A policy may act instead; it
// returns true when it has dealt with the widget.
class AutoAnswer {
  public:
    using Policy = std::function<bool(QWidget*)>;
    explicit AutoAnswer(Policy policy = {});
    ~AutoAnswer();
    int answered() const { return m_answered; }

  private:
    QTimer m_timer;
    Policy m_policy;
    int m_answered = 0;
};

}  // namespace testing_support
