// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/PrivateDisplay.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

// Runs an Xvfb server, and openbox if asked for, as child processes and points DISPLAY at that
// server. The two process ids are shared state: starting fills them, stopping ends those children
// and clears them. Start it before the QApplication is built, which connects to whatever DISPLAY
// names then. A start that fails halfway can leave a child running, which `stopPrivateDisplay`
// still ends.
extern char** environ;

namespace testing_support {

namespace {

pid_t g_server = -1;
pid_t g_manager = -1;

// Whether a window manager has taken the screen: it names its check window on the root window.
bool managerRuns() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    bool found = false;
    if (!xcb_connection_has_error(c)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        constexpr const char* kCheck = "_NET_SUPPORTING_WM_CHECK";
        // The 1 asks only for an existing atom, so the question itself does not create the name.
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(std::strlen(kCheck)), kCheck), nullptr);
        if (atom && atom->atom != XCB_ATOM_NONE) {
            xcb_get_property_reply_t* p = xcb_get_property_reply(
                c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
            // A property that is not set still gets a reply, but one of length 0.
            found = p && xcb_get_property_value_length(p) > 0;
            std::free(p);
        }
        std::free(atom);
    }
    xcb_disconnect(c);
    return found;
}

}  // namespace

bool startPrivateDisplay(bool withManager) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const std::string fd = std::to_string(fds[1]);
    // With -displayfd the server picks a free display number itself and writes it, with a line
    // end, to the inherited pipe once it is ready.
    const char* xvfb[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen", "0",
                          "1024x768x24", "-nolisten",  "tcp",      nullptr};
    if (posix_spawnp(&g_server, "Xvfb", nullptr, nullptr, const_cast<char**>(xvfb), environ) != 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    // Were this write end kept open, the read below would never see the end of the pipe if the
    // server died early.
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(fds[0]);
    if (number.empty()) return false;
    // The number "5" becomes ":5"; it is set before openbox is spawned, which inherits it through
    // `environ`.
    setenv("DISPLAY", (":" + number).c_str(), 1);
    if (!withManager) return true;
    const char* openbox[] = {"openbox", nullptr};
    if (posix_spawnp(&g_manager, "openbox", nullptr, nullptr, const_cast<char**>(openbox), environ) != 0)
        return false;
    // Windows made before the manager runs would not be managed: wait until it has the screen.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!managerRuns()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void stopPrivateDisplay() {
    for (pid_t* p : {&g_manager, &g_server}) {
        // An id of -1 must not reach kill, where it means every process that may be signalled.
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
    // Up to 15 more rounds take in events that follow from the awaited state; a timeout is not
    // reported, so the caller checks the state itself.
    for (int i = 0; i < 15; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace testing_support
