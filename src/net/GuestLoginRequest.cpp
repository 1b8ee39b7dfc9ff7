#include "net/GuestLoginRequest.h"

#include "player/GameHooks.h"

GuestLoginRequest::GuestLoginRequest()
    : HttpHelper::Request("/login/guestLogin", HttpHelper::RequestType::POST) {
  addBodyKeyValue("lan", GameHooks::get().chinese() ? 1 : 0);
  addBodyKeyValue("resolution", GameHooks::get().appResolution());
  addBodyKeyValue("tag", "GuestLoginRequest");
}
