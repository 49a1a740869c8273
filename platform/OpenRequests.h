// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

// Packets that a second copy of the program hands to the copy that runs: over a local socket in
// a directory of the user's own (beside the instance lock). A request names one packet file by
// its absolute path, and nothing else; it is answered "ok" when it was taken, "no" when not.
namespace platform {

// The longest path a request may name.
inline constexpr std::size_t kMaxRequestPath = 4096;

// The window that opens the packets asked for.
class OpenRequestListener {
  public:
    virtual ~OpenRequestListener() = default;
    virtual void openRequested(const std::string& packetPath) = 0;
};

// The copy that runs, as a second copy sees it.
class RunningCopy {
  public:
    virtual ~RunningCopy() = default;
    // False, with the reason, when it could not be asked or did not take the request.
    virtual bool askToOpen(const std::string& packetPath, std::string& why) = 0;
};

// What a request may name: an absolute path of at most kMaxRequestPath bytes, without a zero
// byte or a line break.
bool validRequestPath(std::string_view path);

// The running copy's end: listens on the socket while it lives, and removes it after.
class RequestServer {
  public:
    RequestServer() = default;
    ~RequestServer();
    RequestServer(const RequestServer&) = delete;
    RequestServer& operator=(const RequestServer&) = delete;

    // A socket file left by a copy that ended is replaced; anything else in its place is not.
    bool listen(const std::string& socketPath, std::string& why);
    // The listening socket, for the event loop to watch; -1 before listen.
    int fd() const { return m_fd; }
    // Takes the connections that wait, without waiting for more: the packets asked for, in order.
    // A client of another user, or one that does not send a valid request within a second, is
    // answered "no".
    std::vector<std::string> accept();

  private:
    int m_fd = -1;
    std::string m_path;
};

// A second copy's way to the running one, through its socket.
class SocketRunningCopy final : public RunningCopy {
  public:
    // `listenWait`: how long a copy that has just taken the lock is given to listen.
    explicit SocketRunningCopy(std::string socketPath,
                               std::chrono::milliseconds listenWait = std::chrono::seconds(5))
        : m_socketPath(std::move(socketPath)), m_listenWait(listenWait) {}
    // Waits for the running copy to listen, then up to ten seconds for its answer.
    bool askToOpen(const std::string& packetPath, std::string& why) override;

  private:
    std::string m_socketPath;
    std::chrono::milliseconds m_listenWait;
};

}  // namespace platform
