// SPDX-License-Identifier: GPL-3.0-or-later
// The socket a second copy hands its packet over by: what it takes, what it refuses, and where
// it lies.
#include "platform/OpenRequests.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "tests/support/TempHome.h"

using platform::RequestServer;
using platform::SocketRunningCopy;
using testing_support::TempHome;
using namespace std::chrono_literals;

namespace {

// The runtime directory, of the user's own.
struct Runtime {
    // The members are built before this body runs, so the directory is there to be closed to
    // everybody but its owner.
    Runtime() { ::chmod(dir.path().c_str(), 0700); }
    std::string socket() const { return dir / "quorvale.socket"; }
    TempHome dir;
};

// Accepts for a while, as the event loop would when the socket is ready.
std::vector<std::string> serve(RequestServer& server, std::future<bool>& client) {
    // The client blocks on its own thread until it is answered, and the answer comes from
    // accept(), so this thread must keep calling it. Waiting on the future does not use it up: the
    // caller still takes the result with get().
    std::vector<std::string> got;
    while (client.wait_for(5ms) != std::future_status::ready) {
        for (auto& p : server.accept()) got.push_back(p);
    }
    // One last call takes what still waits when the client has ended between two rounds.
    for (auto& p : server.accept()) got.push_back(p);
    return got;
}

// A client that sends these bytes as they are and returns the answer.
std::string rawRequest(const std::string& socketPath, const std::string& bytes, bool closeWrite = true) {
    // The bytes go out without any of the checks SocketRunningCopy makes, so the server's own
    // refusals can be tested.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, socketPath.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return "no connection";
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // Ends only the sending side: the server reads to the end of the request while the answer can
    // still come back. Without it the server cannot tell a finished request from a slow one.
    if (closeWrite) ::shutdown(fd, SHUT_WR);
    std::string answer;
    char b[64];
    // recv() gives 0 once the server closes and -1 on an error; either ends the loop, so an answer
    // in several pieces is put together.
    for (ssize_t n; (n = ::recv(fd, b, sizeof b, 0)) > 0;) answer.append(b, static_cast<std::size_t>(n));
    ::close(fd);
    return answer;
}

// bind() makes the socket file and close() leaves it in place. As listen() is never called, a
// connection to it is refused. Returns whether the file was made.
bool leaveStaleSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, path.c_str());
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return bound;
}

}  // namespace

TEST(OpenRequests, ARequestNamesOneAbsolutePathAndNothingElse) {
    using namespace std::string_literals;
    EXPECT_TRUE(platform::validRequestPath("/home/ann/Downloads/MYBOARD.QWK"));
    EXPECT_TRUE(platform::validRequestPath("/a b/ümlaut;$(id).qwk")) << "any name a file may have";
    // The limit is 4096 bytes with the slash counted: 1 + 4095 passes here, 1 + 4096 is refused
    // below.
    EXPECT_TRUE(platform::validRequestPath("/" + std::string(4095, 'x')));
    // The s suffix keeps the zero byte: "/a\0b"s holds four characters, where a plain literal
    // turned into a string would stop at "/a", a valid path.
    for (const std::string& bad :
         {""s, "MYBOARD.QWK"s, "../x.qwk"s, "/a\nb"s, "/a\rb"s, "/a\0b"s, "/" + std::string(4096, 'x')}) {
        EXPECT_FALSE(platform::validRequestPath(bad)) << bad;
    }
}

