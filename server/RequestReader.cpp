/*
 * Turns a request's path, body and signature into a checked Request, or into the Result that
 * refuses it. readRequest goes from cheap to costly: path, size, signature, then parsing and the
 * members. Tables of names, types and bounds drive the member checks. Common members move into
 * fields of the Request, an endpoint's own members stay in its ints and strings maps, and an
 * upload goes through readUpload into a structure of its own.
 */
#include "RequestReader.h"

#include <rapidjson/document.h>

#include <climits>
#include <cstring>
#include <vector>

#include "Crypto.h"
#include "Json.h"
#include "PlayerTexts.h"

namespace grserver {

namespace {

struct EndpointInfo {
  const char* path;
  Endpoint endpoint;
  const char* answerTag;
};

// Searched both ways, by path for an incoming request and by endpoint for the answer tag; the
// first match wins, so a path or endpoint should have one row.
const EndpointInfo kEndpoints[] = {
    {"/login/ssoLogin", Endpoint::SSO_LOGIN, "SSOLoginResponse"},
    {"/login/pwdLogin", Endpoint::PWD_LOGIN, "PwdLoginResponse"},
    {"/login/guestLogin", Endpoint::GUEST_LOGIN, "GuestLoginResponse"},
    {"/gaming/downloadPlayerData", Endpoint::DOWNLOAD_PLAYER_DATA, "DownloadPlayerDataResponse"},
    {"/gaming/uploadPlayerData", Endpoint::UPLOAD_PLAYER_DATA, "UploadPlayerDataResponse"},
    {"/config/ad", Endpoint::AD_CONFIG, "AdConfigResponse"},
    {"/config/resVersion", Endpoint::RES_VERSION, "ResVersionResponse"},
    {"/analytics/analytics", Endpoint::ANALYTICS, "AnalyticsResponse"},
    {"/payment/preWxPay", Endpoint::PRE_WX_PAY, "PreWxPayResponse"},
    {"/config/apkVersion", Endpoint::APK_VERSION, "ApkVersionResponse"},
};

enum class Kind { INT, STRING };

// One member: its type, whether it must be there, and its bounds (integer
// range, or string length in bytes).
struct MemberSpec {
  const char* name;
  Kind kind;
  bool required;
  long long min;
  long long max;
};

// Held as long long, like the bounds it fills; with INT_MIN as the lower bound it lets every int
// through.
constexpr long long kAnyInt = INT_MAX;

// A required string may still be empty where its minimum is 0, as with username and token: the
// member must be present, not filled.
const MemberSpec kCommon[] = {
    {"appVersion", Kind::INT, true, INT_MIN, kAnyInt},
    {"timestamp", Kind::STRING, true, 0, 32},
    {"platform", Kind::INT, true, INT_MIN, kAnyInt},
    {"deviceId", Kind::STRING, true, 0, 128},
    {"username", Kind::STRING, true, 0, 64},
    {"token", Kind::STRING, true, 0, 128},
    {"tag", Kind::STRING, false, 0, 64},
};

// Members listed neither here nor in kCommon are ignored, not refused; only uploads are strict
// about unknown names.
const MemberSpec kSsoLogin[] = {
    {"type", Kind::INT, true, 1, 2},
    {"uid", Kind::STRING, true, 1, 128},
    {"accessToken", Kind::STRING, true, 1, 256},
    {"nick", Kind::STRING, false, 0, 256},
    {"avatar", Kind::STRING, false, 0, 1024},
    {"gender", Kind::INT, false, -1, 1},
    {"lan", Kind::INT, false, 0, 1},
    {"resolution", Kind::STRING, false, 0, 32},
};
const MemberSpec kPwdLogin[] = {
    {"pwd", Kind::STRING, true, 1, 128},
    {"lan", Kind::INT, false, 0, 1},
    {"resolution", Kind::STRING, false, 0, 32},
};
const MemberSpec kGuestLogin[] = {
    {"lan", Kind::INT, false, 0, 1},
    {"resolution", Kind::STRING, false, 0, 32},
};
const MemberSpec kResVersion[] = {
    {"lvlVersion", Kind::INT, true, INT_MIN, kAnyInt},   {"tasksVersion", Kind::INT, true, INT_MIN, kAnyInt},
    {"propsVersion", Kind::INT, true, INT_MIN, kAnyInt}, {"localizationVersion", Kind::INT, true, INT_MIN, kAnyInt},
    {"lanCode", Kind::INT, true, INT_MIN, kAnyInt},
};
const MemberSpec kAnalytics[] = {
    {"event", Kind::STRING, true, 1, 64},
    {"intValue", Kind::INT, false, INT_MIN, kAnyInt},
    {"strValue", Kind::STRING, false, 0, 256},
};
const MemberSpec kPreWxPay[] = {
    {"item", Kind::INT, true, 1, 8},
    {"quantity", Kind::INT, true, 1, 99},
};

struct UploadSpec {
  const char* name;
  UploadField field;
  Kind kind;
  int carColour;
};
// The five car members share one UploadField and differ only in colour, so "active_car_3" gives
// ACTIVE_CAR with carColour 3; the other rows carry 0.
const UploadSpec kUploads[] = {
    {"gold", UploadField::GOLD, Kind::INT, 0},
    {"energy", UploadField::ENERGY, Kind::INT, 0},
    {"recoverTime", UploadField::RECOVER_TIME, Kind::INT, 0},
    {"adPaid", UploadField::AD_PAID, Kind::INT, 0},
    {"active_car_1", UploadField::ACTIVE_CAR, Kind::STRING, 1},
    {"active_car_2", UploadField::ACTIVE_CAR, Kind::STRING, 2},
    {"active_car_3", UploadField::ACTIVE_CAR, Kind::STRING, 3},
    {"active_car_4", UploadField::ACTIVE_CAR, Kind::STRING, 4},
    {"active_car_5", UploadField::ACTIVE_CAR, Kind::STRING, 5},
    {"levels", UploadField::LEVELS, Kind::STRING, 0},
    {"props", UploadField::PROPS, Kind::STRING, 0},
    {"tasks", UploadField::TASKS, Kind::STRING, 0},
    {"gross", UploadField::GROSS, Kind::STRING, 0},
};

// The arrays differ in length and so in type; N is deduced, and the copy gives endpointSpecs one
// return type for them.
template <size_t N>
std::vector<MemberSpec> specs(const MemberSpec (&list)[N]) {
  return std::vector<MemberSpec>(list, list + N);
}

std::vector<MemberSpec> endpointSpecs(Endpoint e) {
  switch (e) {
    case Endpoint::SSO_LOGIN:
      return specs(kSsoLogin);
    case Endpoint::PWD_LOGIN:
      return specs(kPwdLogin);
    case Endpoint::GUEST_LOGIN:
      return specs(kGuestLogin);
    case Endpoint::RES_VERSION:
      return specs(kResVersion);
    case Endpoint::ANALYTICS:
      return specs(kAnalytics);
    case Endpoint::PRE_WX_PAY:
      return specs(kPreWxPay);
    // Endpoints without members of their own, such as AD_CONFIG, get an empty list. Uploads never
    // come here from readRequest, which sends them to readUpload.
    default:
      return {};
  }
}

// Checks one member against its spec and files it in `out`.
bool readMember(const rapidjson::Value& doc, const MemberSpec& spec, Request& out) {
  auto it = doc.FindMember(spec.name);
  // Absence is fine only for an optional member, and then nothing is filed, so intMember and
  // stringMember give their fallback.
  if (it == doc.MemberEnd()) return !spec.required;
  const rapidjson::Value& v = it->value;
  if (spec.kind == Kind::INT) {
    if (!v.IsInt()) return false;
    const int n = v.GetInt();
    if (n < spec.min || n > spec.max) return false;
    out.ints[spec.name] = n;
  } else {
    if (!v.IsString()) return false;
    const long long length = v.GetStringLength();
    if (length < spec.min || length > spec.max) return false;
    out.strings[spec.name].assign(v.GetString(), v.GetStringLength());
  }
  return true;
}

// The one data member of an upload, of its type (BAD_REQUEST otherwise) and
// of its form (BAD_PLAYER_DATA otherwise). Any member that is neither common
// nor a data member is refused: it would be dropped while the client
// believed it stored.
Result readUpload(const rapidjson::Value& doc, Upload& upload) {
  const UploadSpec* found = nullptr;
  const rapidjson::Value* value = nullptr;
  for (const auto& m : doc.GetObject()) {
    const std::string name(m.name.GetString(), m.name.GetStringLength());
    bool common = false;
    for (const auto& c : kCommon) common = common || name == c.name;
    if (common) continue;
    const UploadSpec* spec = nullptr;
    for (const auto& u : kUploads) {
      if (name == u.name) spec = &u;
    }
    // A second data member is refused just like an unknown one: gold and energy together give
    // BAD_REQUEST, since an Upload holds one field.
    if (!spec || found) return Result::BAD_REQUEST;
    found = spec;
    value = &m.value;
  }
  if (!found) return Result::BAD_REQUEST;
  if (found->kind == Kind::INT ? !value->IsInt() : !value->IsString()) return Result::BAD_REQUEST;

  upload.field = found->field;
  upload.carColour = found->carColour;
  // The type is right by now, so a bad value is BAD_PLAYER_DATA: gold -1 or adPaid 2 end here,
  // while gold "5" was already BAD_REQUEST.
  if (found->kind == Kind::INT) {
    upload.number = value->GetInt();
    if (upload.number < 0) return Result::BAD_PLAYER_DATA;
    if (found->field == UploadField::AD_PAID && upload.number > 1) return Result::BAD_PLAYER_DATA;
    return Result::OK;
  }
  upload.text.assign(value->GetString(), value->GetStringLength());
  // Tasks and counters are also parsed into `upload.entries`; the other texts are only validated
  // and kept as text.
  switch (found->field) {
    case UploadField::ACTIVE_CAR:
      // A colour without a car is sent as "".
      return upload.text.empty() || isValidName(upload.text) ? Result::OK : Result::BAD_PLAYER_DATA;
    case UploadField::LEVELS:
      return isValidLevelsText(upload.text) ? Result::OK : Result::BAD_PLAYER_DATA;
    case UploadField::PROPS:
      return isValidPropsText(upload.text) ? Result::OK : Result::BAD_PLAYER_DATA;
    case UploadField::TASKS:
      return readTasksText(upload.text, upload.entries) ? Result::OK : Result::BAD_PLAYER_DATA;
    case UploadField::GROSS:
      return readCountersText(upload.text, upload.entries) ? Result::OK : Result::BAD_PLAYER_DATA;
    // The integer fields have returned above; this catches a string row in kUploads that has no
    // case here.
    default:
      return Result::BAD_REQUEST;
  }
}

}  // namespace

bool endpointForPath(const std::string& path, Endpoint& out) {
  for (const auto& e : kEndpoints) {
    if (path == e.path) {
      out = e.endpoint;
      return true;
    }
  }
  return false;
}

const char* answerTag(Endpoint e) {
  for (const auto& info : kEndpoints) {
    if (info.endpoint == e) return info.answerTag;
  }
  return "";
}

// Every accepted request has a token member, but it may be empty; this singles out the two
// player-data endpoints.
bool needsToken(Endpoint e) { return e == Endpoint::DOWNLOAD_PLAYER_DATA || e == Endpoint::UPLOAD_PLAYER_DATA; }

int Request::intMember(const std::string& name, int fallback) const {
  auto it = ints.find(name);
  return it == ints.end() ? fallback : it->second;
}

std::string Request::stringMember(const std::string& name) const {
  auto it = strings.find(name);
  return it == strings.end() ? std::string() : it->second;
}

Result readRequest(const std::string& path, const std::string& body, const std::string& sign, const std::string& secret,
                   Request& out) {
  // Starting from an empty Request keeps values of an earlier use out. After a refusal `out` may
  // be partly filled, so its members count only on OK.
  out = Request();
  if (!endpointForPath(path, out.endpoint)) return Result::NOT_FOUND;
  // Tested before the signature, so the digest never runs over more than MAX_BODY_BYTES.
  if (body.size() > Request::MAX_BODY_BYTES) return Result::BODY_TOO_LARGE;
  // The signature is checked before the body is parsed: unsigned text costs
  // one digest and nothing more.
  if (!constantTimeEquals(sign, requestSignature(body, secret))) return Result::BAD_SIGNATURE;

  rapidjson::Document doc;
  if (!parseJson(body, doc, Request::MAX_DEPTH) || !doc.IsObject()) return Result::BAD_REQUEST;

  for (const auto& spec : kCommon) {
    if (!readMember(doc, spec, out)) return Result::BAD_REQUEST;
  }
  out.appVersion = out.intMember("appVersion");
  out.timestamp = out.stringMember("timestamp");
  out.platform = out.intMember("platform");
  out.deviceId = out.stringMember("deviceId");
  out.username = out.stringMember("username");
  out.token = out.stringMember("token");
  // Once copied, these leave the maps, which then hold just the endpoint's own members and "tag".
  // Each name sits in one of the two maps, and erasing a missing key does nothing.
  for (const char* common : {"appVersion", "timestamp", "platform", "deviceId", "username", "token"}) {
    out.ints.erase(common);
    out.strings.erase(common);
  }

  // Must come after the common members are read: readUpload skips those by name without checking
  // them.
  if (out.endpoint == Endpoint::UPLOAD_PLAYER_DATA) return readUpload(doc, out.upload);
  for (const auto& spec : endpointSpecs(out.endpoint)) {
    if (!readMember(doc, spec, out)) return Result::BAD_REQUEST;
  }
  return Result::OK;
}

}  // namespace grserver
