/*
 * Reads the two advertising rates on top of the common members; an absent or non-integer rate
 * keeps its earlier value.
 */
#include "net/AdConfigResponse.h"

#include <rapidjson/document.h>

void AdConfigResponse::deserialize(rapidjson::Document& doc) {
  HttpHelper::Response::deserialize(doc);
  readInt(doc, "bannerAdRate", _bannerAdRate);
  readInt(doc, "interstitialAdRate", _interstitialAdRate);
}
