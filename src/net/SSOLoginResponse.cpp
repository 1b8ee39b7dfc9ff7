#include "net/SSOLoginResponse.h"

#include <rapidjson/document.h>

// This override replaces the base version, so the base part must be read by an explicit call.
void SSOLoginResponse::deserialize(rapidjson::Document& doc) {
  HttpHelper::Response::deserialize(doc);
  readString(doc, "token", _token);
  readString(doc, "pwd", _pwd);
  readString(doc, "username", _username);
  readInt(doc, "type", _type);
}
