/*
 * Fills the login reply from parsed JSON, base part first, then token and profile.
 */
#include "net/PwdLoginResponse.h"

#include <rapidjson/document.h>

void PwdLoginResponse::deserialize(rapidjson::Document& doc) {
  HttpHelper::Response::deserialize(doc);
  readString(doc, "token", _token);
  readString(doc, "nick", _nick);
  readString(doc, "avatar", _avatar);
  readInt(doc, "gender", _gender);
}
