// The answer to the SSO login.
#pragma once
#include <string>

#include "net/HttpHelper.h"

// Holds the account the server answers a social sign-in with: token, password, user name and login
// type. The string getters return references into this object, so they end with it.
class SSOLoginResponse : public HttpHelper::Response {
 public:
  using HttpHelper::Response::deserialize;
  void deserialize(rapidjson::Document& doc) override;

  virtual const std::string& getToken() const { return _token; }
  virtual void setToken(const std::string& v) { _token = v; }
  virtual const std::string& getPwd() const { return _pwd; }
  virtual void setPwd(const std::string& v) { _pwd = v; }
  virtual const std::string& getUsername() const { return _username; }
  virtual void setUsername(const std::string& v) { _username = v; }
  virtual int getType() const { return _type; }
  virtual void setType(int v) { _type = v; }

 private:
  std::string _token;
  std::string _pwd;
  std::string _username;
  // 0 before a reply is read, so 0 alone does not prove the server sent a type.
  int _type = 0;
};
