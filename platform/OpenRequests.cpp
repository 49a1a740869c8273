// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/OpenRequests.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kYes = "ok\n";
constexpr std::string_view kNo = "no\n";
// How long the server reads one request, and how long a client waits for its answer.
constexpr auto kRequestTime = std::chrono::seconds(1);
constexpr auto kAnswerWait = std::chrono::seconds(10);

bool socketAddress(const std::string& path, sockaddr_un& address, std::string& why) {
    address = {};
    address.sun_family = AF_UNIX;
    // The path and its closing zero must both fit: sun_path has 108 bytes on Linux, so 107 is the
    // longest path. The copy below takes size() + 1 bytes for that zero.
    if (path.size() >= sizeof(address.sun_path)) {
        why = path + ": the path is too long for a socket";
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Reads from `fd` until a line feed, the end or `limit` bytes, for at most until `deadline`.
// False on a time-out or an error.
bool readLine(int fd, std::string& line, std::size_t limit, Clock::time_point deadline) {
    char buffer[512];
    // The limit is tested between reads, so `line` may exceed it by part of a buffer. Leaving the
    // loop at the limit or at the end of the stream still returns true, so callers must check the
    // text themselves.
    while (line.find('\n') == std::string::npos && line.size() <= limit) {
        // Worked out afresh on each turn, so a peer that sends one byte at a time cannot stretch
        // the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got < 0) return false;
        if (got == 0) break;
        line.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

void answer(int fd, std::string_view text) {
    // A client that went away must not end this process with SIGPIPE.
    (void)::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
}

bool fromThisUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    // The kernel supplies the peer's uid, so nothing the client sends affects it. A failed query
    // counts as another user.
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

}  // namespace

bool validRequestPath(std::string_view path) {
    // The empty test must precede front(). The set of forbidden bytes is given its length, 3,
    // because a plain literal would end at its leading zero byte.
    return !path.empty() && path.front() == '/' && path.size() <= kMaxRequestPath &&
           path.find_first_of(std::string_view("\0\n\r", 3)) == std::string_view::npos;
}

RequestServer::~RequestServer() {
    // Without a successful listen() there is nothing to remove, and a file found at the path is
    // left alone.
    if (m_fd < 0) return;
    ::close(m_fd);
    ::unlink(m_path.c_str());
}

bool RequestServer::listen(const std::string& socketPath, std::string& why) {
    sockaddr_un address;
    if (!socketAddress(socketPath, address, why)) return false;
    struct stat st {};
    // lstat looks at a symbolic link itself, so a link is refused even when it points to a socket.
    if (::lstat(socketPath.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            why = socketPath + " is there and is no socket";
            return false;
        }
        // The lock is ours, so the copy that made it has ended.
        ::unlink(socketPath.c_str());
    }
    // Non-blocking, so that accept() can empty the queue and return. Close-on-exec keeps the
    // socket out of programs started later.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    // Only this user may connect, whatever the directory allows.
    const mode_t old = ::umask(077);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(old);
    if (!bound || ::listen(fd, 8) != 0) {
        // The reason is taken before close(), which may change errno.
        why = socketPath + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    // Set only once listening has succeeded, since the destructor closes and unlinks by these two.
    m_fd = fd;
    m_path = socketPath;
    return true;
}

std::vector<std::string> RequestServer::accept() {
    std::vector<std::string> paths;
    if (m_fd < 0) return paths;
    for (;;) {
        const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) {
            // An interrupted call or a client that gave up early does not end the round; other
            // errors do, among them EAGAIN when nobody waits.
            if (errno == EINTR || errno == ECONNABORTED) continue;
            break;
        }
        std::string line;
        // The user is checked first, so nothing is read from another user's client. The limit
        // leaves room for the longest path and its line feed.
        const bool read =
            fromThisUser(client) && readLine(client, line, kMaxRequestPath + 1, Clock::now() + kRequestTime);
        // Without a line feed, end + 1 wraps to 0 and would match an empty line, but the path is
        // then empty and validRequestPath() refuses it.
        const std::size_t end = line.find('\n');
        const std::string path = end == std::string::npos ? std::string() : line.substr(0, end);
        // One line, and nothing after it.
        if (read && end + 1 == line.size() && validRequestPath(path)) {
            answer(client, kYes);
            paths.push_back(path);
        } else {
            answer(client, kNo);
        }
        ::close(client);
    }
    return paths;
}

bool SocketRunningCopy::askToOpen(const std::string& packetPath, std::string& why) {
    if (!validRequestPath(packetPath)) {
        why = "the packet's path cannot be handed over";
        return false;
    }
    sockaddr_un address;
    if (!socketAddress(m_socketPath, address, why)) return false;
    const auto listenBy = Clock::now() + m_listenWait;
    int fd = -1;
    for (;;) {
        // Each try takes a new socket, as one whose connect failed is not reliably usable again.
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            why = std::strerror(errno);
            return false;
        }
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) break;
        // Kept because close() may overwrite errno before it is tested and reported. ENOENT means
        // no socket file yet, ECONNREFUSED one that nobody listens on.
        const int err = errno;
        ::close(fd);
        // A copy that has just taken the lock may not listen yet.
        if ((err != ENOENT && err != ECONNREFUSED && err != EINTR) || Clock::now() > listenBy) {
            why = "it does not listen at " + m_socketPath + ": " + std::strerror(err);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::string request = packetPath + "\n";
    std::string reply;
    const bool sent =
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
    // A peer that closes without a word still counts as answered here; its empty reply then fails
    // the comparison with kYes.
    const bool answered = sent && readLine(fd, reply, 16, Clock::now() + kAnswerWait);
    ::close(fd);
    if (!answered) {
        why = "it does not answer";
        return false;
    }
    if (reply != kYes) {
        why = "it did not take the request";
        return false;
    }
    return true;
}

}  // namespace platform
