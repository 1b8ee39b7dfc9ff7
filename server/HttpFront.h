// The server's HTTP side on cpp-httplib: endpoints by POST, the avatar
// pictures by GET, the body limit enforced before and while reading, and one
// log line per request.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Service.h"

namespace httplib {
class Server;
}

namespace grserver {

class HttpFront {
 public:
  // `log` receives each finished line (without the line break).
  HttpFront(Service& service, std::function<void(const std::string&)> log);
  ~HttpFront();

  // Binds to host:port (port 0: any free port); the port taken, or -1.
  int bind(const std::string& host, int port);
  // Serves until stop(); false when serving failed.
  bool run();
  void stop();

 private:
  void _routes();

  Service& _service;
  std::function<void(const std::string&)> _log;
  std::unique_ptr<httplib::Server> _server;
};

}  // namespace grserver