TEST(OpenRequests, ThePathReachesTheRunningCopyWhichSaysItTookIt) {
    Runtime rt;
    RequestServer server;
    std::string why;
    ASSERT_TRUE(server.listen(rt.socket(), why)) << why;
    struct stat st {};
    ASSERT_EQ(::lstat(rt.socket().c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // 077 covers the group's bits and everybody else's; none of them may be set on the socket
    // itself, whatever the directory allows.
    EXPECT_EQ(st.st_mode & 077, 0u) << "nobody else may connect";

    SocketRunningCopy running(rt.socket());
    std::string clientWhy;
    // askToOpen() waits for the server's answer, so on this thread it would keep serve() from ever
    // running. The future is declared last and waits for its thread when destroyed, so the
    // captured references stay good even if the test ends early.
    auto client = std::async(std::launch::async,
                             [&] { return running.askToOpen("/home/ann/MY BOARD.QWK", clientWhy); });
    // The path comes out without the line end that closes a request on the wire.
    EXPECT_EQ(serve(server, client), std::vector<std::string>{"/home/ann/MY BOARD.QWK"});
    EXPECT_TRUE(client.get()) << clientWhy;
}

TEST(OpenRequests, WhatIsNoRequestIsAnsweredNoAndNotTaken) {
    Runtime rt;
    RequestServer server;
    std::string why;
    ASSERT_TRUE(server.listen(rt.socket(), why)) << why;
    // A good request is one absolute path and one line end, with nothing after it; each case
    // breaks that in one way. The zero byte's case gives its length, 5 + 1 + 9 + 1 = 16, since the
    // literal would otherwise end at the zero.
    const std::pair<const char*, std::string> cases[] = {
        {"relative", "MYBOARD.QWK\n"},
        {"no line end", "/a/MYBOARD.QWK"},
        {"a second line", "/a/MYBOARD.QWK\n--home /etc\n"},
        {"a zero byte", std::string("/a/MY\0BOARD.QWK\n", 16)},
        {"too long", "/" + std::string(5000, 'x') + "\n"},
        {"nothing", ""},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // b = bytes makes a copy because a structured binding cannot be captured by plain
        // reference before C++20.
        auto answer = std::async(std::launch::async, [&, b = bytes] { return rawRequest(rt.socket(), b); });
        std::vector<std::string> got;
        while (answer.wait_for(5ms) != std::future_status::ready) {
            for (auto& p : server.accept()) got.push_back(p);
        }
        // A refusal is told to the client, not just a closed connection, and nothing of it comes
        // out of accept().
        EXPECT_EQ(answer.get(), "no\n");
        EXPECT_TRUE(got.empty());
    }
    // A client that connects and sends nothing keeps the running copy no longer than a second.
    auto silent = std::async(std::launch::async, [&] { return rawRequest(rt.socket(), "", false); });
    std::chrono::steady_clock::duration longest{};
    while (silent.wait_for(5ms) != std::future_status::ready) {
        // Only the accept() call is timed, not the 5 ms wait, since that call is what would hold
        // up the event loop.
        const auto started = std::chrono::steady_clock::now();
        EXPECT_TRUE(server.accept().empty());
        longest = std::max(longest, std::chrono::steady_clock::now() - started);
    }
    // Twice the second that is allowed, so a busy machine does not fail the test.
    EXPECT_LT(longest, 2s);
    EXPECT_EQ(silent.get(), "no\n");
}

TEST(OpenRequests, TheSocketOfACopyThatEndedIsReplacedAndGoesWithTheServer) {
    Runtime rt;
    std::string why;
    // What a killed copy leaves: the socket file, with nobody listening.
    ASSERT_TRUE(leaveStaleSocket(rt.socket()));
    {
        // The block ends the server's life before the lstat() below, which looks for what its
        // destructor leaves.
        RequestServer server;
        // bind() fails on a path that exists, so listen() has to clear the stale socket away
        // first.
        EXPECT_TRUE(server.listen(rt.socket(), why)) << why;
        SocketRunningCopy running(rt.socket());
        std::string clientWhy;
        auto client = std::async(std::launch::async, [&] { return running.askToOpen("/p.qwk", clientWhy); });
        EXPECT_EQ(serve(server, client).size(), 1u);
        EXPECT_TRUE(client.get()) << clientWhy;
    }
    struct stat st {};
    EXPECT_NE(::lstat(rt.socket().c_str(), &st), 0) << "removed when the copy ends";
    // A file that is no socket is never removed for one.
    rt.dir.write("quorvale.socket", "mine");
    // Now a plain file has the socket's name: listen() must tell it from a stale socket and leave
    // its contents alone.
    RequestServer refused;
    EXPECT_FALSE(refused.listen(rt.socket(), why));
    EXPECT_EQ(why, rt.socket() + " is there and is no socket");
    EXPECT_EQ(rt.dir.read("quorvale.socket"), "mine");
}

TEST(OpenRequests, WithNobodyListeningTheSecondCopyIsToldWhyAfterAWhile) {
    Runtime rt;
    // The second argument is how long to go on trying, kept short here because the whole of it is
    // waited out.
    SocketRunningCopy running(rt.socket(), 300ms);
    std::string why;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(running.askToOpen("/p.qwk", why));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms) << "a copy just started is given time";
    // The reason ends with the system's text for the last failed connection: the socket file was
    // never made.
    EXPECT_EQ(why, "it does not listen at " + rt.socket() + ": No such file or directory");
    // A relative path is refused for itself, and the reason from the call before is replaced.
    EXPECT_FALSE(running.askToOpen("relative.qwk", why));
    EXPECT_EQ(why, "the packet's path cannot be handed over");
}

TEST(OpenRequests, ACopyThatListensLateIsWaitedFor) {
    Runtime rt;
    SocketRunningCopy running(rt.socket());
    std::string why;
    auto client = std::async(std::launch::async, [&] { return running.askToOpen("/late.qwk", why); });
    // Long enough for the client to find no socket at first; its default patience must outlast
    // this sleep.
    std::this_thread::sleep_for(300ms);
    RequestServer server;
    std::string listenWhy;
    ASSERT_TRUE(server.listen(rt.socket(), listenWhy)) << listenWhy;
    EXPECT_EQ(serve(server, client), std::vector<std::string>{"/late.qwk"});
    EXPECT_TRUE(client.get()) << why;
}
