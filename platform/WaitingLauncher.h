// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "platform/Launcher.h"

namespace platform {

// A launcher for work on a thread of its own, with no window: waitForEnd blocks the caller
// and runs no events. Programs start as the desktop's launcher starts them (by argument
// vector, Quorvale's own programs first, standard input from /dev/null, a process group of
// their own); a detached start is refused, since nothing would collect it.
class WaitingLauncher final : public Launcher {
  public:
    WaitingLauncher() = default;
    ~WaitingLauncher() override;
    WaitingLauncher(const WaitingLauncher&) = delete;
    WaitingLauncher& operator=(const WaitingLauncher&) = delete;

    Started start(const std::vector<std::string>& argv, bool detached) override;
    bool hasEnded(int handle) override;
    void stop(int handle) override;
    Ended waitForEnd(int handle) override;

  private:
    struct Running {
        pid_t pid = -1;
        int errorsFd = -1;
        std::string errors;
        bool ended = false;
        int waitStatus = 0;
    };
    static void drain(Running& running, bool block);
    static bool reap(Running& running, bool block);
    int m_next = 1;
    std::map<int, Running> m_running;
};

}  // namespace platform
