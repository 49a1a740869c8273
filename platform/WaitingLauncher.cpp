// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WaitingLauncher.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/DataDirectory.h"

extern char** environ;

namespace platform {

namespace {

constexpr std::size_t kErrorsKept = 4096;

}  // namespace

WaitingLauncher::~WaitingLauncher() {
    for (auto& [handle, running] : m_running) {
        if (!reap(running, false)) {
            ::kill(-running.pid, SIGKILL);
            ::waitpid(running.pid, nullptr, 0);
        }
        if (running.errorsFd >= 0) ::close(running.errorsFd);
    }
}

Launcher::Started WaitingLauncher::start(const std::vector<std::string>& argv, bool detached) {
    if (argv.empty() || detached) return {kNotFound, 0};
    const std::string program = helperProgram(argv.front());
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int errorsPipe[2] = {-1, -1};
    if (::pipe2(errorsPipe, O_CLOEXEC) != 0) return {kNotFound, 0};
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, errorsPipe[1], 2);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    ::posix_spawnattr_setflags(
        &attributes,
        static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP));
    pid_t pid = -1;
    const int failed = ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, args.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    ::close(errorsPipe[1]);
    if (failed != 0) {
        ::close(errorsPipe[0]);
        return {kNotFound, 0};
    }
    Running running;
    running.pid = pid;
    running.errorsFd = errorsPipe[0];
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
    reap(running, true);
    Ended ended;
    const int status = running.waitStatus;
    ended.how = WIFSIGNALED(status) ? Ended::How::Crashed : Ended::How::Exited;
    ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    ended.errors = std::move(running.errors);
    m_running.erase(it);
    return ended;
}

}  // namespace platform
