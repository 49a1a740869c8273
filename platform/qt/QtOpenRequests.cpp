// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtOpenRequests.h"

namespace platform::qt {

// Ties the request server to Qt's event loop: whenever its descriptor turns readable, every path
// it accepts goes to the listener. When listening fails, no notifier is made.
bool QtOpenRequests::listen(const std::string& socketPath, std::string& why) {
    if (!m_server.listen(socketPath, why)) return false;
    m_notifier = std::make_unique<QSocketNotifier>(m_server.fd(), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] {
        for (const std::string& path : m_server.accept()) m_listener.openRequested(path);
    });
    return true;
}

}  // namespace platform::qt
