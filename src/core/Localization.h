// The string table of the device's language (Chinese for language 1, English
// otherwise), read from a property list that ships with the app and can be
// replaced by the server. Every text shown is looked up here by key; the key
// is the English text, so a missing entry shows readable English.
#pragma once
#include <string>
#include <unordered_map>

#include "core/ContentStore.h"

class Localization : public ContentStore {
 public:
  static constexpr int LANGUAGE_CHINESE = 1;
  static constexpr const char* ZH_FILE = "localization/zh.plist";
  static constexpr const char* EN_FILE = "localization/en.plist";

  Localization() = default;

  bool isChinese() const { return _language == LANGUAGE_CHINESE; }
  int getLanguage() const { return _language; }
  // The entry's text, or the key itself when there is none.
  std::string getLocalizedString(const std::string& key) const;

  // Records the device language, then prepares that language's working copy.
  void prepareLocal(bool appUpdated) override;
  // Copies both shipped property lists, unchanged, over their working copies.
  void _prepareLocalFromInterior() const;
  // Loads one working copy (created from the shipped file when missing or
  // empty), fills the table from it and reads its version.
  void _prepareLocal(const std::string& relativePath);
  // A text that holds every key of the shipped file becomes the current
  // language's working copy, and the texts it replaces its last good copy;
  // anything else is refused. The table changes only at the next init().
  bool updateFromServer(const std::string& text) override;
  // Whether `text` can serve as the table of the file `relativePath`: a
  // property list with a text for every key the shipped file has.
  static bool checkTable(const std::string& text, const std::string& relativePath, std::string& why);
  // Rebuilds the table from the content text.
  void init() override;

  int getVersion() const override { return _version; }
  const std::string& getContentText() const override { return _contentText; }
  // The relative path of the current language's property list.
  std::string getFileName() const { return isChinese() ? ZH_FILE : EN_FILE; }

 private:
  std::unordered_map<std::string, std::string> _table;
  int _language = 0;
  int _version = 0;
  std::string _contentText;
};
