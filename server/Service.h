// The endpoints: what the server does with a request that passed the reader,
// and the JSON answer it sends. No network here, so the whole of a request's
// handling can be driven directly.
#pragma once
#include <string>

#include "Content.h"
#include "IdentityVerifier.h"
#include "Options.h"
#include "RequestReader.h"
#include "ServerStore.h"

namespace grserver {

class Service {
 public:
  Service(ServerStore& store, const IdentityVerifier& verifier, const ContentFolder& content, const Config& config);

  // Reads, checks and answers one POST to `path`. `answer` is the JSON body
  // to send (with "returnCode", "tag" and "systemTime" always present).
  Result handle(const std::string& path, const std::string& body, const std::string& sign, std::string& answer);

  // The answer to a request refused before it was read (wrong method, body
  // too large).
  static std::string refusal(const std::string& path, Result result);

  // The record of a new account: what a guest's first start grants.
  static PlayerRecord starterRecord();

 private:
  class Answer;
  Result _dispatch(const Request& req, Answer& answer);
  Result _ssoLogin(const Request& req, Answer& answer);
  Result _pwdLogin(const Request& req, Answer& answer);
  Result _guestLogin(const Request& req);
  Result _download(int64_t accountId, Answer& answer);
  Result _upload(int64_t accountId, const Request& req);
  Result _resVersion(const Request& req, Answer& answer);
  Result _analytics(const Request& req);
  Result _preWxPay(const Request& req, Answer& answer);
  Result _authenticate(const Request& req, int64_t& accountId);
  bool _newToken(std::string& token, TokenGrant& grant) const;

  ServerStore& _store;
  const IdentityVerifier& _verifier;
  const ContentFolder& _content;
  const Config& _config;
};

// Milliseconds since the Unix epoch.
int64_t nowMs();

}  // namespace grserver
