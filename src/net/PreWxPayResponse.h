// The answer to the WeChat pre-payment.
#pragma once
#include <string>

#include "net/HttpHelper.h"

// Holds the two texts of the pre-payment reply; the getters return references, so a later
// deserialize or setter changes what a caller still holds.
class PreWxPayResponse : public HttpHelper::Response {
 public:
  using HttpHelper::Response::deserialize;
  // Declared alone, this override would hide the base's other deserialize overloads.
  void deserialize(rapidjson::Document& doc) override;

  virtual const std::string& getPrepayInfo() const { return _prepayInfo; }
  virtual void setPrepayInfo(const std::string& v) { _prepayInfo = v; }
  virtual const std::string& getPayMsg() const { return _payMsg; }
  virtual void setPayMsg(const std::string& v) { _payMsg = v; }

 private:
  std::string _prepayInfo;
  std::string _payMsg;
};
