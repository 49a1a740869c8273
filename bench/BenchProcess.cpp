// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/BenchProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

// Spawns child programs and judges them by how they exit. timed measures one from spawn to exit;
// probed captures standard output through a pipe and parses three numbers from it. Both build
// their argument arrays with pointers and reap the child through exitedWell, which must run only
// after a successful spawn, when pid is set.
extern char** environ;

namespace bench {

namespace {

// The result borrows from texts, which must outlive it unchanged. {"ls", "-l"} gives three
// entries, the last null, which ends the array for the spawn.
std::vector<char*> pointers(const std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (const std::string& t : texts) out.push_back(const_cast<char*>(t.c_str()));
    out.push_back(nullptr);
    return out;
}

bool exitedWell(pid_t pid, bool anyStatus = false) {
    int status = 0;
    // A child killed by a signal fails even with anyStatus; an exit with 1 then passes.
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && (anyStatus || WEXITSTATUS(status) == 0);
}

}  // namespace

long long monotonicNow() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

double timed(const std::vector<std::string>& args, bool anyStatus) {
    std::vector<char*> argv = pointers(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0 || !exitedWell(pid, anyStatus)) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool probed(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& dir,
            const std::string& log, Probe& probe) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        // The = in the comparison keeps an added PATHS=/x from dropping the inherited PATH.
        const bool replaced = std::any_of(
            env.begin(), env.end(), [&name](const std::string& v) { return v.rfind(name + "=", 0) == 0; });
        if (!replaced) environment.push_back(entry);
    }
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(environment);

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 made by dup2 stays open in the child, while O_CLOEXEC closes both pipe
    // originals there.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string printed;
    char buffer[4096];
    // Reads to the end before waiting: a child that filled the pipe would block, and waitpid with
    // it. The parent's write end has to be closed first, or the end never comes.
    for (ssize_t n; spawned == 0 && (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) break;
        printed.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    if (spawned != 0 || !exitedWell(pid)) return false;
    // Searching from the back skips whatever was printed before the last probe line.
    const std::size_t at = printed.rfind("started ");
    return at != std::string::npos && std::sscanf(printed.c_str() + at, "started %lld shown %lld peak %lld",
                                                  &probe.started, &probe.shown, &probe.peakKiB) == 3;
}

}  // namespace bench
