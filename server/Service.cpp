/*
 * Turns one request into one JSON answer. handle() has readRequest() check it, _dispatch()
 * authenticates the account where the endpoint needs one and picks the handler, and the handler
 * works with the store, the identity verifier or the content folder. Handlers put their members
 * into an Answer and return a Result; Answer::finish() joins the two into the text to send. The
 * Service keeps nothing about a request between calls. New passwords and tokens are made here: the
 * client gets the plain text, the store gets hashes.
 */
#include "Service.h"

#include <rapidjson/document.h>

#include <chrono>
#include <cstdio>

#include "Crypto.h"
#include "Json.h"
#include "PlayerTexts.h"

namespace grserver {

// Wall-clock time, because token expiry is stored and compared later, possibly by another process,
// where the values of a steady clock would mean nothing.
int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

namespace {
// The cars a new player owns, one per jelly colour 1 to 5, in that order.
const char* const kStarterCars[] = {"car_mustang", "car_alfa_romeo", "car_jeep_wrangler", "car_volkswagen_beetle",
                                    "car_maserati_gts"};
constexpr int kStarterGold = 60;
constexpr int kStarterEnergy = 5;
// How many random account names a social login tries before it gives up with SERVER_ERROR.
constexpr int kNameAttempts = 5;
constexpr size_t kSaltBytes = 16;
constexpr size_t kPasswordBytes = 16;
constexpr size_t kTokenBytes = 32;

std::string tokenHash(const std::string& token) { return sha256(token); }
}  // namespace

// The members of one answer, in the order they are added.
class Service::Answer {
 public:
  Answer() : _doc(rapidjson::kObjectType) {}
  void add(const char* name, const std::string& value) {
    auto& a = _doc.GetAllocator();
    // The name is copied into the allocator, since a caller may pass a temporary, as _download()
    // does for the car names. The value goes in with its length, so a zero byte inside it does not
    // cut it short.
    _doc.AddMember(rapidjson::Value(name, a),
                   rapidjson::Value(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), a), a);
  }
  void add(const char* name, int value) {
    auto& a = _doc.GetAllocator();
    _doc.AddMember(rapidjson::Value(name, a), rapidjson::Value(value), a);
  }
  // The finished text; on a refusal only the frame's members are kept.
  std::string finish(Result result, const char* tag) {
    // A second document puts the frame first and lets the handler's members follow on OK, so a
    // handler may fail after it has added some. Members are copied because the two documents have
    // separate allocators. The return code text is merely referenced, which works because
    // returnCode() returns string literals.
    rapidjson::Document out(rapidjson::kObjectType);
    auto& a = out.GetAllocator();
    out.AddMember("returnCode", rapidjson::StringRef(returnCode(result)), a);
    out.AddMember("tag", rapidjson::Value(tag, a), a);
    out.AddMember("systemTime", rapidjson::Value(std::to_string(nowMs()).c_str(), a), a);
    if (result == Result::OK) {
      for (auto& m : _doc.GetObject()) out.AddMember(rapidjson::Value(m.name, a), rapidjson::Value(m.value, a), a);
    }
    return writeJson(out);
  }

 private:
  rapidjson::Document _doc;
};

// The four arguments are kept by reference, so they must outlive the Service.
Service::Service(ServerStore& store, const IdentityVerifier& verifier, const ContentFolder& content,
                 const Config& config)
    : _store(store), _verifier(verifier), _content(content), _config(config) {}

PlayerRecord Service::starterRecord() {
  PlayerRecord r;
  r.gold = kStarterGold;
  r.energy = kStarterEnergy;
  r.recoverTime = 0;
  r.adPaid = 0;
  std::vector<std::string> cars;
  for (int i = 0; i < 5; ++i) {
    // Colour 1 sits at index 0: activeCars[0] is car_mustang and activeCars[4] is
    // car_maserati_gts. The same names go into the props text below, so the two stay in step.
    r.activeCars[i] = kStarterCars[i];
    cars.push_back(kStarterCars[i]);
  }
  r.levels = "";
  r.props = writePropsText({}, cars);
  return r;
}

