/*
 * Reads the payment reply: the base part first, then two text members.
 */
#include "net/PreWxPayResponse.h"

#include <rapidjson/document.h>

void PreWxPayResponse::deserialize(rapidjson::Document& doc) {
  HttpHelper::Response::deserialize(doc);
  readString(doc, "prepayInfo", _prepayInfo);
  readString(doc, "payMsg", _payMsg);
}
