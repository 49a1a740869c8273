// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/QtApp.h"

#include <QElapsedTimer>
#include <cstdlib>
#include <memory>

#include "platform/qt/HighDpi.h"
#include "platform/qt/OemFont.h"

namespace testing_support {

// Sets up Qt for test programs and answers modal widgets that would otherwise block them. The
// platform choice and the scale factors have to be in place before the application object is
// built, and the font is loaded after it. Both helpers that answer modals poll from timers, so
// they act only while an event loop runs, the modal widget's own loop included.
QApplication& qtApp() {
    // Never destroyed: Qt's font and thread data are gone by the time static objects end.
    static QApplication* app = [] {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "qvtest";
        static char* argv[] = {name, nullptr};
        platform::qt::useWholeScaleFactors();
        auto* a = new QApplication(argc, argv);
        platform::qt::OemFont::load(nullptr);
        return a;
    }();
    return *app;
}

void whenModal(std::function<void(QWidget*)> act, std::chrono::milliseconds timeout) {
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // The function holds a pointer to itself so that a timer can call it again. Clearing it on
    // both exits breaks that cycle, and nothing captured may be touched afterwards.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act = std::move(act), clock, timeout, poll] {
        if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible()) {
            act(w);
            *poll = nullptr;
            return;
        }
        if (clock->elapsed() > timeout.count()) {
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(10, [poll] {
            if (*poll) (*poll)();
        });
    };
    QTimer::singleShot(0, [poll] {
        if (*poll) (*poll)();
    });
}

}  // namespace testing_support

#include <QMessageBox>
#include <QPushButton>

namespace testing_support {

AutoAnswer::AutoAnswer(Policy policy) : m_policy(std::move(policy)) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) return;
        // Counted before the policy runs, so widgets that the policy deals with are included.
        ++m_answered;
        if (m_policy && m_policy(w)) return;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            // Without a default button the first one is taken; value(0) gives null for a box with
            // no buttons.
            QAbstractButton* b = box->defaultButton() ? static_cast<QAbstractButton*>(box->defaultButton())
                                                      : box->buttons().value(0);
            if (b) b->click();
            return;
        }
        QPushButton* ok = nullptr;
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            if (b->text() == "Cancel") {
                b->click();
                return;
            }
            if (b->text() == "OK" && b->isVisible()) ok = b;
        }
        if (ok) ok->click();
    });
    m_timer.start(20);
}

AutoAnswer::~AutoAnswer() {
    m_timer.stop();
}

}  // namespace testing_support
