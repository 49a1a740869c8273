// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts programs by argument vector, never through a shell. A program name without a
// slash is looked for among Quorvale's own programs first, then on PATH. A program reads
// its standard input from /dev/null: one that asks a question gets no answer and cannot
// hang on one.
class Launcher {
  public:
    struct Started {
        int code = 0;  // below 32: the program could not be started
        int handle = 0;
        bool ok() const { return code >= 32; }
    };
    // How an attached program ended.
    struct Ended {
        enum class How { Exited, Crashed, Stopped };
        How how = How::Exited;
        int status = 0;      // the exit status, when it exited
        std::string errors;  // the end of what it wrote to its error output
        bool ok() const { return how == How::Exited && status == 0; }
    };
    static constexpr int kStarted = 33;
    static constexpr int kNotFound = 2;

    virtual ~Launcher() = default;
    // Minimised where the desktop has such a thing. A detached program outlives us.
    virtual Started start(const std::vector<std::string>& argv, bool detached) = 0;
    // Whether an attached program has ended, without waiting; true for other handles.
    virtual bool hasEnded(int handle) = 0;
    // Ends an attached program and the programs it started.
    virtual void stop(int handle) = 0;
    // Waits until an attached program has ended (the windows still paint meanwhile) and tells
    // how; afterwards the handle is forgotten. Other handles give a plain exit.
    virtual Ended waitForEnd(int handle) = 0;
};

// The reason an ended program gives, fit for a message box: the last line it wrote to its error
// output without the "name: " it begins with, else its exit status; empty when it ended well.
std::string endReason(const Launcher::Ended& ended, const std::string& program);

}  // namespace platform
