// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace platform {

// Queues a file for printing on the desktop's default printer.
class Spooler {
  public:
    struct Job {
        std::string path;
        std::string name;  // the job's title in the queue
        int copies = 1;
    };

    virtual ~Spooler() = default;
    // True once the queue has taken the job; otherwise `why` says what went wrong, in words
    // a user can act on.
    virtual bool spool(const Job& job, std::string& why) = 0;
};

// For a desktop without printing: every job is refused.
class NoSpooler final : public Spooler {
  public:
    bool spool(const Job&, std::string& why) override {
        why = "this desktop has no printer queue";
        return false;
    }
};

}  // namespace platform
