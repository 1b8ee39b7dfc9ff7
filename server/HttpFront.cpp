#include "HttpFront.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "Avatar.h"

namespace grserver {

namespace {

// What the log line of the request being handled on this thread says; the
// logger runs on the same thread after the answer is written.
struct Pending {
  std::chrono::steady_clock::time_point start;
  bool started = false;
  std::string code;
};
thread_local Pending g_pending;

void begin() {
  g_pending.start = std::chrono::steady_clock::now();
  g_pending.started = true;
  g_pending.code.clear();
}

void answerJson(httplib::Response& res, Result result, const std::string& body) {
  res.status = httpStatus(result);
  res.set_content(body, "application/json; charset=utf-8");
  g_pending.code = returnCode(result);
}

// Refused before the body is read: the answer asks the client to close the
// connection, whose unread rest can be no next request.
void refuseUnread(httplib::Response& res, const std::string& path, Result result) {
  answerJson(res, result, Service::refusal(path, result));
  res.set_header("Connection", "close");
}

// The path as it may be printed: at most 200 bytes, anything that is not
// printable ASCII shown as '?', so that no request can write its own log lines.
std::string printablePath(const std::string& path) {
  std::string out = path.substr(0, 200);
  for (char& c : out) {
    if (c < 0x20 || c > 0x7e) c = '?';
  }
  return out;
}

std::string logTime() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

}  // namespace

HttpFront::HttpFront(Service& service, std::function<void(const std::string&)> log)
    : _service(service), _log(std::move(log)), _server(new httplib::Server) {
  _routes();
}

HttpFront::~HttpFront() = default;

void HttpFront::_routes() {
  httplib::Server& s = *_server;
  s.set_payload_max_length(Request::MAX_BODY_BYTES);

  // Before anything is read of the body: a declared length over the limit
  // is refused at once.
  s.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    begin();
    if (req.has_header("Content-Length")) {
      const std::string declared = req.get_header_value("Content-Length");
      char* end = nullptr;
      const unsigned long long n = std::strtoull(declared.c_str(), &end, 10);
      if (declared.empty() || *end != '\0' || n > Request::MAX_BODY_BYTES) {
        refuseUnread(res, req.path, Result::BODY_TOO_LARGE);
        return httplib::Server::HandlerResponse::Handled;
      }
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  // Every POST, read piece by piece so that a body sent without a length (or
  // in chunks) stops at the limit too.
  s.Post(".*", [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
    std::string body;
    bool tooLarge = false;
    const bool read = reader([&](const char* data, size_t length) {
      if (body.size() + length > Request::MAX_BODY_BYTES) {
        tooLarge = true;
        return false;
      }
      body.append(data, length);
      return true;
    });
    if (tooLarge) {
      refuseUnread(res, req.path, Result::BODY_TOO_LARGE);
      return;
    }
    if (!read) {  // the body was cut short
      refuseUnread(res, req.path, Result::BAD_REQUEST);
      return;
    }
    // One "sign" in the address; none, or several, sign nothing.
    const std::string sign = req.get_param_value_count("sign") == 1 ? req.get_param_value("sign") : "";
    std::string answer;
    const Result result = _service.handle(req.path, body, sign, answer);
    answerJson(res, result, answer);
  });

  s.Get(R"(/avatar/([^/]+)\.png)", [](const httplib::Request& req, httplib::Response& res) {
    const std::string id = req.matches[1];
    if (!isValidAvatarId(id)) {
      answerJson(res, Result::NOT_FOUND, Service::refusal(req.path, Result::NOT_FOUND));
      return;
    }
    res.status = 200;
    res.set_header("Cache-Control", "max-age=86400");
    res.set_content(avatarPng(id), "image/png");
    g_pending.code = "png";
  });
  // Endpoints take POST only; nothing else is served by GET.
  auto wrongMethod = [](const httplib::Request& req, httplib::Response& res) {
    Endpoint e;
    const Result r = endpointForPath(req.path, e) ? Result::METHOD_NOT_ALLOWED : Result::NOT_FOUND;
    refuseUnread(res, req.path, r);
  };
  s.Get(".*", wrongMethod);
  s.Put(".*", wrongMethod);
  s.Patch(".*", wrongMethod);
  s.Delete(".*", wrongMethod);
  s.Options(".*", wrongMethod);

  // The path only: the address's query holds the signature, and no body,
  // password or token is ever written.
  s.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    double ms = 0;
    if (g_pending.started) {
      ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_pending.start).count();
    }
    char line[512];
    std::snprintf(line, sizeof line, "%s %.16s %s %d %s %.1fms", logTime().c_str(), printablePath(req.method).c_str(),
                  printablePath(req.path).c_str(), res.status, g_pending.code.empty() ? "-" : g_pending.code.c_str(),
                  ms);
    g_pending = Pending();
    _log(line);
  });
}

int HttpFront::bind(const std::string& host, int port) {
  if (port == 0) return _server->bind_to_any_port(host);
  return _server->bind_to_port(host, port) ? port : -1;
}

bool HttpFront::run() { return _server->listen_after_bind(); }

void HttpFront::stop() { _server->stop(); }

}  // namespace grserver
