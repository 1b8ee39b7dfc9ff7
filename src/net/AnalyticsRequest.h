// One analytics event; sent fire and forget. "/analytics/analytics"
#pragma once
#include <string>

#include "net/HttpHelper.h"

class AnalyticsRequest : public HttpHelper::Request {
 public:
  AnalyticsRequest(const std::string& event, const std::string& strValue);
  // The integer form carries no "tag" member.
  AnalyticsRequest(const std::string& event, int intValue, const std::string& strValue);
};
