// What came back for one HttpRequest. isSucceed() tells whether the exchange
// itself worked (an answer of any status arrived); the status code and body
// say what the server answered; the error text says why a transfer failed.
#pragma once
#include <string>
#include <vector>

#include "engine/net/HttpRequest.h"

namespace engine {
class HttpResponse : public Ref {
 public:
  explicit HttpResponse(HttpRequest* request) : _request(request) {}

  HttpRequest* getHttpRequest() const { return _request.get(); }
  bool isSucceed() const { return _succeed; }
  long getResponseCode() const { return _responseCode; }
  std::vector<char>* getResponseData() { return &_data; }
  std::vector<char>* getResponseHeader() { return &_header; }
  const char* getErrorBuffer() const { return _error.c_str(); }

  // Filled in by the client.
  void setSucceed(bool v) { _succeed = v; }
  void setResponseCode(long code) { _responseCode = code; }
  void setErrorBuffer(const std::string& text) { _error = text; }

 private:
  RefPtr<HttpRequest> _request;
  bool _succeed = false;
  long _responseCode = 0;
  std::vector<char> _data;
  std::vector<char> _header;
  std::string _error;
};
}  // namespace engine
