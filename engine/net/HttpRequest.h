// One HTTP request: address, method, headers, body, a tag for the caller and
// the completion to run on the main thread. Fill it in before sending and
// leave it unchanged until the completion has run.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {
class HttpClient;
class HttpResponse;

class HttpRequest : public Ref {
 public:
  enum class Type { GET, POST, PUT, DELETE, UNKNOWN };
  using Callback = std::function<void(HttpClient* client, HttpResponse* response)>;
  // Runs on the client's worker thread once the transfer has ended, before
  // the completion is handed to the main thread: work on the answer that
  // must not hold up a frame (decoding a picture, say). It may touch only the
  // response and what it owns itself.
  using Processor = std::function<void(HttpResponse* response)>;

  HttpRequest() = default;

  void setUrl(const std::string& url) { _url = url; }
  const std::string& getUrl() const { return _url; }
  void setRequestType(Type type) { _type = type; }
  Type getRequestType() const { return _type; }
  // The body is copied.
  void setRequestData(const char* data, size_t size) { _data.assign(data, data + size); }
  const char* getRequestData() const { return _data.data(); }
  size_t getRequestDataSize() const { return _data.size(); }
  // Whole header lines: "Content-Type: application/json".
  void setHeaders(const std::vector<std::string>& headers) { _headers = headers; }
  const std::vector<std::string>& getHeaders() const { return _headers; }
  void setTag(const std::string& tag) { _tag = tag; }
  const std::string& getTag() const { return _tag; }
  void setResponseCallback(Callback cb) { _callback = std::move(cb); }
  const Callback& getResponseCallback() const { return _callback; }
  void setResponseProcessor(Processor p) { _processor = std::move(p); }
  const Processor& getResponseProcessor() const { return _processor; }

  // Seconds the whole exchange may take, from connecting to the last byte;
  // 0 takes the client's setting.
  void setTimeout(int seconds) { _timeout = seconds < 0 ? 0 : seconds; }
  int getTimeout() const { return _timeout; }
  // Largest answer body accepted, in bytes after any decompression; 0 takes
  // the client's setting. A larger answer fails the transfer.
  void setMaxResponseSize(size_t bytes) { _maxResponseSize = bytes; }
  size_t getMaxResponseSize() const { return _maxResponseSize; }

 private:
  std::string _url;
  Type _type = Type::UNKNOWN;
  std::vector<char> _data;
  std::vector<std::string> _headers;
  std::string _tag;
  Callback _callback;
  Processor _processor;
  int _timeout = 0;
  size_t _maxResponseSize = 0;
};
}  // namespace engine