std::string Service::refusal(const std::string& path, Result result) {
  Endpoint e;
  Answer answer;
  return answer.finish(result, endpointForPath(path, e) ? answerTag(e) : "");
}

Result Service::handle(const std::string& path, const std::string& body, const std::string& sign,
                       std::string& answerText) {
  Request req;
  Result result = readRequest(path, body, sign, _config.sharedSecret, req);
  Answer answer;
  if (result == Result::OK) result = _dispatch(req, answer);
  Endpoint e;
  // The tag comes from the path and not from req, because readRequest() fills req on OK alone and
  // a refusal needs its tag too.
  answerText = answer.finish(result, endpointForPath(path, e) ? answerTag(e) : "");
  return result;
}

Result Service::_dispatch(const Request& req, Answer& answer) {
  int64_t accountId = 0;
  // Download and upload work on accountId, so needsToken() has to be true for them; otherwise they
  // would run with account 0.
  if (needsToken(req.endpoint)) {
    const Result auth = _authenticate(req, accountId);
    if (auth != Result::OK) return auth;
  }
  switch (req.endpoint) {
    case Endpoint::SSO_LOGIN:
      return _ssoLogin(req, answer);
    case Endpoint::PWD_LOGIN:
      return _pwdLogin(req, answer);
    case Endpoint::GUEST_LOGIN:
      return _guestLogin(req);
    case Endpoint::DOWNLOAD_PLAYER_DATA:
      return _download(accountId, answer);
    case Endpoint::UPLOAD_PLAYER_DATA:
      return _upload(accountId, req);
    case Endpoint::AD_CONFIG:
      answer.add("bannerAdRate", _config.bannerAdRate);
      answer.add("interstitialAdRate", _config.interstitialAdRate);
      return Result::OK;
    case Endpoint::RES_VERSION:
      return _resVersion(req, answer);
    case Endpoint::ANALYTICS:
      return _analytics(req);
    case Endpoint::PRE_WX_PAY:
      return _preWxPay(req, answer);
    case Endpoint::APK_VERSION:
      answer.add("latestVersion", _config.latestVersion);
      answer.add("updateUrl", _config.updateUrl);
      answer.add("upgradeInfo", _config.upgradeInfo);
      return Result::OK;
  }
  // Follows a switch without a default label, so a compiler that checks switches can report an
  // endpoint that has no case.
  return Result::NOT_FOUND;
}

// Hashes the token first, since the store knows tokens by their hash. A failing store gives
// SERVER_ERROR rather than TOKEN_REFUSED, so a client can tell an outage from a token it must
// replace.
Result Service::_authenticate(const Request& req, int64_t& accountId) {
  if (req.username.empty() || req.token.empty()) return Result::TOKEN_REFUSED;
  switch (_store.accountForToken(req.username, tokenHash(req.token), nowMs(), accountId)) {
    case ServerStore::Status::OK:
      return Result::OK;
    case ServerStore::Status::NOT_FOUND:
      return Result::TOKEN_REFUSED;
    default:
      return Result::SERVER_ERROR;
  }
}

// Fills `token` with the text for the client and `grant` with what the store keeps; returns false
// when no random bytes could be had. The clock is read once, so a lifetime of 3600 seconds gives
// an expiresMs exactly 3600000 above grant.nowMs, the time the store also uses to drop expired
// tokens.
bool Service::_newToken(std::string& token, TokenGrant& grant) const {
  const std::string bytes = randomBytes(kTokenBytes);
  if (bytes.empty()) return false;
  token = toHex(bytes);
  grant.tokenHash = tokenHash(token);
  grant.nowMs = nowMs();
  grant.expiresMs = grant.nowMs + _config.tokenLifetimeSeconds * 1000;
  return true;
}

