// The answer to the advertising configuration.
#pragma once
#include <string>

#include "net/HttpHelper.h"

class AdConfigResponse : public HttpHelper::Response {
 public:
  using HttpHelper::Response::deserialize;
  // The base's text overload parses the JSON and then calls this one virtually, so callers pass
  // text and still get the rates filled in.
  void deserialize(rapidjson::Document& doc) override;

  virtual int getBannerAdRate() const { return _bannerAdRate; }
  virtual void setBannerAdRate(int v) { _bannerAdRate = v; }
  virtual int getInterstitialAdRate() const { return _interstitialAdRate; }
  virtual void setInterstitialAdRate(int v) { _interstitialAdRate = v; }

 private:
  // Both rates stay 0 until an answer supplies an integer.
  int _bannerAdRate = 0;
  int _interstitialAdRate = 0;
};
