// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtServices.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <filesystem>

#include "platform/Spawn.h"

namespace platform::qt {

namespace {

// Of a program's error output, the last this many bytes are kept.
constexpr std::size_t kErrorsKept = 4096;
// How long the end of the run gives a program still running before it is ended.
constexpr int kEndWaitMs = 2000;
// The step between two looks at a running program, at the end of the run and in waitForEnd().
constexpr int kPollMs = 50;

// Collects detached programs that have ended, so that none stays a zombie.
void collect(std::vector<pid_t>& pids) {
    // Zero means still running and keeps the pid. The pid itself means just collected and -1 means
    // nothing to wait for, so both leave the list.
    std::erase_if(pids, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace

// Each program started attached gets up to kEndWaitMs, 40 sleeps of 50 ms, to end by itself; then
// it is killed and collected by a blocking wait. Detached ones are neither waited for nor killed.
QtLauncher::~QtLauncher() {
    for (auto& [handle, running] : m_running) {
        for (int waited = 0; !reap(running) && waited < kEndWaitMs; waited += kPollMs)
            ::usleep(kPollMs * 1000);
        if (!running.ended) {
            ::kill(-running.pid, SIGKILL);
            ::kill(running.pid, SIGKILL);
            ::waitpid(running.pid, nullptr, 0);
        }
        running.notifier.reset();
        if (running.errorsFd >= 0) ::close(running.errorsFd);
    }
    collect(m_detached);
}

// Relies on the O_NONBLOCK set in start(): read() then fails once the pipe is empty, which ends
// the loop instead of blocking the caller.
void QtLauncher::drain(Running& running) {
    if (running.errorsFd < 0) return;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(running.errorsFd, buffer, sizeof buffer);
        if (n > 0) {
            running.errors.append(buffer, static_cast<std::size_t>(n));
            // Only the tail stays: 4000 bytes kept and 500 new ones make 4500, so the first 404
            // go.
            if (running.errors.size() > kErrorsKept)
                running.errors.erase(0, running.errors.size() - kErrorsKept);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) {
            // Everyone who could write to it is gone. This may run inside the notifier's own
            // signal, so it goes later.
            if (running.notifier) {
                running.notifier->setEnabled(false);
                running.notifier.release()->deleteLater();
            }
            ::close(running.errorsFd);
            running.errorsFd = -1;
        }
        return;
    }
}

// Once the status is collected the system may give the pid to another process, so an ended program
// is never waited for again.
bool QtLauncher::reap(Running& running) {
    if (running.ended) return true;
    int status = 0;
    const pid_t r = ::waitpid(running.pid, &status, WNOHANG);
    // ECHILD means the status can no longer be had. The program then counts as ended with status
    // 0, which waitForEnd() reports as a plain exit; otherwise its loop would never finish.
    if (r == running.pid || (r < 0 && errno == ECHILD)) {
        running.ended = true;
        running.waitStatus = r == running.pid ? status : 0;
    }
    return running.ended;
}

// An attached program gets a handle, which stays valid until waitForEnd() erases its entry.
// Detached programs and failures return handle 0.
Launcher::Started QtLauncher::start(const std::vector<std::string>& argv, bool detached) {
    collect(m_detached);
    if (argv.empty()) return {kNotFound, 0};
    const std::optional<Spawned> spawned = spawnProgram(argv, detached, m_workingDirectory);
    if (!spawned) return {kNotFound, 0};
    const pid_t pid = spawned->pid;
    if (detached) {
        m_detached.push_back(pid);
        return {kStarted, 0};
    }
    Running running;
    running.pid = pid;
    running.errorsFd = spawned->errorsFd;
    ::fcntl(running.errorsFd, F_SETFL, ::fcntl(running.errorsFd, F_GETFL) | O_NONBLOCK);
    const int handle = m_next++;
    // References into a std::map survive later insertions, so kept stays good while other programs
    // start.
    Running& kept = m_running[handle] = std::move(running);
    // Read as it comes, so that a program that says much never waits for us to read it.
    if (QCoreApplication::instance()) {
        kept.notifier = std::make_unique<QSocketNotifier>(kept.errorsFd, QSocketNotifier::Read);
        QObject::connect(kept.notifier.get(), &QSocketNotifier::activated, kept.notifier.get(),
                         [this, handle] {
                             // Looked up by handle at each signal, since the entry may have been
                             // erased in the meantime.
                             if (auto it = m_running.find(handle); it != m_running.end()) drain(it->second);
                         });
    }
    return {kStarted, handle};
}

// An unknown handle, or one already waited for, counts as ended. The entry stays, so the result
// can still be fetched.
bool QtLauncher::hasEnded(int handle) {
    auto it = m_running.find(handle);
    if (it == m_running.end()) return true;
    drain(it->second);
    return reap(it->second);
}

// Reaping first keeps the signals from a pid that is no longer this program's. The negative pid
// addresses the process group of that number, the second call the process itself. The status is
// left for a later reap().
void QtLauncher::stop(int handle) {
    auto it = m_running.find(handle);
    if (it == m_running.end() || reap(it->second)) return;
    ::kill(-it->second.pid, SIGKILL);
    ::kill(it->second.pid, SIGKILL);
}

// Blocks the caller but keeps timers and painting going, with user input held back. An unknown
// handle gives a default result.
Launcher::Ended QtLauncher::waitForEnd(int handle) {
    auto it = m_running.find(handle);
    if (it == m_running.end()) return {};
    Running& running = it->second;
    for (;;) {
        drain(running);
        if (reap(running)) break;
        // Output wakes the wait early; with the pipe closed there is nothing to watch, so it only
        // sleeps.
        if (running.errorsFd >= 0) {
            pollfd watched{running.errorsFd, POLLIN, 0};
            ::poll(&watched, 1, kPollMs);
        } else {
            ::usleep(kPollMs * 1000);
        }
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Takes what was written between the last drain and the program's end.
    drain(running);
    Ended ended;
    const int status = running.waitStatus;
    ended.how = WIFSIGNALED(status) ? Ended::How::Crashed : Ended::How::Exited;
    ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    ended.errors = std::move(running.errors);
    running.notifier.reset();
    // Still open when a process the program left behind holds the write end.
    if (running.errorsFd >= 0) ::close(running.errorsFd);
    m_running.erase(it);
    return ended;
}

}  // namespace platform::qt