Result Service::_ssoLogin(const Request& req, Answer& answer) {
  SocialLogin login;
  login.loginType = req.intMember("type");
  login.uid = req.stringMember("uid");
  login.nick = req.stringMember("nick");
  login.avatar = req.stringMember("avatar");
  login.gender = req.intMember("gender", -1);
  // Comes before the password work and the store, so an identity that does not verify creates or
  // changes no account.
  if (!_verifier.verify(login.loginType, login.uid, req.stringMember("accessToken"))) {
    return Result::IDENTITY_REFUSED;
  }

  // A new password at every social login: only its hash is kept, so the
  // one the client caches for its automatic login is the one sent now.
  const std::string pwdBytes = randomBytes(kPasswordBytes);
  PasswordHash password;
  password.salt = randomBytes(kSaltBytes);
  password.iterations = _config.passwordIterations;
  std::string token;
  TokenGrant grant;
  if (pwdBytes.empty() || password.salt.empty() || !_newToken(token, grant)) return Result::SERVER_ERROR;
  const std::string pwd = toHex(pwdBytes);
  // The hash is taken over the hex text, not the raw bytes, because that text is what the client
  // sends back and what _pwdLogin() hashes. Doing this slow step before the loop keeps it out of
  // the store's transaction and runs it once, however many names are tried.
  password.hash = pbkdf2Sha256(pwd, password.salt, password.iterations);
  if (password.hash.empty()) return Result::SERVER_ERROR;

  const PlayerRecord starter = starterRecord();
  Account account;
  bool created = false;
  // A taken name leaves nothing behind in the store, so the next attempt can reuse the same
  // password and token grant and needs just a new name.
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string nameBytes = randomBytes(6);
    if (nameBytes.empty()) return Result::SERVER_ERROR;
    switch (_store.socialLogin(login, "gr" + toHex(nameBytes), starter, password, grant, account, created)) {
      case ServerStore::Status::OK:
        answer.add("token", token);
        // For an account that already existed this is its stored name, not the random one offered
        // in this attempt.
        answer.add("username", account.name);
        answer.add("pwd", pwd);
        answer.add("type", login.loginType);
        return Result::OK;
      case ServerStore::Status::NAME_TAKEN:
        continue;
      default:
        return Result::SERVER_ERROR;
    }
  }
  return Result::SERVER_ERROR;
}

Result Service::_pwdLogin(const Request& req, Answer& answer) {
  if (req.username.empty()) return Result::LOGIN_REFUSED;
  Account account;
  PasswordHash stored;
  switch (_store.findAccount(req.username, account, stored)) {
    case ServerStore::Status::OK:
      break;
    case ServerStore::Status::NOT_FOUND:
      return Result::LOGIN_REFUSED;
    default:
      return Result::SERVER_ERROR;
  }
  // Uses the iteration count stored with the account, not the configured one, so passwords hashed
  // under an earlier setting still verify after the setting changes. An empty result means the
  // hashing failed and is refused before the comparison.
  const std::string hash = pbkdf2Sha256(req.stringMember("pwd"), stored.salt, stored.iterations);
  if (hash.empty() || !constantTimeEquals(hash, stored.hash)) return Result::LOGIN_REFUSED;
  std::string token;
  TokenGrant grant;
  if (!_newToken(token, grant)) return Result::SERVER_ERROR;
  // The token must be stored before it is sent, or the client would hold one that _authenticate()
  // refuses.
  if (_store.addToken(account.id, grant) != ServerStore::Status::OK) return Result::SERVER_ERROR;
  answer.add("token", token);
  answer.add("nick", account.nick);
  answer.add("avatar", account.avatar);
  answer.add("gender", account.gender);
  return Result::OK;
}

Result Service::_guestLogin(const Request& req) {
  GuestLogin login;
  login.deviceId = req.deviceId;
  login.platform = req.platform;
  login.appVersion = req.appVersion;
  login.lan = req.intMember("lan");
  login.resolution = req.stringMember("resolution");
  return _store.recordGuestLogin(login, nowMs()) == ServerStore::Status::OK ? Result::OK : Result::SERVER_ERROR;
}

