#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts programs by argument vector, never through a shell. A program name without a
// slash is looked for beside the running executable first, then on PATH.
class Launcher {
  public:
    struct Started {
        int code = 0;  // below 32: the program could not be started
        int handle = 0;
        bool ok() const { return code >= 32; }
    };
    static constexpr int kStarted = 33;
    static constexpr int kNotFound = 2;

    virtual ~Launcher() = default;
    // Minimised where the desktop has such a thing. A detached program outlives us.
    virtual Started start(const std::vector<std::string>& argv, bool detached) = 0;
    // Waits until an attached program has ended; returns at once for other handles.
    virtual void waitForEnd(int handle) = 0;
};

}  // namespace platform
