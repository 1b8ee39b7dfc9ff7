// The answer to the content version check.
#pragma once
#include <string>

#include "net/HttpHelper.h"

// Keeps each kind of content as the text the server sent; nothing is parsed here, so whoever takes
// a text from a getter has to decode it.
class ResVersionResponse : public HttpHelper::Response {
 public:
  using HttpHelper::Response::deserialize;
  // The using-declaration keeps the inherited overloads callable on this type, which this override
  // would otherwise hide.
  void deserialize(rapidjson::Document& doc) override;

  virtual const std::string& getServerLevelData() const { return _serverLevelData; }
  virtual void setServerLevelData(const std::string& v) { _serverLevelData = v; }
  virtual const std::string& getServerTasksData() const { return _serverTasksData; }
  virtual void setServerTasksData(const std::string& v) { _serverTasksData = v; }
  virtual const std::string& getServerPropsData() const { return _serverPropsData; }
  virtual void setServerPropsData(const std::string& v) { _serverPropsData = v; }
  virtual const std::string& getServerLocalizationData() const { return _serverLocalizationData; }
  virtual void setServerLocalizationData(const std::string& v) { _serverLocalizationData = v; }

 private:
  // Empty from construction until deserialize or a setter fills it, as are the three below.
  std::string _serverLevelData;
  std::string _serverTasksData;
  std::string _serverPropsData;
  std::string _serverLocalizationData;
};
