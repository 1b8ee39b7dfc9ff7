// Tells the server a guest started playing; its answer is ignored. "/login/guestLogin"
#pragma once
#include <string>

#include "net/HttpHelper.h"

class GuestLoginRequest : public HttpHelper::Request {
 public:
  GuestLoginRequest();
};
