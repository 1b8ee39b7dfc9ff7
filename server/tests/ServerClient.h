// Talks to a running gummyrace-server the way the game does: a compact JSON
// body that starts with the members every request carries, signed in the
// address, posted with httplib's client.
#pragma once
#include <httplib.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <utility>
#include <vector>

#include "Crypto.h"
#include "GeneratedBuildSettings.h"
#include "IdentityVerifier.h"

namespace grtest {

// The members of one body, in order, written as the client writes them.
class Body {
 public:
  // The common members; `username` and `token` are those of the login.
  static Body common(const std::string& username = "", const std::string& token = "",
                     const std::string& deviceId = "device-1") {
    // An empty username or token is still written, as "", so the members and their order stay the
    // same before and after login.
    Body b;
    b.num("appVersion", 1).str("timestamp", "1700000000000").num("platform", 1).str("deviceId", deviceId);
    b.str("username", username).str("token", token);
    return b;
  }
  // The value is escaped and quoted here, so _members holds finished JSON for values, while names
  // stay plain until text() escapes them. Returning the body itself lets calls be chained.
  Body& str(const std::string& name, const std::string& value) {
    _members.push_back({name, "\"" + escape(value) + "\""});
    return *this;
  }
  Body& num(const std::string& name, long long value) {
    _members.push_back({name, std::to_string(value)});
    return *this;
  }
  // A member whose value is the given JSON text as it stands.
  Body& raw(const std::string& name, const std::string& json) {
    _members.push_back({name, json});
    return *this;
  }
  // Members come out in the order they were added, without spaces, and a name added twice is
  // written twice. For example, num("a", 1).str("b", "x") gives {"a":1,"b":"x"}. The signature is
  // taken over exactly this text, so it must be sent unchanged.
  std::string text() const {
    std::string out = "{";
    for (size_t i = 0; i < _members.size(); ++i) {
      if (i) out += ",";
      out += "\"" + escape(_members[i].first) + "\":" + _members[i].second;
    }
    return out + "}";
  }

  // Lets the JSON writer do the escaping, then cuts off the quotes it puts around the string: a"b
  // is written as "a\"b" and comes back as a\"b. Passing the size keeps NUL bytes inside the text.
  static std::string escape(const std::string& s) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
    const std::string quoted(buffer.GetString(), buffer.GetSize());
    return quoted.substr(1, quoted.size() - 2);
  }

 private:
  // A vector rather than a map, because the order of the members matters.
  std::vector<std::pair<std::string, std::string>> _members;
};

// Without an answer, or with one that is not JSON, doc stays null, so the readers below give their
// fallbacks instead of failing. The document cannot be copied, so a Reply can only be moved.
struct Reply {
  int status = 0;  // 0: no answer (transport failure)
  std::string body;
  rapidjson::Document doc;
  std::string code() const { return member("returnCode"); }
  // An absent member, one that is not a string and an empty string all give ""; has() tells an
  // absent one apart.
  std::string member(const char* name) const {
    if (!doc.IsObject()) return "";
    auto it = doc.FindMember(name);
    return it != doc.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
  }
  // The unusual fallback keeps a missing number from passing for a real 0. A value that does not
  // fit an int gives it too.
  int number(const char* name, int fallback = -9999) const {
    if (!doc.IsObject()) return fallback;
    auto it = doc.FindMember(name);
    return it != doc.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : fallback;
  }
  bool has(const char* name) const { return doc.IsObject() && doc.HasMember(name); }
};

// Requests pass through three layers: post() signs the body, postSigned() adds a given signature
// to the address, and postTo() sends to any address. Tests can enter lower down to send a wrong
// signature or none.
class Client {
 public:
  // A secret other than the build's makes a client whose signatures only a server with that same
  // secret accepts. The timeouts are in seconds.
  explicit Client(int port, std::string secret = GR_BUILD_SHARED_SECRET)
      : _http("127.0.0.1", port), _secret(std::move(secret)) {
    _http.set_connection_timeout(10);
    _http.set_read_timeout(30);
  }

  static std::string sign(const std::string& body, const std::string& secret = GR_BUILD_SHARED_SECRET) {
    return grserver::requestSignature(body, secret);
  }

  Reply post(const std::string& path, const std::string& body) { return postSigned(path, body, sign(body, _secret)); }
  Reply postSigned(const std::string& path, const std::string& body, const std::string& signature) {
    return postTo(path + "?sign=" + signature, body);
  }
  Reply postTo(const std::string& target, const std::string& body) {
    Reply r;
    auto res = _http.Post(target.c_str(), body, "application/json; charset=utf-8");
    if (!res) return r;
    r.status = res->status;
    r.body = res->body;
    r.doc.Parse(r.body.c_str());
    return r;
  }
  Reply get(const std::string& path) {
    Reply r;
    auto res = _http.Get(path.c_str());
    if (!res) return r;
    r.status = res->status;
    r.body = res->body;
    r.doc.Parse(r.body.c_str());
    return r;
  }

  // The members used by later requests are copied out of the reply, which is kept whole for
  // checking codes and other members.
  struct Login {
    std::string username, pwd, token;
    int type = 0;
    Reply reply;
  };
  // "/login/ssoLogin" with the access token the desktop stand-in derives.
  Login sso(int type, const std::string& uid, const std::string& nick = "Nick", const std::string& avatar = "",
            int gender = 1) {
    // The token is derived from the type and uid together, so the same two values must go into the
    // body below.
    const std::string accessToken = grserver::DevIdentityVerifier::accessTokenFor(GR_BUILD_DEV_IDENTITY_KEY, type, uid);
    Body b = Body::common();
    b.num("type", type).str("uid", uid).str("accessToken", accessToken).str("tag", "SSOLoginRequest");
    b.str("nick", nick).str("avatar", avatar).num("gender", gender).num("lan", 0).str("resolution", "1228x2048");
    Login l;
    // A refused login is not reported separately: members missing from the reply leave empty
    // strings and type 0, so callers should look at the reply's code.
    l.reply = post("/login/ssoLogin", b.text());
    l.username = l.reply.member("username");
    l.pwd = l.reply.member("pwd");
    l.token = l.reply.member("token");
    l.type = l.reply.number("type", 0);
    return l;
  }
  Reply pwdLogin(const std::string& username, const std::string& pwd) {
    // The token stays empty, since the password takes its place in this request.
    Body b = Body::common(username);
    b.str("pwd", pwd).str("tag", "PwdLoginRequest").str("resolution", "1228x2048").num("lan", 0);
    return post("/login/pwdLogin", b.text());
  }
  Reply download(const std::string& username, const std::string& token) {
    return post("/gaming/downloadPlayerData",
                Body::common(username, token).str("tag", "DownloadPlayerDataRequest").text());
  }
  // An upload whose one member is given as JSON text (`"3102"` or `60`).
  static std::string uploadBody(const std::string& username, const std::string& token, const std::string& member,
                                const std::string& json) {
    return Body::common(username, token).str("tag", "UploadPlayerDataRequest").raw(member, json).text();
  }
  Reply upload(const std::string& username, const std::string& token, const std::string& member,
               const std::string& json) {
    // uploadBody() is separate and static, so a test can also build the body without a client and
    // send it through postSigned() with a signature of its own.
    return post("/gaming/uploadPlayerData", uploadBody(username, token, member, json));
  }

 private:
  httplib::Client _http;
  std::string _secret;
};

// A JSON string literal of `text`.
inline std::string quoted(const std::string& text) { return "\"" + Body::escape(text) + "\""; }

}  // namespace grtest
