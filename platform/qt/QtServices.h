// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>
#include <QObject>
#include <QSocketNotifier>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Launcher.h"

namespace platform::qt {

// Programs by argument vector, never a shell. They start in the given directory (the home
// directory), else in the current one. The program, its arguments and the directory go to the
// system as the bytes they are: a file name need not be UTF-8, and a QString could not carry it.
class QtLauncher final : public Launcher {
  public:
    explicit QtLauncher(std::string workingDirectory = {})
        : m_workingDirectory(std::move(workingDirectory)) {}
    ~QtLauncher() override;
    Started start(const std::vector<std::string>& argv, bool detached) override;
    bool hasEnded(int handle) override;
    void stop(int handle) override;
    Ended waitForEnd(int handle) override;

  private:
    struct Running {
        pid_t pid = -1;
        int errorsFd = -1;  // the read end of its error output, -1 once closed
        std::unique_ptr<QSocketNotifier> notifier;
        std::string errors;  // the end of its error output
        bool ended = false;
        int waitStatus = 0;
    };
    // Reads what the program wrote to its error output so far, without waiting.
    static void drain(Running& running);
    // Whether the program has ended, collecting its status when it has, without waiting.
    static bool reap(Running& running);
    std::string m_workingDirectory;
    int m_next = 1;
    std::map<int, Running> m_running;
    std::vector<pid_t> m_detached;  // started detached and not yet collected
};

}  // namespace platform::qt