Result Service::_download(int64_t accountId, Answer& answer) {
  PlayerRecord record;
  // A missing record is a server error too: an account and its record are made together, so an
  // authenticated account is expected to have one.
  if (_store.loadRecord(accountId, record) != ServerStore::Status::OK) return Result::SERVER_ERROR;
  answer.add("gold", record.gold);
  answer.add("energy", record.energy);
  answer.add("recoverTime", record.recoverTime);
  answer.add("adPaid", record.adPaid);
  for (int i = 0; i < 5; ++i) answer.add(("active_car_" + std::to_string(i + 1)).c_str(), record.activeCars[i]);
  answer.add("levels", record.levels);
  answer.add("props", record.props);
  answer.add("tasks", writeTasksText(record.tasks));
  answer.add("gross", writeCountersText(record.counters));
  return Result::OK;
}

Result Service::_upload(int64_t accountId, const Request& req) {
  switch (_store.storeUpload(accountId, req.upload)) {
    case ServerStore::Status::OK:
      return Result::OK;
    // The one store failure that the upload's own content causes, so the client gets
    // BAD_PLAYER_DATA and not SERVER_ERROR.
    case ServerStore::Status::TOO_MANY:
      return Result::BAD_PLAYER_DATA;
    default:
      return Result::SERVER_ERROR;
  }
}

Result Service::_resVersion(const Request& req, Answer& answer) {
  const ContentAnswer c =
      _content.newerThan(req.intMember("lvlVersion"), req.intMember("tasksVersion"), req.intMember("propsVersion"),
                         req.intMember("localizationVersion"), req.intMember("lanCode"));
  answer.add("levels", c.levels);
  answer.add("tasks", c.tasks);
  answer.add("props", c.props);
  answer.add("localization", c.localization);
  return Result::OK;
}

Result Service::_analytics(const Request& req) {
  AnalyticsEvent event;
  event.deviceId = req.deviceId;
  event.username = req.username;
  event.platform = req.platform;
  event.appVersion = req.appVersion;
  event.event = req.stringMember("event");
  // Keeps an event without a number apart from one whose number is 0; intMember() gives 0 for
  // both.
  event.hasIntValue = req.ints.count("intValue") > 0;
  event.intValue = req.intMember("intValue");
  event.strValue = req.stringMember("strValue");
  return _store.addAnalyticsEvent(event, nowMs(), _config.analyticsEventsPerDevice) == ServerStore::Status::OK
             ? Result::OK
             : Result::SERVER_ERROR;
}

Result Service::_preWxPay(const Request& req, Answer& answer) {
  // The sandbox: a prepared payment that names itself as such and is never
  // charged; the desktop payment stand-in settles it.
  const std::string id = randomBytes(12);
  const std::string nonce = randomBytes(8);
  if (id.empty() || nonce.empty()) return Result::SERVER_ERROR;
  rapidjson::Document info(rapidjson::kObjectType);
  auto& a = info.GetAllocator();
  info.AddMember("sandbox", true, a);
  info.AddMember("prepayId", rapidjson::Value(("sandbox-" + toHex(id)).c_str(), a), a);
  info.AddMember("item", req.intMember("item"), a);
  info.AddMember("quantity", req.intMember("quantity"), a);
  info.AddMember("nonceStr", rapidjson::Value(toHex(nonce).c_str(), a), a);
  // Whole seconds as text: 1700000000123 milliseconds become "1700000000".
  info.AddMember("timeStamp", rapidjson::Value(std::to_string(nowMs() / 1000).c_str(), a), a);
  // The payment object travels as a string inside the answer, so the client has to parse it a
  // second time.
  answer.add("prepayInfo", writeJson(info));
  answer.add("payMsg", "sandbox pre-payment");
  return Result::OK;
}

}  // namespace grserver
