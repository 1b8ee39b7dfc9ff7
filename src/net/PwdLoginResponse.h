// The answer to the password login.
#pragma once
#include <string>

#include "net/HttpHelper.h"

// Carries the session token and profile from a password login. The string getters hand out
// references into this object, so copy a value that must outlive it.
class PwdLoginResponse : public HttpHelper::Response {
 public:
  using HttpHelper::Response::deserialize;
  void deserialize(rapidjson::Document& doc) override;

  virtual const std::string& getToken() const { return _token; }
  virtual void setToken(const std::string& v) { _token = v; }
  virtual const std::string& getNick() const { return _nick; }
  virtual void setNick(const std::string& v) { _nick = v; }
  virtual const std::string& getAvatar() const { return _avatar; }
  virtual void setAvatar(const std::string& v) { _avatar = v; }
  virtual int getGender() const { return _gender; }
  virtual void setGender(int v) { _gender = v; }

 private:
  std::string _token;
  std::string _nick;
  std::string _avatar;
  // Stays -1 until a reply or setGender supplies a value; Player::reset uses the same -1.
  int _gender = -1;
};
