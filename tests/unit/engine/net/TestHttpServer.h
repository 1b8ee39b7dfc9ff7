// A small HTTP/1.1 server on 127.0.0.1 (ephemeral port) for client tests:
// one thread per connection, one request per connection, answers from a
// handler function.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testutil {
// The handler runs on the connection threads, so two clients at once call it at the same time;
// whatever it captures must cope with that and must outlive the server.
class TestHttpServer {
 public:
  struct Request {
    std::string method, path, body;
    std::map<std::string, std::string> headers;  // names in lower case
  };
  struct Response {
    int status = 200;
    std::string body;
  };
  using Handler = std::function<Response(const Request&)>;

  explicit TestHttpServer(Handler handler) : _handler(std::move(handler)) {
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    ::setsockopt(_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // The zeroed address leaves the port at 0, which lets bind choose a free one; getsockname
    // below then reads back the port chosen.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(_fd, 64);
    socklen_t len = sizeof a;
    ::getsockname(_fd, reinterpret_cast<sockaddr*>(&a), &len);
    _port = ntohs(a.sin_port);
    // Started last, once the socket listens and the mutex and connection list, declared after the
    // thread, are constructed.
    _acceptor = std::thread([this] { acceptLoop(); });
  }
  ~TestHttpServer() {
    _stop = true;
    // The acceptor is joined first, so no new connection thread can appear after the list is
    // taken. The listening socket closes only when no thread can still poll it.
    _acceptor.join();
    std::vector<std::thread> conns;
    {
      std::lock_guard<std::mutex> lock(_mutex);
      conns.swap(_connections);
    }
    for (auto& t : conns) t.join();
    ::close(_fd);
  }
  int port() const { return _port; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

 private:
  void acceptLoop() {
    while (!_stop) {
      pollfd p{_fd, POLLIN, 0};
      // The 20 ms timeout bounds how long a stop request can go unnoticed while no client
      // connects.
      if (::poll(&p, 1, 20) <= 0) continue;
      int c = ::accept(_fd, nullptr, nullptr);
      if (c < 0) continue;
      std::lock_guard<std::mutex> lock(_mutex);
      _connections.emplace_back([this, c] { serve(c); });
    }
  }
  // Reads more bytes; false at the end of the stream or when stopping.
  bool readMore(int c, std::string& buf) {
    for (;;) {
      if (_stop) return false;
      pollfd p{c, POLLIN, 0};
      int r = ::poll(&p, 1, 20);
      if (r == 0) continue;
      if (r < 0) return false;
      char tmp[4096];
      ssize_t n = ::read(c, tmp, sizeof tmp);
      if (n <= 0) return false;
      buf.append(tmp, static_cast<size_t>(n));
      return true;
    }
  }
  void serve(int c) {
    std::string buf;
    size_t headEnd;
    while ((headEnd = buf.find("\r\n\r\n")) == std::string::npos)
      if (!readMore(c, buf)) return (void)::close(c);
    Request req;
    std::string head = buf.substr(0, headEnd);
    size_t lineEnd = head.find("\r\n");
    std::string first = head.substr(0, lineEnd);
    // "GET /a HTTP/1.1" has its spaces at 3 and 6, so the path is the 2 characters from 4, "/a".
    size_t s1 = first.find(' '), s2 = first.find(' ', s1 + 1);
    req.method = first.substr(0, s1);
    req.path = first.substr(s1 + 1, s2 - s1 - 1);
    size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
      size_t e = head.find("\r\n", pos);
      // The last header line has no line break of its own, since the blank line was cut off with
      // it. Its end becomes the end of the head, and pos then passes that and ends the loop.
      if (e == std::string::npos) e = head.size();
      std::string line = head.substr(pos, e - pos);
      size_t colon = line.find(':');
      if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        for (auto& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        size_t v = line.find_first_not_of(' ', colon + 1);
        req.headers[name] = v == std::string::npos ? "" : line.substr(v);
      }
      pos = e + 2;
    }
    size_t want = req.headers.count("content-length") ? std::stoul(req.headers["content-length"]) : 0;
    // The read that completed the head may already hold the start of the body, so those bytes are
    // kept and only the rest is awaited.
    req.body = buf.substr(headEnd + 4);
    while (req.body.size() < want)
      if (!readMore(c, req.body)) return (void)::close(c);
    Response res = _handler(req);
    std::string out = "HTTP/1.1 " + std::to_string(res.status) +
                      " X\r\nContent-Length: " + std::to_string(res.body.size()) + "\r\nConnection: close\r\n\r\n" +
                      res.body;
    size_t off = 0;
    while (off < out.size()) {
      // send may take just a part, hence the loop. MSG_NOSIGNAL turns a client that has gone into
      // an error here instead of a SIGPIPE that would end the test process.
      ssize_t n = ::send(c, out.data() + off, out.size() - off, MSG_NOSIGNAL);
      if (n <= 0) break;
      off += static_cast<size_t>(n);
    }
    ::close(c);
  }

  Handler _handler;
  int _fd = -1;
  int _port = 0;
  // Set by the destroying thread while the acceptor and the connection threads read it, so it has
  // to be atomic.
  std::atomic<bool> _stop{false};
  std::thread _acceptor;
  std::mutex _mutex;
  // Threads that have finished stay here too, until the destructor joins them.
  std::vector<std::thread> _connections;
};
}  // namespace testutil
