/*
 * Turns a property list into the key-to-text table that getLocalizedString searches. Data moves in
 * two stages: a text is first chosen and kept in _contentText, then parsed into _table.
 * prepareLocal does both for the device's language and has to run first, since the language
 * decides which file is meant. updateFromServer does only the first stage, so init() has to follow
 * before new texts are shown. The copies on disk are plain property lists, and checkTable judges
 * every candidate for the content text except the shipped file itself.
 */
#include "core/Localization.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/device/Device.h"
#include "engine/io/FileUtils.h"

using engine::FileUtils;

namespace {
const char* const kLocalizationDir = "localization";
const char* const kVersionKey = "version";

std::string readAsset(const std::string& relativePath) {
  auto* fu = FileUtils::getInstance();
  const std::string full = fu->fullPathForFilename(relativePath);
  if (full.empty()) {
    GR_LOGE("localization asset %s not found", relativePath.c_str());
    return "";
  }
  return fu->getStringFromFile(full);
}

void writeWorkingCopy(const std::string& text, const std::string& relativePath) {
  auto* fu = FileUtils::getInstance();
  const std::string dir = fu->getWritablePath() + kLocalizationDir;
  // The relative paths passed in begin with this directory, so it has to exist before the write
  // below.
  if (!fu->isDirectoryExist(dir)) fu->createDirectory(dir);
  // A failed write is only logged: the text in memory still serves this launch.
  if (!fu->writeStringToFile(text, fu->getWritablePath() + relativePath)) {
    GR_LOGE("could not write the working copy of %s", relativePath.c_str());
  }
}

// The entries of a property-list text, every value in its text form.
std::unordered_map<std::string, std::string> parseTable(const std::string& text) {
  std::unordered_map<std::string, std::string> table;
  if (text.empty()) return table;
  const engine::ValueMap map = FileUtils::getInstance()->getValueMapFromData(text.data(), text.size());
  table.reserve(map.size());
  // Numbers and other plain values become text here too, which is why versionOf has to turn the
  // version back into a number.
  for (const auto& entry : map) table.emplace(entry.first, entry.second.asString());
  return table;
}

const char* const kLastGoodSuffix = ".last-good";

int versionOf(const std::unordered_map<std::string, std::string>& table) {
  auto it = table.find(kVersionKey);
  // atoi reads leading digits only: "12" gives 12, "1.9" gives 1, and a text without a leading
  // number gives 0, the same as no entry.
  return it == table.end() ? 0 : std::atoi(it->second.c_str());
}
}  // namespace

std::string Localization::getLocalizedString(const std::string& key) const {
  auto it = _table.find(key);
  return it == _table.end() ? key : it->second;
}

void Localization::prepareLocal(bool appUpdated) {
  // getFileName() depends on _language, so this has to be set before the file is chosen below.
  _language = engine::Device::getLanguage();
  if (appUpdated) _prepareLocalFromInterior();
  _prepareLocal(getFileName());
}

void Localization::_prepareLocalFromInterior() const {
  auto* fu = FileUtils::getInstance();
  // Both languages are renewed although only one is loaded, so a later change of the device
  // language does not meet a file from before the update.
  for (const char* file : {ZH_FILE, EN_FILE}) {
    const std::string asset = readAsset(file);
    // An asset that cannot be read leaves the old working copy in place; the last good copy is
    // removed either way.
    if (!asset.empty()) writeWorkingCopy(asset, file);
    // Texts an older version of the app kept are no fallback for this one.
    const std::string lastGood = fu->getWritablePath() + file + kLastGoodSuffix;
    if (fu->isFileExist(lastGood)) fu->removeFile(lastGood);
  }
}

// Extra keys are accepted and only missing ones refuse a text. If the shipped file has keys A and
// B, a text with A, B and C passes, while one with A and C fails with B named in `why`. When the
// shipped file cannot be read there are no keys to compare, and any table with entries passes.
bool Localization::checkTable(const std::string& text, const std::string& relativePath, std::string& why) {
  if (text.empty()) {
    why = "empty";
    return false;
  }
  const auto table = parseTable(text);
  if (table.empty()) {
    why = "not a property list of texts";
    return false;
  }
  // The shipped file holds every text this version of the game shows.
  for (const auto& entry : parseTable(readAsset(relativePath))) {
    if (!table.count(entry.first)) {
      why = "no text for \"" + entry.first + "\"";
      return false;
    }
  }
  return true;
}

void Localization::_prepareLocal(const std::string& relativePath) {
  auto* fu = FileUtils::getInstance();
  const std::string path = fu->getWritablePath() + relativePath;
  const bool present = fu->isFileExist(path);
  _contentText = present ? fu->getStringFromFile(path) : std::string();
  std::string why;
  // A missing, empty or unusable working copy is replaced by the last good
  // copy, else by the shipped file.
  if (!checkTable(_contentText, relativePath, why)) {
    const std::string problem = present ? "is unusable (" + why + ")" : std::string("is missing");
    const std::string lastGoodPath = path + kLastGoodSuffix;
    std::string lastGood = fu->isFileExist(lastGoodPath) ? fu->getStringFromFile(lastGoodPath) : std::string();
    std::string lastGoodWhy;
    if (checkTable(lastGood, relativePath, lastGoodWhy)) {
      GR_LOGE("working copy of %s %s; using the last good copy", relativePath.c_str(), problem.c_str());
      _contentText = std::move(lastGood);
    } else {
      if (present) GR_LOGE("working copy of %s %s; using the asset copy", relativePath.c_str(), problem.c_str());
      // The shipped file is the measure checkTable compares against, so it is not checked itself.
      _contentText = readAsset(relativePath);
    }
    if (!_contentText.empty()) writeWorkingCopy(_contentText, relativePath);
  }
  // Table and version are taken from the same text, whichever copy it came from.
  _table = parseTable(_contentText);
  _version = versionOf(_table);
}

bool Localization::updateFromServer(const std::string& text) {
  if (text.empty()) return false;
  std::string why;
  if (!checkTable(text, getFileName(), why)) {
    GR_LOGW("localization for %s from the server refused: %s", getFileName().c_str(), why.c_str());
    return false;
  }
  // The texts in use are known good: they stay as the fallback of the new ones.
  if (!_contentText.empty() && _contentText != text) writeWorkingCopy(_contentText, getFileName() + kLastGoodSuffix);
  // The replaced texts are saved above, before this line overwrites them. _table and _version
  // still belong to the earlier text afterwards.
  _contentText = text;
  writeWorkingCopy(_contentText, getFileName());
  return true;
}

void Localization::init() { _table = parseTable(_contentText); }
