// The frame of every exchange with the game server: one POST of a signed,
// compact JSON object to the base address plus the endpoint path, answered by
// a JSON object whose "returnCode" "000000" is the only success.
#pragma once
#include <rapidjson/fwd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/HttpRequest.h"

namespace engine {
class HttpResponse;
}

class HttpHelper {
 public:
  using RequestType = engine::HttpRequest::Type;
  using OnResponse = std::function<void(engine::HttpResponse*)>;

  static constexpr const char* SUCCESS_CODE = "000000";

  // Base of every request: the path, the method and the body members, which
  // start with the members every request carries.
  class Request {
   public:
    Request(const char* path, RequestType type);
    virtual ~Request();

    void addBodyKeyValue(const char* name, const char* value);
    void addBodyKeyValue(const char* name, const std::string& value);
    void addBodyKeyValue(const char* name, int value);

    const std::string& getURL() const { return _path; }
    RequestType getRequestType() const { return _type; }
    // Runs _prepare() once, then writes the body as compact JSON.
    std::string getJSONSerializedBody();

    // Milliseconds since the Unix epoch in decimal; "0" when the clock fails.
    static std::string currentTimestamp();

   protected:
    virtual void _prepare() {}

   private:
    struct Member {
      std::string name;
      bool isInt = false;
      int intValue = 0;
      std::string text;
    };
    bool _prepared = false;
    std::string _path;
    RequestType _type;
    std::vector<Member> _body;
  };

  // Base of every answer: what the transport reported and the three members
  // every answer may carry.
  class Response {
   public:
    Response() = default;
    virtual ~Response() = default;

    void init(engine::HttpResponse* response);
    void deserialize(const std::string& text);
    virtual void deserialize(rapidjson::Document& doc);

    const std::string& getSystemTime() const { return _systemTime; }
    void setSystemTime(const std::string& v) { _systemTime = v; }
    const std::string& getTag() const { return _tag; }
    void setTag(const std::string& v) { _tag = v; }
    const std::string& getReturnCode() const { return _returnCode; }
    void setReturnCode(const std::string& v) { _returnCode = v; }

    long getResponseCode() const { return _responseCode; }
    bool isSucceed() const { return _succeeded; }  // the HTTP exchange completed
    const std::string& getRequestURL() const { return _requestURL; }
    const std::string& getErrorDetail() const { return _errorDetail; }
    bool isSuccess() const { return _returnCode == SUCCESS_CODE; }

   protected:
    // Member helpers for the answer classes: each copies only a member of the
    // right type that is present.
    static void readString(const rapidjson::Document& doc, const char* name, std::string& out);
    static void readInt(const rapidjson::Document& doc, const char* name, int& out);

   private:
    long _responseCode = 0;
    bool _succeeded = true;
    std::string _requestURL;
    std::string _errorDetail;
    std::string _systemTime;
    std::string _tag;
    std::string _returnCode;
  };

  // What every request says about the installed app and the device. The
  // app's information fills it in at launch; until then the version is -1,
  // the platform 0 and the device id empty.
  struct ClientInfo {
    int versionCode = -1;
    int platform = 0;
    std::string deviceId;
  };

  HttpHelper();

  const ClientInfo& getClientInfo() const { return _client; }
  void setClientInfo(ClientInfo info) { _client = std::move(info); }
  // The frame's size in pixels, "<width>x<height>", as the login requests send it.
  static std::string resolutionInfo();
  // Whether the requests say the player reads Chinese ("lan" 1).
  static bool isChinese();

  // The build setting's server address unless one was set here.
  std::string getBaseUrl() const;
  void setBaseUrl(const std::string& url) { _baseUrl = url; }

  // Signs and sends req; onResponse (may be empty: fire and forget) runs on
  // the main thread with the client's answer.
  void request(Request& req, OnResponse onResponse, bool immediate, int connectTimeout) const;

  // What callers show for an answer that is not a success: the localized
  // network notice for a refusal, the transport's error text for a failure.
  static void showFailure(const Response& answer);

 private:
  std::string _baseUrl;
  ClientInfo _client;
};
