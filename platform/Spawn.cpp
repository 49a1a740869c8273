// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include "platform/DataDirectory.h"

// Starts a program with posix_spawnp and returns its pid, with the read end of an error pipe
// unless it is detached. File actions and attributes are set up before the spawn and destroyed
// after it, whether or not it worked. The caller then owns the returned descriptor.
extern char** environ;

namespace platform {

std::optional<Spawned> spawnProgram(const std::vector<std::string>& argv, bool detached,
                                    const std::string& workingDirectory) {
    if (argv.empty()) return std::nullopt;
    const std::string program = helperProgram(argv.front());
    // These pointers borrow from argv, and args[0] stays the name as given; only `program` carries
    // what helperProgram() returned.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int errorsPipe[2] = {-1, -1};
    if (!detached && ::pipe2(errorsPipe, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Both pipe ends close on exec, but the copy made as descriptor 2 stays open in the program.
    if (!detached) ::posix_spawn_file_actions_adddup2(&actions, errorsPipe[1], 2);
    if (!workingDirectory.empty()) ::posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    ::posix_spawnattr_setflags(&attributes,
                               static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                  (detached ? POSIX_SPAWN_SETSID : POSIX_SPAWN_SETPGROUP)));
    pid_t pid = -1;
    const int failed = ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, args.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    // While the parent held this write end, a reader would never see the end of the error output.
    if (!detached) ::close(errorsPipe[1]);
    if (failed != 0) {
        if (!detached) ::close(errorsPipe[0]);
        return std::nullopt;
    }
    return Spawned{pid, errorsPipe[0]};
}

}  // namespace platform
