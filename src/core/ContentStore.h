// A piece of game content that ships with the app and can be replaced by the
// server: an asset copy read through the search paths, a working copy in the
// writable directory that is what gets parsed, and the content version the
// launch reports to the server.
#pragma once
#include <string>
#include <vector>

class ContentStore {
 public:
  virtual ~ContentStore() = default;

  // Makes the working copy usable and reads the content text and version.
  // `appUpdated` first replaces the working copy with the asset copy.
  virtual void prepareLocal(bool appUpdated) = 0;
  // Makes `text` the content text and the new working copy; the version held
  // in memory stays the one read at preparation. False when the text was
  // refused and nothing changed.
  virtual bool updateFromServer(const std::string& text) = 0;
  // Parses the content text into the store's records.
  virtual void init() = 0;
  virtual int getVersion() const = 0;
  virtual const std::string& getContentText() const = 0;

  // The settings key holding the version code of the app at the last launch.
  static constexpr const char* APP_VERSION_KEY = "app_version";

  // True when the app that last ran (0 when none did) is older than
  // `currentVersionCode`: the working copies must then start from the assets.
  static bool isAppUpdated(int currentVersionCode);
  static void recordAppVersion(int currentVersionCode);
  // The launch decision: prepares each store in the given order with the
  // decision above, then records the current version code. Returns the flag.
  static bool prepareAll(const std::vector<ContentStore*>& stores, int currentVersionCode);

  // One store's text from the server's answer to the content check.
  struct ServerText {
    ContentStore* store;
    std::string text;
  };
  // Hands each text to its store, in the given order. An empty text leaves its
  // store as it is, and so does a text the store refuses (a JSON store takes
  // only a JSON object).
  static void applyServerTexts(const std::vector<ServerText>& texts);
  // Parses every store's content text, in the given order; run after the
  // content check whether or not it succeeded.
  static void initAll(const std::vector<ContentStore*>& stores);
};
