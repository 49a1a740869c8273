#pragma once

#include <string>

namespace platform {

// Held while Quorvale runs: one running copy per user.
class InstanceLock {
  public:
    // The lock file lives in the user's runtime directory (XDG_RUNTIME_DIR), else in /tmp.
    explicit InstanceLock(const std::string& name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool acquired() const { return m_fd >= 0; }
    const std::string& path() const { return m_path; }

  private:
    std::string m_path;
    int m_fd = -1;
};

}  // namespace platform
