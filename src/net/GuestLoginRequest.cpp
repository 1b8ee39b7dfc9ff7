/*
 * Reports a guest login with the common members plus the language flag, 1 for Chinese and 0
 * otherwise, and the frame size as text.
 */
#include "net/GuestLoginRequest.h"

GuestLoginRequest::GuestLoginRequest() : HttpHelper::Request("/login/guestLogin", HttpHelper::RequestType::POST) {
  addBodyKeyValue("lan", HttpHelper::isChinese() ? 1 : 0);
  addBodyKeyValue("resolution", HttpHelper::resolutionInfo());
  addBodyKeyValue("tag", "GuestLoginRequest");
}
