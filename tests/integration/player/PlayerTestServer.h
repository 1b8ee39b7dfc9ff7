// A loopback game server for the player's network tests: records what each
// request carried and answers by path.
#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/MainThreadQueue.h"
#include "unit/engine/net/TestHttpServer.h"

namespace playertest {

struct Seen {
  std::string path, sign, body, contentType;
};

// On the engine's loopback test server; the installed cpp-httplib is a shared
// library this build does not link.
class TestServer {
 public:
  TestServer()
      : _server([this](const testutil::TestHttpServer::Request& req) {
          testutil::TestHttpServer::Response res;
          const size_t q = req.path.find('?');
          Seen seen;
          seen.path = req.path.substr(0, q);
          const std::string query = q == std::string::npos ? "" : req.path.substr(q + 1);
          if (query.rfind("sign=", 0) == 0) seen.sign = query.substr(5);
          seen.body = req.body;
          auto ct = req.headers.find("content-type");
          if (ct != req.headers.end()) seen.contentType = ct->second;
          std::lock_guard<std::mutex> lock(_mutex);
          _seen.push_back(seen);
          auto it = _replies.find(seen.path);
          res.body = it == _replies.end() ? R"({"returnCode":"000000"})" : it->second;
          return res;
        }) {}
  std::string url() const { return _server.url(""); }
  void reply(const std::string& path, const std::string& body) {
    std::lock_guard<std::mutex> lock(_mutex);
    _replies[path] = body;
  }
  std::vector<Seen> seen() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _seen;
  }

 private:
  std::mutex _mutex;
  std::vector<Seen> _seen;
  std::map<std::string, std::string> _replies;
  testutil::TestHttpServer _server;
};

// Runs main-thread work until `done` holds (bounded: network tests may wait).
inline bool pumpUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    engine::MainThreadQueue::instance().drain();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

}  // namespace playertest
