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

// Queues a file for printing.
class Spooler {
  public:
    virtual ~Spooler() = default;
    virtual bool spool(const std::string& path, const std::string& port, const std::string& jobName) = 0;
};

// Shows a help file at its index.
class HelpViewer {
  public:
    virtual ~HelpViewer() = default;
    virtual void showIndex(const std::string& helpFile) = 0;
};

}  // namespace platform

namespace platform {

// Until printing and the help viewer are built: the request is refused, and nothing happens.
class NoSpooler final : public Spooler {
  public:
    bool spool(const std::string&, const std::string&, const std::string&) override { return false; }
};
class NoHelpViewer final : public HelpViewer {
  public:
    void showIndex(const std::string&) override {}
};

}  // namespace platform
