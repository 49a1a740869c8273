// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WaitingLauncher.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Spawn.h"

namespace platform {

namespace {

// Starts child processes and keeps a record of each under its handle until waitForEnd collects it
// and erases the record. drain gathers error output and reap fetches the wait status; both can
// look once or block, and both store what they find in the record. A child whose end was noticed
// by hasEnded or stop therefore still has its status for waitForEnd. Children left over are killed
// and collected by the destructor. The constant bounds the error bytes kept for each child.
constexpr std::size_t kErrorsKept = 4096;

}  // namespace

WaitingLauncher::~WaitingLauncher() {
    for (auto& [handle, running] : m_running) {
        // A child already collected must not be signalled, since its pid may by then belong to
        // another process. The minus sign below addresses the whole process group.
        if (!reap(running, false)) {
            ::kill(-running.pid, SIGKILL);
            ::waitpid(running.pid, nullptr, 0);
        }
        if (running.errorsFd >= 0) ::close(running.errorsFd);
    }
}

Launcher::Started WaitingLauncher::start(const std::vector<std::string>& argv, bool detached) {
    if (argv.empty() || detached) return {kNotFound, 0};
    const std::optional<Spawned> spawned = spawnProgram(argv, false);
    if (!spawned) return {kNotFound, 0};
    Running running;
    running.pid = spawned->pid;
    running.errorsFd = spawned->errorsFd;
    const int handle = m_next++;
    m_running[handle] = std::move(running);
    return {kStarted, handle};
}

void WaitingLauncher::drain(Running& running, bool block) {
    while (running.errorsFd >= 0) {
        pollfd watched{running.errorsFd, POLLIN, 0};
        const int ready = ::poll(&watched, 1, block ? -1 : 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return;
        char buffer[4096];
        const ssize_t n = ::read(running.errorsFd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(running.errorsFd);
            running.errorsFd = -1;
            return;
        }
        running.errors.append(buffer, static_cast<std::size_t>(n));
        // The oldest bytes go: 4000 held and 1000 read make 5000, so the first 904 are erased.
        if (running.errors.size() > kErrorsKept) running.errors.erase(0, running.errors.size() - kErrorsKept);
    }
}

bool WaitingLauncher::reap(Running& running, bool block) {
    if (running.ended) return true;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(running.pid, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    // ECHILD means there is no child left to wait for, so it counts as ended, with 0 in place of
    // the unknown status.
    if (r == running.pid || (r < 0 && errno == ECHILD)) {
        running.ended = true;
        running.waitStatus = r == running.pid ? status : 0;
    }
    return running.ended;
}

bool WaitingLauncher::hasEnded(int handle) {
    const auto it = m_running.find(handle);
    if (it == m_running.end()) return true;
    drain(it->second, false);
    return reap(it->second, false);
}

void WaitingLauncher::stop(int handle) {
    const auto it = m_running.find(handle);
    if (it == m_running.end() || reap(it->second, false)) return;
    ::kill(-it->second.pid, SIGKILL);
}

Launcher::Ended WaitingLauncher::waitForEnd(int handle) {
    const auto it = m_running.find(handle);
    if (it == m_running.end()) return {};
    Running& running = it->second;
    // Its error output ends when it and what it started are gone (or closed it).
    drain(running, true);
    // Only after the drain: a child blocked on writing to a full pipe would not end, and this wait
    // would not either.
    reap(running, true);
    Ended ended;
    const int status = running.waitStatus;
    // A child killed through stop ends by a signal too, so it also counts as Crashed, with status
    // 0.
    ended.how = WIFSIGNALED(status) ? Ended::How::Crashed : Ended::How::Exited;
    ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    ended.errors = std::move(running.errors);
    m_running.erase(it);
    return ended;
}

}  // namespace platform
