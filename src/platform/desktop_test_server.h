// A one-thread HTTP server on 127.0.0.1 for the desktop services' tests: each path answers as
// the test set it up, or holds the connection without answering (a server that never replies).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace platform::testing {

// The constructor already listens, so Url is valid before Start. After Start one thread takes
// connections in turn, and the destructor stops it.
class TestHttpServer {
  public:
    struct Reply {
        Reply(int status_ = 200, std::string body_ = {}, bool silent_ = false,
              std::string location_ = {})
            : status(status_),
              body(std::move(body_)),
              silent(silent_),
              location(std::move(location_)) {}
        int status = 200;
        std::string body;
        bool silent = false;  // accept, read, never answer
        std::string location;
        // What Content-Length says: the body's size, nothing (the body ends when the connection
        // closes), or more than is sent (a transfer cut short).
        enum class Length { Exact, None, Longer } length = Length::Exact;
    };

    TestHttpServer() {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port, which getsockname then reads back for Url.
        addr.sin_port = 0;
        ::bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(_fd, 16);
        socklen_t len = sizeof addr;
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
    }
    ~TestHttpServer() {
        _stop = true;
        // The thread adds to `_held`, so it must have ended before those connections are closed.
        if (_thread.joinable()) _thread.join();
        for (int c : _held) ::close(c);
        ::close(_fd);
    }

    // Set every path before Start.
    void Set(const std::string& path, Reply reply) { _replies[path] = std::move(reply); }
    void Start() {
        _thread = std::thread([this] { Serve(); });
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }
    // Counts accepted connections, including those held silent or answered with 404.
    int Requests() const { return _requests; }

  private:
    void Serve() {
        while (!_stop) {
            pollfd p{_fd, POLLIN, 0};
            // Waking every 20 ms lets the loop notice `_stop` even when no client connects.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int c = ::accept(_fd, nullptr, nullptr);
            if (c < 0) continue;
            ++_requests;
            std::string request;
            char buf[4096];
            // A request may arrive in pieces, so reading goes on to the blank line that ends the
            // headers.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            // For "GET /good HTTP/1.1" the path starts at 4 and ends before the space at 9.
            // Without a space, find gives npos, which plus 1 is 0, so the whole text is looked up
            // as a path.
            const std::size_t start = request.find(' ') + 1;
            const std::string path = request.substr(start, request.find(' ', start) - start);
            const auto it = _replies.find(path);
            const Reply reply = it != _replies.end() ? it->second : Reply{404, "no such path"};
            if (reply.silent) {
                // Left open, the connection looks to the client like a server still at work, until
                // the destructor closes it.
                _held.push_back(c);
                continue;
            }
            std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\n";
            if (!reply.location.empty()) out += "Location: " + reply.location + "\r\n";
            if (reply.length != Reply::Length::None)
                out += "Content-Length: " +
                       std::to_string(reply.body.size() +
                                      (reply.length == Reply::Length::Longer ? 100 : 0)) +
                       "\r\n";
            out += "Connection: close\r\n\r\n" + reply.body;
            // A send may take only part of the data, so the rest is sent in further rounds.
            // MSG_NOSIGNAL keeps a client that hangs up early, as one stopping at its size cap
            // does, from ending the test process with SIGPIPE.
            for (std::size_t sent = 0; sent < out.size();) {
                const ssize_t n = ::send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            ::close(c);
        }
    }

    int _fd = -1;
    int _port = 0;
    // The server thread reads this map without a lock, which is why it must be complete before
    // Start.
    std::map<std::string, Reply> _replies;
    std::vector<int> _held;
    std::atomic<bool> _stop{false};
    std::atomic<int> _requests{0};
    std::thread _thread;
};

}  // namespace platform::testing
