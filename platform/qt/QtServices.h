// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QProcess>
#include <map>
#include <memory>
#include <string>

#include "platform/Launcher.h"

namespace platform::qt {

// Programs by argument vector through QProcess; never a shell. They start in the given
// directory (the home directory), else in the current one.
class QtLauncher final : public Launcher {
  public:
    explicit QtLauncher(std::string workingDirectory = {})
        : m_workingDirectory(std::move(workingDirectory)) {}
    ~QtLauncher() override;
    Started start(const std::vector<std::string>& argv, bool detached) override;
    bool hasEnded(int handle) override;
    void stop(int handle) override;
    Ended waitForEnd(int handle) override;
    // Where a bare program name is found: beside the running executable, then on PATH.
    static QString resolve(const std::string& program);

  private:
    std::string m_workingDirectory;
    int m_next = 1;
    struct Running {
        std::unique_ptr<QProcess> process;
        std::shared_ptr<QByteArray> errors;  // the end of its error output
    };
    std::map<int, Running> m_running;
};

}  // namespace platform::qt
