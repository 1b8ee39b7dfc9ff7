// A server on 127.0.0.1 (ephemeral port) that treats every connection with one
// behaviour, for the answers no honest server gives: trickling, silence, too
// much. The behaviour gets the connection after the request's head has been
// read, and a flag that turns true when the server is being destroyed.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace testutil {
class HostileServer {
 public:
  using Behaviour = std::function<void(int fd, const std::atomic<bool>& stopping)>;
  explicit HostileServer(Behaviour b) : _behaviour(std::move(b)) {
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    ::setsockopt(_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(_fd, 16);
    socklen_t len = sizeof a;
    ::getsockname(_fd, reinterpret_cast<sockaddr*>(&a), &len);
    _port = ntohs(a.sin_port);
    _thread = std::thread([this] {
      while (!_stop) {
        pollfd p{_fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        int c = ::accept(_fd, nullptr, nullptr);
        if (c < 0) continue;
        _connections.emplace_back([this, c] {
          readHead(c);
          _behaviour(c, _stop);
          ::close(c);
        });
      }
    });
  }
  ~HostileServer() {
    _stop = true;
    _thread.join();
    for (auto& t : _connections) t.join();
    ::close(_fd);
  }
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;
  int port() const { return _port; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

  static bool sendAll(int fd, const std::string& bytes) {
    size_t off = 0;
    while (off < bytes.size()) {
      ssize_t n = ::send(fd, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
      if (n <= 0) return false;
      off += static_cast<size_t>(n);
    }
    return true;
  }
  // Headers that announce a long answer, then one byte every `gap` until the
  // client gives up or the server stops.
  static Behaviour trickle(std::chrono::milliseconds gap) {
    return [gap](int fd, const std::atomic<bool>& stopping) {
      if (!sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n")) return;
      while (!stopping && sendAll(fd, "x")) std::this_thread::sleep_for(gap);
    };
  }
  // Takes the request and never says a word.
  static Behaviour silence() {
    return [](int, const std::atomic<bool>& stopping) {
      while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
  }

 private:
  static void readHead(int c) {
    std::string head;
    char ch;
    while (head.find("\r\n\r\n") == std::string::npos && ::read(c, &ch, 1) == 1) head.push_back(ch);
  }
  Behaviour _behaviour;
  int _fd = -1;
  int _port = 0;
  std::atomic<bool> _stop{false};
  std::thread _thread;
  std::vector<std::thread> _connections;
};
}  // namespace testutil
