/*
 * Carries an exchange from request object to parsed answer. A Request gathers its members in a
 * list, and request() serializes them once, signs that text and hands it to the HTTP client. The
 * caller's callback receives the raw response, which Response::init() turns into transport status
 * and, if the exchange completed, into fields through the virtual deserialize(). Completion and
 * success are separate: the first comes from the transport, the second from "returnCode".
 */
#include "net/HttpHelper.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/time.h>

#include <cinttypes>
#include <cstdio>

#include "bridge/BuildSettings.h"
#include "core/Json.h"
#include "core/Localization.h"
#include "core/Security.h"
#include "core/Singleton.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpResponse.h"
#include "engine/render/ScreenMetrics.h"
#include "net/RequestEnvironment.h"

// --- Request ---------------------------------------------------------------

HttpHelper::Request::Request(const char* path, RequestType type) : _path(path ? path : ""), _type(type) {
  // These values are taken when the request is built, not when it is sent. A request made before
  // login or before the client info is set keeps the old values, and its timestamp dates from
  // here.
  const ClientInfo& client = Singleton<HttpHelper>::getInstance()->getClientInfo();
  const RequestEnvironment& account = RequestEnvironment::get();
  addBodyKeyValue("appVersion", client.versionCode);
  addBodyKeyValue("timestamp", currentTimestamp());
  addBodyKeyValue("platform", client.platform);
  addBodyKeyValue("deviceId", client.deviceId);
  addBodyKeyValue("username", account.username());
  addBodyKeyValue("token", account.token());
}

HttpHelper::Request::~Request() = default;

void HttpHelper::Request::addBodyKeyValue(const char* name, const char* value) {
  // A null value becomes "", since building a std::string from a null pointer is undefined.
  addBodyKeyValue(name, std::string(value ? value : ""));
}

void HttpHelper::Request::addBodyKeyValue(const char* name, const std::string& value) {
  Member m;
  m.name = name ? name : "";
  m.text = value;
  // Appends without looking for the name, so adding a name twice writes two members with that
  // name.
  _body.push_back(std::move(m));
}

void HttpHelper::Request::addBodyKeyValue(const char* name, int value) {
  Member m;
  m.name = name ? name : "";
  // Makes the serializer write a bare number: 5 goes out as 5, not as "5".
  m.isInt = true;
  m.intValue = value;
  _body.push_back(std::move(m));
}

std::string HttpHelper::Request::getJSONSerializedBody() {
  if (!_prepared) {
    // Set before the call, so _prepare() runs once even if the body is asked for again; a second
    // run could append its members twice.
    _prepared = true;
    _prepare();
  }
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.StartObject();
  // Members are written in the order they were added, the common ones first.
  for (const Member& m : _body) {
    // The explicit lengths let names and values contain NUL characters without being cut short.
    writer.Key(m.name.c_str(), static_cast<rapidjson::SizeType>(m.name.size()));
    if (m.isInt) {
      writer.Int(m.intValue);
    } else {
      writer.String(m.text.c_str(), static_cast<rapidjson::SizeType>(m.text.size()));
    }
  }
  writer.EndObject();
  return std::string(buffer.GetString(), buffer.GetSize());
}

