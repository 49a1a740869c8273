// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/AppHarness.h"

namespace testing_support {

AppHarness::AppHarness(bool firstInstance, platform::Size screen)
    : instance(firstInstance), m_screen(screen), m_cwd(home.path()) {
    // The throw keeps control from returning to the code that reported the fatal error; the box is
    // shown first so that a test can look at its text afterwards.
    platform::setFatalHandler([this](const std::string& message) {
        ui.messageBox(message, "Quorvale", platform::Buttons::Ok);
        throw FatalExit(message);
    });
}

AppHarness::~AppHarness() {
    // The handler captures `this`, so it is cleared here, after the window is gone but before the
    // members it uses die.
    m_window.reset();
    platform::setFatalHandler(nullptr);
}

app::MainWindow& AppHarness::window() {
    // Built on the first call only: `realSound`, `realSpooler` and `dictionary` are read here, and
    // setting them later has no effect until `restart()` builds another window.
    if (!m_window) {
        host = std::make_unique<platform::test::ScriptedHost>(&ui.clipboard(), m_screen);
        m_window = std::make_unique<app::MainWindow>(
            *host,
            platform::Services{ui, files, realSound ? *realSound : sound, launcher,
                               realSpooler ? *realSpooler : spooler, help},
            instance, dictionary);
    }
    return *m_window;
}

bool AppHarness::start() {
    if (beforeStart) beforeStart(window());
    return window().setUp();
}

void AppHarness::settleBase() {
    // Posted work may queue more for the thread, so the rounds go on until one finds nothing
    // posted.
    do {
        if (m_window && m_window->baseKeeper().queue()) m_window->baseKeeper().queue()->waitIdle();
    } while (host && host->runPosted() > 0);
}

void AppHarness::restart() {
    if (m_window && !m_window->destroyed()) m_window->destroy();
    m_window.reset();
    start();
}

}  // namespace testing_support
