// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct Spawned {
    pid_t pid = -1;
    int errorsFd = -1;  // the read end of its error output; -1 for a detached start
};

// Starts a program as Quorvale starts every program: by argument vector, never through a shell,
// Quorvale's own programs first (helperProgram()), standard input from /dev/null, signals as by
// default, in a process group of its own, so that Stop ends what it started too (a detached one
// in a session of its own), its error output on a pipe unless detached, in workingDirectory when
// one is given. Nothing when it cannot be started.
std::optional<Spawned> spawnProgram(const std::vector<std::string>& argv, bool detached,
                                    const std::string& workingDirectory = {});

}  // namespace platform
