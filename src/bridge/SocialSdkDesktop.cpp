/*
 * Answers logins with identities kept in a text file and turns a share into a clipboard copy.
 * getPlatformInfo takes a sign-in from the environment variable or else from the registered sheet;
 * both go through one finishing step, which cleans the name, has identityFor find or make the uid
 * and token, and posts the answer. identityFor reads the file, changes the contents in memory and
 * writes them back, so no identity is cached between calls. The sheet is shared by all objects of
 * the class, while the dismiss handler and the last share belong to one object.
 */
#include "bridge/SocialSdkDesktop.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "bridge/BuildSettings.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/device/Device.h"
#include "engine/io/FileUtils.h"

// Handlers run from the main-thread queue, after the call returns, as the
// phone SDK's answers arrive between frames.

namespace {
SocialSdkDesktop::SignInSheet& sheet() {
  static SocialSdkDesktop::SignInSheet s;
  return s;
}

// The number is part of the message accessTokenFor signs, so changing it changes the tokens of
// that platform.
int loginTypeOf(int platform) { return platform == SocialSdk::WECHAT ? 2 : 1; }

// Writes two lowercase digits per byte, high half first: 0x3f becomes "3f".
std::string hex(const unsigned char* bytes, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

// --- the kept identities -----------------------------------------------------
// One line per identity, "account<TAB>platform<TAB>name<TAB>uid<TAB>gender",
// and per platform "last<TAB>platform<TAB>name<TAB>gender". Names hold no
// control characters (cleanName), so tabs and line breaks cannot occur in them.

struct Kept {
  struct Account {
    int platform;
    std::string name, uid;
    bool female;
  };
  std::vector<Account> accounts;
  std::map<int, SocialSdkDesktop::SignIn> last;
};

std::string keptPath() { return engine::FileUtils::getInstance()->getWritablePath() + SocialSdkDesktop::FILE_NAME; }

// Keeps empty fields, so "last", "11", "" and "male" still count as four, and returns at least one
// field even for an empty line, which makes f[0] in readKept valid.
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::string::size_type start = 0;
  while (true) {
    auto tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return out;
}

// The uid becomes a field of the kept file and part of the picture address, so only characters
// that need no escaping in either are accepted.
bool validUid(const std::string& uid) {
  if (uid.empty() || uid.size() > 64) return false;
  for (char c : uid) {
    // The cast matters: isalnum is undefined for negative values, which a plain char above 0x7f
    // can have.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  }
  return true;
}

// Lines that do not read are skipped (and logged): a damaged file costs the
// names in it, never the sign-in.
Kept readKept() {
  Kept kept;
  std::istringstream in(engine::FileUtils::getInstance()->getStringFromFile(keptPath()));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f = fields(line);
    // A missing or non-numeric platform field reads as 0, which is no login platform, so the line
    // is skipped below.
    const int platform = f.size() > 1 ? std::atoi(f[1].c_str()) : 0;
    const bool knownPlatform = platform == SocialSdk::FACEBOOK || platform == SocialSdk::WECHAT;
    // A kept name must already be in its cleaned form, because identityFor compares it byte for
    // byte with a cleaned name and would never match any other.
    if (f[0] == "account" && f.size() == 5 && knownPlatform && !f[2].empty() &&
        SocialSdkDesktop::cleanName(f[2]) == f[2] && validUid(f[3])) {
      kept.accounts.push_back({platform, f[2], f[3], f[4] == "female"});
    } else if (f[0] == "last" && f.size() == 4 && knownPlatform && SocialSdkDesktop::cleanName(f[2]) == f[2]) {
      // Unlike an account, a last name may be empty here; a later line for the same platform
      // replaces an earlier one.
      kept.last[platform] = SocialSdkDesktop::SignIn{f[2], f[3] == "female"};
    } else {
      GR_LOGE("%s: a line that does not read is skipped", SocialSdkDesktop::FILE_NAME);
    }
  }
  return kept;
}

// Rewrites the whole file from memory, so lines that readKept skipped are gone after the next
// sign-in.
bool writeKept(const Kept& kept) {
  std::string text = "# The desktop social sign-ins of this machine (uid per platform and name).\n";
  for (const auto& a : kept.accounts) {
    text += "account\t" + std::to_string(a.platform) + "\t" + a.name + "\t" + a.uid + "\t" +
            (a.female ? "female" : "male") + "\n";
  }
  for (const auto& l : kept.last) {
    text +=
        "last\t" + std::to_string(l.first) + "\t" + l.second.name + "\t" + (l.second.female ? "female" : "male") + "\n";
  }
  return engine::FileUtils::getInstance()->writeStringToFile(text, keptPath());
}

// The queued lambda owns copies of the handler and the data; it is mutable because the handler
// takes the map by non-const reference.
void answer(SocialSdk::AuthHandler handler, int platform, int status, std::map<std::string, std::string> data) {
  engine::MainThreadQueue::instance().post(
      [handler, platform, status, data]() mutable { handler(platform, status, data); });
}
}  // namespace

void SocialSdkDesktop::setSignInSheet(SignInSheet s) { sheet() = std::move(s); }

// Drops a bad byte alone and resumes at the next one, so one broken sequence does not cost the
// rest of the name. Blanks are trimmed after the length limit and count towards it: two leading
// blanks and 30 letters leave 22 letters.
std::string SocialSdkDesktop::cleanName(const std::string& typed) {
  // Valid UTF-8 only, without control characters.
  std::string out;
  size_t chars = 0;
  for (size_t i = 0; i < typed.size() && chars < MAX_NAME_CHARS;) {
    const unsigned char c = static_cast<unsigned char>(typed[i]);
    // The lead byte gives the sequence length: 0x41 is 1, 0xC3 (top bits 110) is 2, 0xE4 (1110) is
    // 3, 0xF0 (11110) is 4. A continuation byte in this place gives 0 and is dropped.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool ok = len > 0 && i + len <= typed.size();
    // Continuation bytes have the top bits 10, so 0xA9 >> 6 is 2 and passes.
    for (size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(typed[i + k]) >> 6) == 2;
    if (!ok) {
      ++i;
      continue;
    }
    if (len == 1 && (c < 0x20 || c == 0x7f)) {
      ++i;
      continue;
    }
    out.append(typed, i, len);
    i += len;
    ++chars;
  }
  const auto first = out.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

std::optional<std::optional<SocialSdkDesktop::SignIn>> SocialSdkDesktop::scriptedAnswer() {
  const char* value = std::getenv(SANDBOX_ENV);
  if (!value || !*value) return std::nullopt;
  std::string text = value;
  if (text == "cancel") return std::optional<SignIn>();
  SignIn signIn;
  // Only the last comma can start the gender, and only if exactly "female" or "male" follows:
  // "A,B,female" is the name "A,B", while "A,B" stays whole.
  const auto comma = text.rfind(',');
  if (comma != std::string::npos) {
    const std::string gender = text.substr(comma + 1);
    if (gender == "female" || gender == "male") {
      signIn.female = gender == "female";
      text.erase(comma);
    }
  }
  signIn.name = cleanName(text);
  if (signIn.name.empty()) {
    GR_LOGE("%s holds no usable name: the sign-in is cancelled", SANDBOX_ENV);
    return std::optional<SignIn>();
  }
  return std::optional<SignIn>(signIn);
}

// The token is the HMAC-SHA256 of "type:uid" in hex, 64 digits long; for WeChat and uid "ab12" the
// message is "2:ab12". If the HMAC fails the token is empty.
std::string SocialSdkDesktop::accessTokenFor(int loginType, const std::string& uid) {
  const std::string key = BuildSettings::devIdentityKey();
  const std::string message = std::to_string(loginType) + ":" + uid;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length)) {
    return std::string();
  }
  return hex(digest, length);
}

