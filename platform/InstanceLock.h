// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace platform {

// Whether this copy of the program runs alone, as the start-up is told it.
struct InstanceCheck {
    enum class State { Alone, AnotherRuns, Unknown };
    // True: alone; false: another copy runs.
    InstanceCheck(bool alone) : state(alone ? State::Alone : State::AnotherRuns) {}  // NOLINT: a plain answer
    InstanceCheck(State s, std::string reason) : state(s), why(std::move(reason)) {}
    State state;
    std::string why;  // for Unknown: why no lock could be taken
};

// Held while Quorvale runs: one running copy per user and home directory. Copies on other homes
// hold locks of their own; the name of each is made from the home's real path.
class InstanceLock {
  public:
    // The lock file lives in the user's runtime directory (XDG_RUNTIME_DIR) when it is one of his
    // own; else in a directory of his own below /tmp, made for it with mode 0700.
    InstanceLock(const std::string& name, const std::string& home);
    // The same, with the runtime directory (may be empty) and the place of the fallback given.
    InstanceLock(const std::string& name, const std::string& home, const std::string& runtimeDir,
                 const std::string& fallbackBase);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool acquired() const { return m_fd >= 0; }
    // Another copy holds the lock only when it is taken; any other failure leaves the guard off.
    InstanceCheck check() const;
    const std::string& path() const { return m_path; }
    // The directory of the lock file, of the user's own; empty when none was found.
    const std::string& directory() const { return m_directory; }
    // Where the copy that holds the lock takes requests, beside it; empty without a directory.
    const std::string& socketPath() const { return m_socket; }

  private:
    std::string m_directory;
    std::string m_path;
    std::string m_socket;
    int m_fd = -1;
    bool m_heldByAnother = false;
    std::string m_why;
};

}  // namespace platform
