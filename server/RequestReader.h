// The request frame as the server reads it: a path, a signed JSON body, the
// members every request carries and each endpoint's own. readRequest() does
// every check that needs neither the network nor the store, so that a request
// refused here has touched nothing.
#pragma once
#include <map>
#include <string>

#include "ReturnCodes.h"

namespace grserver {

enum class Endpoint {
  SSO_LOGIN,
  PWD_LOGIN,
  GUEST_LOGIN,
  DOWNLOAD_PLAYER_DATA,
  UPLOAD_PLAYER_DATA,
  AD_CONFIG,
  RES_VERSION,
  ANALYTICS,
  PRE_WX_PAY,
  APK_VERSION,
};

// False for a path that is no endpoint.
bool endpointForPath(const std::string& path, Endpoint& out);
// The "tag" of the answer: the name of the client's answer class.
const char* answerTag(Endpoint e);
// True for the endpoints that need the account's name and token.
bool needsToken(Endpoint e);

// The one member an upload carries.
enum class UploadField { GOLD, ENERGY, RECOVER_TIME, AD_PAID, ACTIVE_CAR, LEVELS, PROPS, TASKS, GROSS };

struct Upload {
  UploadField field = UploadField::GOLD;
  int number = 0;                      // gold, energy, recoverTime, adPaid
  int carColour = 0;                   // 1 to 5 for an active car
  std::string text;                    // car name, levels or props text
  std::map<std::string, int> entries;  // task states or counter values
};

struct Request {
  static constexpr size_t MAX_BODY_BYTES = 1024 * 1024;
  static constexpr int MAX_DEPTH = 16;

  Endpoint endpoint = Endpoint::AD_CONFIG;
  // The members every request carries.
  int appVersion = 0;
  std::string timestamp;
  int platform = 0;
  std::string deviceId;
  std::string username;
  std::string token;
  // The endpoint's own members that were present (integers and strings).
  std::map<std::string, int> ints;
  std::map<std::string, std::string> strings;
  Upload upload;  // for UPLOAD_PLAYER_DATA

  int intMember(const std::string& name, int fallback = 0) const;
  std::string stringMember(const std::string& name) const;
};

// Checks and reads one request: the body size, the signature `sign` (from
// the address) against `secret`, the JSON, the members' presence, types and
// bounds and, for an upload, the form of its one member. OK fills `out`.
Result readRequest(const std::string& path, const std::string& body, const std::string& sign, const std::string& secret,
                   Request& out);

}  // namespace grserver
