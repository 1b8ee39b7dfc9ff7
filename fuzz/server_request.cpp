// The game server's request reader, fed arbitrary bytes as a request: the
// first byte picks the path, the second whether the body is signed with the
// right secret (most inputs are, so that the reader gets past the signature
// to the JSON and the player texts), the rest is the body.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Crypto.h"
#include "RequestReader.h"

namespace {
const char* const kPaths[] = {
    "/login/ssoLogin",          "/login/pwdLogin",    "/login/guestLogin",  "/gaming/downloadPlayerData",
    "/gaming/uploadPlayerData", "/config/ad",         "/config/resVersion", "/analytics/analytics",
    "/payment/preWxPay",        "/config/apkVersion", "/config/nothing"};
const char* const kSecret = "gummyrace-dev-secret";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string path = kPaths[data[0] % (sizeof kPaths / sizeof kPaths[0])];
  const std::string body(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::string sign = data[1] % 8 == 0
                               ? std::string(reinterpret_cast<const char*>(data) + 2, size > 34 ? 32 : size - 2)
                               : grserver::requestSignature(body, kSecret);
  grserver::Request req;
  const grserver::Result result = grserver::readRequest(path, body, sign, kSecret, req);
  if (result == grserver::Result::OK) {
    // What the endpoints then read from it.
    (void)req.intMember("type");
    (void)req.stringMember("uid");
    (void)req.upload.entries.size();
  }
  return 0;
}
