// The answer to the app version check.
#pragma once
#include <string>

#include "net/HttpHelper.h"

class ApkVersionResponse : public HttpHelper::Response {
 public:
  using HttpHelper::Response::deserialize;
  // Reached through the base's text overload, and only when the text parses to a JSON object;
  // otherwise the fields below keep their values.
  void deserialize(rapidjson::Document& doc) override;

  virtual int getLatestVersion() const { return _latestVersion; }
  virtual void setLatestVersion(int v) { _latestVersion = v; }
  virtual const std::string& getUpdateUrl() const { return _updateUrl; }
  virtual void setUpdateUrl(const std::string& v) { _updateUrl = v; }
  virtual const std::string& getUpgradeInfo() const { return _upgradeInfo; }
  virtual void setUpgradeInfo(const std::string& v) { _upgradeInfo = v; }

 private:
  // Stays -1 when the answer has no integer version, so it compares lower than any version from 0
  // up and does not look like an update.
  int _latestVersion = -1;
  std::string _updateUrl;
  std::string _upgradeInfo;
};
