#pragma once

#include <string>

namespace platform {

// Queues a file for printing.
class Spooler {
  public:
    virtual ~Spooler() = default;
    virtual bool spool(const std::string& path, const std::string& port, const std::string& jobName) = 0;
};

// Until printing is built: every request is refused.
class NoSpooler final : public Spooler {
  public:
    bool spool(const std::string&, const std::string&, const std::string&) override { return false; }
};

}  // namespace platform