SocialSdkDesktop::SignIn SocialSdkDesktop::lastSignIn(int platform) {
  Kept kept = readKept();
  auto it = kept.last.find(platform);
  return it == kept.last.end() ? SignIn() : it->second;
}

// Platform and exact name select the account; the gender does not, so signing in again with
// another gender keeps the uid and only updates the entry.
std::map<std::string, std::string> SocialSdkDesktop::identityFor(int platform, const SignIn& signIn) {
  Kept kept = readKept();
  std::string uid;
  for (auto& a : kept.accounts) {
    if (a.platform == platform && a.name == signIn.name) {
      uid = a.uid;
      a.female = signIn.female;
    }
  }
  if (uid.empty()) {
    unsigned char bytes[8];
    // Without random bytes nothing is written, and the empty map makes getPlatformInfo answer
    // STATUS_ENDED.
    if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
    // Eight bytes give 16 hex digits, which validUid accepts when the file is read back.
    uid = hex(bytes, sizeof bytes);
    kept.accounts.push_back({platform, signIn.name, uid, signIn.female});
  }
  kept.last[platform] = signIn;
  // Unsaved, the same name would get another uid (another account) next time.
  if (!writeKept(kept)) GR_LOGE("%s cannot be written: this sign-in is not kept", FILE_NAME);
  return {{"uid", uid},
          {"accessToken", accessTokenFor(loginTypeOf(platform), uid)},
          {"name", signIn.name},
          {"iconurl", BuildSettings::serverUrl() + "/avatar/" + uid + ".png"},
          {"gender", signIn.female ? "female" : "male"}};
}