std::string HttpHelper::Request::currentTimestamp() {
  struct timeval tv;
  if (gettimeofday(&tv, nullptr) != 0) {
    GR_LOGE("error in getCurrentTime");
    return "0";
  }
  // The seconds are widened before multiplying, so the product cannot overflow a 32-bit type. For
  // example, 12 s and 345678 µs give 12000 + 345 = 12345.
  long long ms = static_cast<long long>(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%lld", ms);
  return text;
}

// --- Response --------------------------------------------------------------

void HttpHelper::Response::init(engine::HttpResponse* response) {
  if (!response) return;
  engine::HttpRequest* req = response->getHttpRequest();
  // request() stores the endpoint path as the tag, so this is the path without base address or
  // signature.
  _requestURL = req ? req->getTag() : std::string();
  GR_LOG("Response::init _requestURL = %s", _requestURL.c_str());
  _responseCode = response->getResponseCode();
  GR_LOG("Response::init _responseCode = %ld", _responseCode);
  // Says only that the exchange completed; whether the server accepted the request is read from
  // "returnCode" afterwards.
  if (response->isSucceed()) {
    _succeeded = true;
    // Only logged; the count does not affect how the answer is handled.
    if (req && req->getReferenceCount() != 2) {
      GR_LOGD("request ref count not 2, is %d", req->getReferenceCount());
    }
    const std::vector<char>* data = response->getResponseData();
    // Missing data is passed on as an empty string, which does not parse, so the fields keep their
    // values and the return code is not a success.
    deserialize(data ? std::string(data->begin(), data->end()) : std::string());
  } else {
    _succeeded = false;
    _errorDetail = response->getErrorBuffer();
    GR_LOG("Response::init _errorDetail = %s", _errorDetail.c_str());
  }
}

void HttpHelper::Response::deserialize(const std::string& text) {
  rapidjson::Document doc;
  // FindMember() may be used only on an object, so a valid JSON array or number is turned away
  // here as well.
  if (!Json::parse(doc, text) || !doc.IsObject()) return;
  // A virtual call: a derived answer class reads its own members here, after calling the base
  // version for the common ones.
  deserialize(doc);
}

void HttpHelper::Response::deserialize(rapidjson::Document& doc) {
  readString(doc, "systemTime", _systemTime);
  readString(doc, "tag", _tag);
  // Must arrive as a string; a numeric code is ignored and so never counts as success.
  readString(doc, "returnCode", _returnCode);
}

void HttpHelper::Response::readString(const rapidjson::Document& doc, const char* name, std::string& out) {
  auto it = doc.FindMember(name);
  if (it != doc.MemberEnd() && it->value.IsString()) {
    out.assign(it->value.GetString(), it->value.GetStringLength());
  }
}

void HttpHelper::Response::readInt(const rapidjson::Document& doc, const char* name, int& out) {
  auto it = doc.FindMember(name);
  // IsInt() accepts only integers that fit 32 bits: 2147483647 is read, while 2147483648, 1.5 and
  // "1" leave out untouched.
  if (it != doc.MemberEnd() && it->value.IsInt()) out = it->value.GetInt();
}

// --- HttpHelper --------------------------------------------------------------

HttpHelper::HttpHelper() = default;

std::string HttpHelper::getBaseUrl() const {
  // Read at each request so a later --server override applies.
  std::string url = _baseUrl.empty() ? BuildSettings::serverUrl() : _baseUrl;
  while (!url.empty() && url.back() == '/') url.pop_back();
  // Endpoint paths begin with a slash, so trailing ones are removed from the base, however many
  // there are, to avoid doubling them.
  return url;
}

void HttpHelper::request(Request& req, OnResponse onResponse, bool immediate, int connectTimeout) const {
  engine::HttpClient* client = engine::HttpClient::getInstance();
  // Set on the shared client, not on this request, so each call replaces the value left by the one
  // before.
  client->setTimeoutForConnect(connectTimeout);

  auto http = engine::makeRef<engine::HttpRequest>();
  http->setRequestType(req.getRequestType());
  // The time-out is the deadline of the whole exchange, not of connecting
  // alone: a server that trickles or says nothing cannot hold the game.
  http->setTimeout(connectTimeout);
  if (onResponse) {
    // The callback is copied into the lambda because the answer comes after this method has
    // returned. req is not captured, so the callback does not depend on it staying alive.
    http->setResponseCallback([onResponse](engine::HttpClient*, engine::HttpResponse* response) {
      if (response) onResponse(response);
    });
  }
  http->setHeaders({"Content-Type: application/json; charset=utf-8"});
  // Serialized once and used for both the data and the signature, which has to cover exactly the
  // text that is sent. Add members before this point, or they will be neither sent nor signed.
  const std::string body = req.getJSONSerializedBody();
  http->setRequestData(body.data(), body.size());
  http->setUrl(getBaseUrl() + req.getURL() + "?sign=" + Security::getSign(body));
  // Response::init() reads this back as the request URL.
  http->setTag(req.getURL());
  if (immediate) {
    client->sendImmediate(http);
  } else {
    client->send(http);
  }
}

void HttpHelper::showFailure(const Response& answer) {
  RequestEnvironment& env = RequestEnvironment::get();
  // The exchange completed but the caller found no success: there is no transport error to show,
  // so the general notice is used.
  if (answer.isSucceed()) {
    env.toast(Singleton<Localization>::getInstance()->getLocalizedString("Please check network connection"), 3.0f);
  } else {
    env.toast(answer.getErrorDetail(), 3.0f);
  }
}

std::string HttpHelper::resolutionInfo() {
  engine::Size frame = engine::ScreenMetrics::get().getFrameSize();
  // The casts drop any fraction, so a frame of 1080.0 by 1920.0 gives "1080x1920".
  return std::to_string(static_cast<int>(frame.width)) + "x" + std::to_string(static_cast<int>(frame.height));
}

bool HttpHelper::isChinese() { return Singleton<Localization>::getInstance()->isChinese(); }
