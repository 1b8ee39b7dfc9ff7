// The server's command line and configuration: where it listens, its
// database and content folder, and the settings of the configuration file
// (JSON), the environment and the build, in that order of precedence.
#pragma once
#include <cstdint>
#include <string>

namespace grserver {

struct Options {
  std::string host = "127.0.0.1";
  int port = 8642;  // 0: any free port (the one taken is printed)
  std::string dbPath;
  std::string contentDir;
  std::string configPath;
};

struct Config {
  std::string sharedSecret;  // exactly 20 bytes
  std::string identityKey;   // at least 16 bytes
  int passwordIterations = 100000;
  int64_t tokenLifetimeSeconds = 30 * 24 * 3600;
  int analyticsEventsPerDevice = 1000;
  int busyTimeoutMs = 5000;
  int bannerAdRate = 100;
  int interstitialAdRate = 30;
  int latestVersion = -1;
  std::string updateUrl;
  std::string upgradeInfo;
};

enum class OptionsResult { OK, HELP, ERROR };

// Fills `out` from the arguments, with the defaults for what is not given.
OptionsResult parseOptions(int argc, char** argv, Options& out, std::string& error);
std::string optionsHelp(const std::string& program);

// The data folder the server uses unless --db says otherwise:
// $XDG_DATA_HOME/gummyrace/server, else ~/.local/share/gummyrace/server.
std::string defaultDataDir();

// Reads the configuration file (when given), then takes the secret and the
// identity key from the environment and then from the build for what the
// file leaves out, and checks every value. False with `error` set otherwise.
bool loadConfig(const std::string& configPath, Config& out, std::string& error);

}  // namespace grserver
