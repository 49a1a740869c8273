#include "tests/support/QtApp.h"

#include <QElapsedTimer>
#include <cstdlib>
#include <memory>

#include "platform/qt/OemFont.h"

namespace testing_support {

QApplication& qtApp() {
    // Never destroyed: Qt's font and thread data are gone by the time static objects end.
    static QApplication* app = [] {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "qvtest";
        static char* argv[] = {name, nullptr};
        auto* a = new QApplication(argc, argv);
        platform::qt::OemFont::load(nullptr);
        return a;
    }();
    return *app;
}

void whenModal(std::function<void(QWidget*)> act, std::chrono::milliseconds timeout) {
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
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
