/*
 * Turns the command line into Options, and the configuration file, environment and build macros
 * into a Config. parseOptions yields the path that loadConfig reads; loadConfig then fills the
 * gaps the file left and checks the secrets last. The member readers share one convention: an
 * absent member leaves the caller's value alone, so defaults survive, while a present but bad one
 * stops the load with `error` set.
 */
#include "Options.h"

#include <rapidjson/document.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "GeneratedBuildSettings.h"
#include "Json.h"

namespace grserver {

namespace {

// Digits only, so signs and spaces are refused. Five digits at most keep atoi within int: "99999"
// converts and then fails the range check. `port` may be overwritten even when the answer is
// false.
bool parsePort(const std::string& text, int& port) {
  if (text.empty() || text.size() > 5) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  port = std::atoi(text.c_str());
  return port >= 0 && port <= 65535;
}

// HOST:PORT, [IPV6]:PORT or :PORT (loopback).
bool parseListen(const std::string& text, std::string& host, int& port) {
  // The last colon splits the text, so the colons inside a bracketed IPv6 address stay with the
  // host: "[::1]:80" gives "[::1]" and "80", and the brackets come off next.
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  std::string h = text.substr(0, colon);
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  if (!parsePort(text.substr(colon + 1), port)) return false;
  // An empty host, as in ":8642", means loopback and not all interfaces; `host` is written only
  // once the port has passed.
  host = h.empty() ? "127.0.0.1" : h;
  return true;
}

// An unset variable and an empty one both come back as "", so callers treat them alike; it also
// keeps a null from getenv out of std::string.
std::string fromEnv(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

struct IntKey {
  const char* name;
  long long min, max;
};

// An absent member succeeds and leaves `out` as it was, which is why callers load it with the
// current default first. Both bounds are inclusive.
bool readInt(const rapidjson::Value& obj, const char* name, long long min, long long max, long long& out,
             std::string& error) {
  auto it = obj.FindMember(name);
  if (it == obj.MemberEnd()) return true;
  if (!it->value.IsInt64() || it->value.GetInt64() < min || it->value.GetInt64() > max) {
    error =
        std::string("\"") + name + "\" must be an integer from " + std::to_string(min) + " to " + std::to_string(max);
    return false;
  }
  out = it->value.GetInt64();
  return true;
}

bool readString(const rapidjson::Value& obj, const char* name, std::string& out, std::string& error) {
  auto it = obj.FindMember(name);
  if (it == obj.MemberEnd()) return true;
  if (!it->value.IsString()) {
    error = std::string("\"") + name + "\" must be a string";
    return false;
  }
  out.assign(it->value.GetString(), it->value.GetStringLength());
  return true;
}

// Every member of `obj` must be one of `known`: a misspelt key is an error,
// not a setting silently left at its default.
bool onlyKnown(const rapidjson::Value& obj, std::initializer_list<const char*> known, const std::string& where,
               std::string& error) {
  for (const auto& m : obj.GetObject()) {
    bool ok = false;
    for (const char* k : known) ok = ok || std::string(k) == m.name.GetString();
    if (!ok) {
      error = "unknown key \"" + std::string(m.name.GetString()) + "\"" + where;
      return false;
    }
  }
  return true;
}

bool readConfigFile(const std::string& path, Config& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the configuration file " + path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  rapidjson::Document doc;
  if (!parseJson(text.str(), doc, 8) || !doc.IsObject()) {
    error = path + " is not a JSON object";
    return false;
  }
  // Callers pass `error` itself as `what`. That works because the whole right side is built as a
  // new string before the assignment replaces `error`. Returning false lets each check end with
  // one return.
  auto fail = [&](const std::string& what) {
    error = path + ": " + what;
    return false;
  };
  if (!onlyKnown(doc,
                 {"sharedSecret", "devIdentityKey", "passwordIterations", "tokenLifetimeSeconds",
                  "analyticsEventsPerDevice", "busyTimeoutMs", "ad", "apkVersion"},
                 "", error)) {
    return fail(error);
  }
  long long v;
  if (!readString(doc, "sharedSecret", out.sharedSecret, error)) return fail(error);
  if (!readString(doc, "devIdentityKey", out.identityKey, error)) return fail(error);
  // `v` carries the default in and the setting out. The range, 1 to 10000000, fits int, so the
  // cast back loses nothing; the integer settings below follow the same pattern.
  v = out.passwordIterations;
  if (!readInt(doc, "passwordIterations", 1, 10000000, v, error)) return fail(error);
  out.passwordIterations = static_cast<int>(v);
  v = out.tokenLifetimeSeconds;
  if (!readInt(doc, "tokenLifetimeSeconds", 1, 10LL * 365 * 24 * 3600, v, error)) return fail(error);
  out.tokenLifetimeSeconds = v;
  v = out.analyticsEventsPerDevice;
  if (!readInt(doc, "analyticsEventsPerDevice", 1, 1000000, v, error)) return fail(error);
  out.analyticsEventsPerDevice = static_cast<int>(v);
  v = out.busyTimeoutMs;
  if (!readInt(doc, "busyTimeoutMs", 0, 600000, v, error)) return fail(error);
  out.busyTimeoutMs = static_cast<int>(v);

  auto ad = doc.FindMember("ad");
  if (ad != doc.MemberEnd()) {
    if (!ad->value.IsObject()) return fail("\"ad\" must be an object");
    if (!onlyKnown(ad->value, {"bannerAdRate", "interstitialAdRate"}, " in \"ad\"", error)) return fail(error);
    v = out.bannerAdRate;
    if (!readInt(ad->value, "bannerAdRate", 0, 100, v, error)) return fail(error);
    out.bannerAdRate = static_cast<int>(v);
    v = out.interstitialAdRate;
    if (!readInt(ad->value, "interstitialAdRate", 0, 100, v, error)) return fail(error);
    out.interstitialAdRate = static_cast<int>(v);
  }
  auto apk = doc.FindMember("apkVersion");
  if (apk != doc.MemberEnd()) {
    if (!apk->value.IsObject()) return fail("\"apkVersion\" must be an object");
    if (!onlyKnown(apk->value, {"latestVersion", "updateUrl", "upgradeInfo"}, " in \"apkVersion\"", error)) {
      return fail(error);
    }
    v = out.latestVersion;
    if (!readInt(apk->value, "latestVersion", -1, INT_MAX, v, error)) return fail(error);
    out.latestVersion = static_cast<int>(v);
    if (!readString(apk->value, "updateUrl", out.updateUrl, error)) return fail(error);
    if (!readString(apk->value, "upgradeInfo", out.upgradeInfo, error)) return fail(error);
  }
  return true;
}

}  // namespace

std::string defaultDataDir() {
  const std::string xdg = fromEnv("XDG_DATA_HOME");
  if (!xdg.empty()) return xdg + "/gummyrace/server";
  const std::string home = fromEnv("HOME");
  // Without HOME the path becomes relative to the working directory:
  // ./.local/share/gummyrace/server.
  return (home.empty() ? std::string(".") : home) + "/.local/share/gummyrace/server";
}

// GRS_DEFAULT_CONTENT_DIR is joined to its neighbours at compile time, so it must stay a string
// literal; the database path is computed, so the help shows the one this environment gives.
std::string optionsHelp(const std::string& program) {
  return "Usage: " + program +
         " [options]\n"
         "The development game server of Gummy Race.\n\n"
         "  --listen HOST:PORT  address to listen on (default 127.0.0.1:8642; port 0 takes any free port)\n"
         "  --db FILE           SQLite database (default " +
         defaultDataDir() +
         "/gummyrace-server.db)\n"
         "  --content DIR       content folder served to clients (default " GRS_DEFAULT_CONTENT_DIR
         ")\n"
         "  --config FILE       configuration file (JSON; see server/README.md)\n"
         "  --help              this text\n\n"
         "The shared secret and the development identity key come from the configuration file, else\n"
         "from GUMMYRACE_SHARED_SECRET and GUMMYRACE_DEV_IDENTITY_KEY, else from the build.\n";
}

// Reads left to right and stops at the first error or --help, so `out` is complete only on OK. A
// repeated option keeps its last value.
OptionsResult parseOptions(int argc, char** argv, Options& out, std::string& error) {
  out = Options();
  out.contentDir = GRS_DEFAULT_CONTENT_DIR;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return OptionsResult::HELP;
    const bool takesValue = arg == "--listen" || arg == "--db" || arg == "--content" || arg == "--config";
    if (!takesValue) {
      error = "unknown option '" + arg + "'";
      return OptionsResult::ERROR;
    }
    // The next argument is taken as the value whatever it looks like, even one starting with
    // dashes; an empty one counts as missing.
    if (i + 1 >= argc || argv[i + 1][0] == '\0') {
      error = "option '" + arg + "' needs a value";
      return OptionsResult::ERROR;
    }
    const std::string value = argv[++i];
    if (arg == "--listen") {
      if (!parseListen(value, out.host, out.port)) {
        error = "--listen '" + value + "' is not HOST:PORT";
        return OptionsResult::ERROR;
      }
    } else if (arg == "--db") {
      out.dbPath = value;
    } else if (arg == "--content") {
      out.contentDir = value;
    } else {
      out.configPath = value;
    }
  }
  if (out.dbPath.empty()) out.dbPath = defaultDataDir() + "/gummyrace-server.db";
  return OptionsResult::OK;
}

bool loadConfig(const std::string& configPath, Config& out, std::string& error) {
  out = Config();
  // Set before the file is read, so the file's latestVersion can replace it.
  out.latestVersion = GR_BUILD_VERSION_CODE;
  if (!configPath.empty() && !readConfigFile(configPath, out, error)) return false;
  // Empty means not given: "sharedSecret":"" in the file falls through to the environment and then
  // to the build.
  if (out.sharedSecret.empty()) out.sharedSecret = fromEnv("GUMMYRACE_SHARED_SECRET");
  if (out.sharedSecret.empty()) out.sharedSecret = GR_BUILD_SHARED_SECRET;
  if (out.identityKey.empty()) out.identityKey = fromEnv("GUMMYRACE_DEV_IDENTITY_KEY");
  if (out.identityKey.empty()) out.identityKey = GR_BUILD_DEV_IDENTITY_KEY;
  // Checked after all three sources, so the length rule also covers a value from the environment
  // or the build. The size counts bytes, not characters.
  if (out.sharedSecret.size() != 20) {
    error =
        "the shared secret must be exactly 20 bytes (\"sharedSecret\" in the configuration or "
        "GUMMYRACE_SHARED_SECRET), got " +
        std::to_string(out.sharedSecret.size());
    return false;
  }
  if (out.identityKey.size() < 16) {
    error =
        "the development identity key must be at least 16 bytes (\"devIdentityKey\" in the configuration "
        "or GUMMYRACE_DEV_IDENTITY_KEY), got " +
        std::to_string(out.identityKey.size());
    return false;
  }
  return true;
}

}  // namespace grserver
