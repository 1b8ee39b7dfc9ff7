#include "player/AccountSync.h"

#include <map>

#include "core/Singleton.h"
#include "engine/base/Log.h"
#include "net/HttpHelper.h"
#include "net/UploadPlayerDataRequest.h"
#include "net/UploadPlayerDataResponse.h"
#include "player/Player.h"
#include "player/UploadOutbox.h"
#include "ui/ToastUtil.h"

namespace {
Player* player() { return Singleton<Player>::getInstance(); }

// The login number of each account's latest login in this run.
std::map<std::string, unsigned>& latestLogins() {
  static std::map<std::string, unsigned> logins;
  return logins;
}

bool loggedInAgainSince(const std::string& username, unsigned session) {
  auto it = latestLogins().find(username);
  return it != latestLogins().end() && it->second > session;
}

void addMember(UploadPlayerDataRequest& req, const UploadOutbox::Entry& e) {
  if (e.isInt) {
    req.addBodyKeyValue(e.member.c_str(), e.intValue);
  } else {
    req.addBodyKeyValue(e.member.c_str(), e.text);
  }
}

bool accepted(const UploadPlayerDataResponse& answer) { return answer.isSuccess(); }
bool refusedAsInvalid(const UploadPlayerDataResponse& answer) {
  return answer.isSucceed() && UploadOutbox::isRefusedAsInvalid(answer.getReturnCode());
}

// Every upload of a change goes through here. The answer may come after its
// login has ended (another upload failed first, the player left): a failure
// is still kept for the account unless it has logged in again since (its
// download then replaced what this upload carried), and a success still makes
// the account's older outbox entries of that member out of date; only the
// logout is for the login that is still on.
void send(UploadOutbox::Entry entry, std::function<void()> onSuccess) {
  entry.seq = UploadOutbox::nextSeq();
  const unsigned session = player()->getLoginSession();
  const std::string username = player()->getUsername();
  UploadPlayerDataRequest req;
  addMember(req, entry);
  Singleton<HttpHelper>::getInstance()->request(
      req,
      [entry, onSuccess, session, username](engine::HttpResponse* r) {
        Singleton<ToastUtil>::getInstance()->stopSpinning();
        UploadPlayerDataResponse answer;
        answer.init(r);
        const bool current = player()->getLoginSession() == session;
        if (accepted(answer)) {
          UploadOutbox::supersede(username, entry);
          if (current && onSuccess) onSuccess();
          return;
        }
        if (refusedAsInvalid(answer)) {
          GR_LOGE("upload of \"%s\" refused as invalid (%s); not kept", entry.member.c_str(),
                  answer.getReturnCode().c_str());
        } else if (!loggedInAgainSince(username, session)) {
          UploadOutbox::add(username, entry);
        }
        if (!current) return;
        HttpHelper::showFailure(answer);
        player()->logout();
      },
      true, AccountSync::UPLOAD_TIMEOUT);
}
}  // namespace

namespace AccountSync {

void upload(const std::string& member, int value, std::function<void()> onSuccess) {
  UploadOutbox::Entry e;
  e.member = member;
  e.isInt = true;
  e.intValue = value;
  send(std::move(e), std::move(onSuccess));
}

void upload(const std::string& member, const std::string& text, std::function<void()> onSuccess) {
  UploadOutbox::Entry e;
  e.member = member;
  e.text = text;
  send(std::move(e), std::move(onSuccess));
}

void noteLogin(const std::string& username) { latestLogins()[username] = player()->getLoginSession(); }

void sendOutbox(const std::string& username, std::function<void(bool)> done) {
  const std::vector<UploadOutbox::Entry> entries = UploadOutbox::load(username);
  if (entries.empty()) {
    if (done) done(true);
    return;
  }
  const UploadOutbox::Entry entry = entries.front();
  const unsigned session = player()->getLoginSession();
  UploadPlayerDataRequest req;
  addMember(req, entry);
  Singleton<HttpHelper>::getInstance()->request(
      req,
      [entry, username, session, done](engine::HttpResponse* r) {
        UploadPlayerDataResponse answer;
        answer.init(r);
        if (player()->getLoginSession() != session) return;  // that login has ended
        if (accepted(answer) || refusedAsInvalid(answer)) {
          if (!accepted(answer)) {
            GR_LOGE("kept upload of \"%s\" refused as invalid (%s); dropped", entry.member.c_str(),
                    answer.getReturnCode().c_str());
          }
          UploadOutbox::remove(username, entry.seq);
          sendOutbox(username, done);
          return;
        }
        HttpHelper::showFailure(answer);
        if (done) done(false);
      },
      true, UPLOAD_TIMEOUT);
}

}  // namespace AccountSync
