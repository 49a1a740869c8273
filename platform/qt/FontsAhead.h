// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <thread>

namespace platform::qt {

// Reads the system's font configuration (its files and its caches, the most of what the first
// font costs) on a thread of its own, begun before the application object is made, so that the
// window's first font finds it read. Without a thread to spare, the first font reads it.
class FontsAhead {
  public:
    FontsAhead();
    ~FontsAhead() { wait(); }
    FontsAhead(const FontsAhead&) = delete;
    FontsAhead& operator=(const FontsAhead&) = delete;

    // Waits until the configuration is read.
    void wait() {
        if (m_thread.joinable()) m_thread.join();
    }

  private:
    std::thread m_thread;
};

}  // namespace platform::qt
