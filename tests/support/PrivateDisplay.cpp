// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/PrivateDisplay.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <string>

extern char** environ;

namespace testing_support {

namespace {

pid_t g_server = -1;
pid_t g_manager = -1;

}  // namespace

bool startPrivateDisplay(bool withManager) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const std::string fd = std::to_string(fds[1]);
    const char* xvfb[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen", "0",
                          "1024x768x24", "-nolisten",  "tcp",      nullptr};
    if (posix_spawnp(&g_server, "Xvfb", nullptr, nullptr, const_cast<char**>(xvfb), environ) != 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(fds[0]);
    if (number.empty()) return false;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    if (!withManager) return true;
    const char* openbox[] = {"openbox", nullptr};
    return posix_spawnp(&g_manager, "openbox", nullptr, nullptr, const_cast<char**>(openbox), environ) == 0;
}

void stopPrivateDisplay() {
    for (pid_t* p : {&g_manager, &g_server}) {
        if (*p > 0) {
            kill(*p, SIGTERM);
            waitpid(*p, nullptr, 0);
            *p = -1;
        }
    }
}

void settle(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int i = 0; i < 15; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace testing_support
