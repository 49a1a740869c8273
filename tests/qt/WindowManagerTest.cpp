// Under a window manager (a private Xvfb with openbox, started and stopped here) the main
// window has the 640 x 480 of its frame from the start, and keeps it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <string>

#include "resources/Ids.h"
#include "tests/support/RealWindow.h"

extern char** environ;

namespace r = resources;

namespace {

pid_t g_server = -1;
pid_t g_manager = -1;

// Xvfb on a free display it tells through a pipe, then openbox on it.
bool startDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const std::string fd = std::to_string(fds[1]);
    const char* xvfb[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen", "0",
                          "1024x768x24", "-nolisten",  "tcp",      nullptr};
    if (posix_spawnp(&g_server, "Xvfb", nullptr, nullptr, const_cast<char**>(xvfb), environ) != 0)
        return false;
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(fds[0]);
    if (number.empty()) return false;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    const char* openbox[] = {"openbox", nullptr};
    return posix_spawnp(&g_manager, "openbox", nullptr, nullptr, const_cast<char**>(openbox), environ) == 0;
}

void stopDisplay() {
    for (pid_t p : {g_manager, g_server}) {
        if (p > 0) {
            kill(p, SIGTERM);
            waitpid(p, nullptr, 0);
        }
    }
}

bool g_started = false;

// Lets the window manager do its part: until `done`, or `ms` milliseconds, and a moment more.
template <typename Done>
void settle(Done done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int i = 0; i < 15; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

TEST(WindowManager, TheWindowKeepsItsSizeFromTheStart) {
    if (!g_started) GTEST_SKIP() << "no Xvfb with openbox could be started here";
    testing_support::RealWindow w;
    ASSERT_TRUE(w.window->setUp());
    // Framed: the frame is larger than the window inside it.
    settle([&] { return w.host.frameGeometry().size() != w.host.size(); }, 5000);
    ASSERT_NE(w.host.frameGeometry().size(), w.host.size()) << "the window manager framed the window";
    EXPECT_EQ(w.host.frameGeometry().size(), QSize(640, 480));
    const QSize inside = w.host.size();
    w.window->command(r::cmd::kEditBox);
    settle([] { return false; }, 300);
    EXPECT_EQ(w.host.frameGeometry().size(), QSize(640, 480)) << "after the first switch to the edit box";
    EXPECT_EQ(w.host.size(), inside);
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    g_started = startDisplay();
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int result = 0;
    if (g_started) {
        // Let openbox take the screen before the window comes.
        usleep(500000);
        testing_support::qtApp();
        result = RUN_ALL_TESTS();
    } else {
        result = RUN_ALL_TESTS();
    }
    stopDisplay();
    return result;
}
