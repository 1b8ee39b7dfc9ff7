// Uploads one field of an account's record; exactly one setter is called.
// "/gaming/uploadPlayerData"
#pragma once
#include <string>

#include "core/JellyType.h"
#include "net/HttpHelper.h"

class UploadPlayerDataRequest : public HttpHelper::Request {
 public:
  UploadPlayerDataRequest();
  void setGold(int gold);
  void setEnergy(int energy);
  void setRecoverTime(int recoverTime);
  void setAdPaid(bool adPaid);
  void setActiveCar(JellyType type, const std::string& carName);
  void setLevels(const std::string& levels);
  void setProps(const std::string& props);
  void setTasks(const std::string& tasks);
  void setGross(const std::string& gross);
};
