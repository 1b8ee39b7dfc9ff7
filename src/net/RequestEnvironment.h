// What the request frame asks of the game above it: the signed-in account
// that every request names, and a way to tell the player that an exchange
// failed. The player's record answers the account, the toasts show the
// failure. Neutral: no account ("" and ""), no toast.
#pragma once
#include <string>

#include "core/Installable.h"

class RequestEnvironment : public Installable<RequestEnvironment> {
 public:
  virtual std::string username() const { return std::string(); }
  virtual std::string token() const { return std::string(); }
  virtual void toast(const std::string& text, float seconds) {}
};