void SocialSdkDesktop::getPlatformInfo(int platform, AuthHandler handler) {
  if (!handler) return;
  if (platform != FACEBOOK && platform != WECHAT) {
    GR_LOG("social login on platform %d: not a login platform", platform);
    answer(handler, platform, STATUS_ENDED, {});
    return;
  }
  // Captures no pointer to this object, so a sheet may answer after the SDK object has been
  // replaced.
  auto finish = [handler, platform](std::optional<SignIn> signIn) {
    std::map<std::string, std::string> data;
    if (signIn) {
      SignIn cleaned{cleanName(signIn->name), signIn->female};
      if (!cleaned.name.empty()) data = identityFor(platform, cleaned);
    }
    // Empty data covers a cancel, a name with nothing usable in it and a uid that could not be
    // made.
    answer(handler, platform, data.empty() ? STATUS_ENDED : STATUS_OK, data);
  };
  if (auto scripted = scriptedAnswer()) {
    finish(*scripted);
    return;
  }
  if (!sheet()) {
    GR_LOG("social login on platform %d: no sign-in sheet on this desktop", platform);
    finish(std::nullopt);
    return;
  }
  sheet()(platform, lastSignIn(platform), finish);
}

void SocialSdkDesktop::setBoardDismissHandler(DismissHandler handler) { _dismiss = std::move(handler); }

void SocialSdkDesktop::openShare(const std::vector<int>& platforms, const std::string& text, const std::string& title,
                                 const std::string& imagePath, const std::string& link, ShareResultHandler result,
                                 ShareChoiceHandler choice) {
  // Recorded before the targets are looked at, so lastShare() also shows a board opened with none.
  _lastShare = Share{platforms, text, title, imagePath, link};
  GR_LOG("share board: \"%s\" %s", title.c_str(), link.c_str());
  if (platforms.empty()) {
    // The copy fixes the handler at the time the board opens; setting another before the queue
    // runs does not change this one.
    DismissHandler dismiss = _dismiss;
    if (dismiss) engine::MainThreadQueue::instance().post(dismiss);
    return;
  }
  int target = platforms.front();
  // The choice is reported before the clipboard is touched and the result last, the order in which
  // a board with real targets would call them.
  engine::MainThreadQueue::instance().post([target, link, result, choice] {
    if (choice) choice(target);
    const bool copied = engine::Device::setClipboardText(link);
    if (!copied) GR_LOGW("share: the link could not be put on the clipboard");
    if (result) result(target, copied ? STATUS_LINK_COPIED : STATUS_LINK_NOT_COPIED, link);
  });
}
