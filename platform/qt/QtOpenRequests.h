// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSocketNotifier>
#include <memory>
#include <string>

#include "platform/OpenRequests.h"

namespace platform::qt {

// The request socket in Qt's event loop: each request taken is told to the listener at once,
// also while a modal dialog runs its own loop; the listener decides when to act on it.
class QtOpenRequests final {
  public:
    explicit QtOpenRequests(OpenRequestListener& listener) : m_listener(listener) {}
    bool listen(const std::string& socketPath, std::string& why);

  private:
    OpenRequestListener& m_listener;
    RequestServer m_server;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace platform::qt
