/*
 * Builds an analytics event in one of two forms, with or without an integer value. In both, an
 * empty strValue is left out of the body instead of being sent as "".
 */
#include "net/AnalyticsRequest.h"

AnalyticsRequest::AnalyticsRequest(const std::string& event, const std::string& strValue)
    : HttpHelper::Request("/analytics/analytics", HttpHelper::RequestType::POST) {
  addBodyKeyValue("tag", "AnalyticsRequest");
  addBodyKeyValue("event", event);
  if (!strValue.empty()) addBodyKeyValue("strValue", strValue);
}

// The int in second place selects this form; intValue is sent even when it is 0.
AnalyticsRequest::AnalyticsRequest(const std::string& event, int intValue, const std::string& strValue)
    : HttpHelper::Request("/analytics/analytics", HttpHelper::RequestType::POST) {
  addBodyKeyValue("event", event);
  addBodyKeyValue("intValue", intValue);
  if (!strValue.empty()) addBodyKeyValue("strValue", strValue);
}
