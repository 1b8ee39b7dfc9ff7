/*
 * Holds one JSON content text in memory and backs it with two enciphered files, the working copy
 * and the last good copy. prepareLocal settles the text for a launch: it takes the first usable of
 * the two files, else the asset text as it stands, and reads the version from the result.
 * updateFromServer can swap the text afterwards, once isUsable accepts the new one. Disk failures
 * are logged and never undo a change already made in memory.
 */
#include "core/JsonContentStore.h"

#include <utility>

#include "core/Json.h"
#include "core/Security.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

using engine::FileUtils;

JsonContentStore::JsonContentStore(std::string fileName, Checker checker)
    : _fileName(std::move(fileName)), _checker(std::move(checker)) {}

std::string JsonContentStore::getWorkingCopyPath() const {
  return FileUtils::getInstance()->getWritablePath() + _fileName;
}

std::string JsonContentStore::readAsset() const {
  auto* fu = FileUtils::getInstance();
  const std::string full = fu->fullPathForFilename(_fileName);
  if (full.empty()) {
    GR_LOGE("content asset %s not found", _fileName.c_str());
    return "";
  }
  return fu->getStringFromFile(full);
}

// A missing file and one that does not decipher both give "", which isUsable then refuses as
// empty, so callers need no separate error path.
std::string JsonContentStore::readEnciphered(const std::string& path) const {
  auto* fu = FileUtils::getInstance();
  if (!fu->isFileExist(path)) return "";
  return Security::aesDecrypt(fu->getStringFromFile(path));
}

bool JsonContentStore::writeEnciphered(const std::string& plainText, const std::string& path) const {
  return FileUtils::getInstance()->writeStringToFile(Security::aesEncrypt(plainText), path);
}

void JsonContentStore::writeWorkingCopy(const std::string& plainText) const {
  // A failed write is only logged: the text in memory still serves this launch.
  if (!writeEnciphered(plainText, getWorkingCopyPath()))
    GR_LOGE("could not write the working copy of %s", _fileName.c_str());
}

bool JsonContentStore::isUsable(const std::string& text, std::string& why) const {
  if (text.empty()) {
    why = "empty";
    return false;
  }
  if (!isJsonObject(text)) {
    why = "not a JSON object";
    return false;
  }
  // A store built without a checker takes any JSON object.
  return !_checker || _checker(text, why);
}

void JsonContentStore::_prepareLocalFromInterior() const {
  const std::string asset = readAsset();
  // Without an asset there is nothing better than what is already there.
  if (asset.empty()) return;
  writeWorkingCopy(asset);
}

void JsonContentStore::prepareLocal(bool appUpdated) {
  auto* fu = FileUtils::getInstance();
  // This has to come before the working copy is read below, so that the launch after an update
  // already runs on the new asset.
  if (appUpdated) {
    _prepareLocalFromInterior();
    if (fu->isFileExist(getLastGoodCopyPath())) fu->removeFile(getLastGoodCopyPath());
  }

  // Kept apart from the text because "" alone cannot tell a missing file from an undecipherable
  // one, and the log messages differ.
  const bool present = fu->isFileExist(getWorkingCopyPath());
  _contentText = present ? readEnciphered(getWorkingCopyPath()) : std::string();
  std::string why;
  if (!isUsable(_contentText, why)) {
    const std::string problem = present ? "is unusable (" + why + ")" : std::string("is missing");
    std::string lastGood = readEnciphered(getLastGoodCopyPath());
    std::string lastGoodWhy;
    if (isUsable(lastGood, lastGoodWhy)) {
      GR_LOGE("working copy of %s %s; using the last good copy", _fileName.c_str(), problem.c_str());
      _contentText = std::move(lastGood);
    } else {
      if (present) GR_LOGE("working copy of %s %s; using the asset copy", _fileName.c_str(), problem.c_str());
      _contentText = readAsset();
    }
    // Writing the replacement back lets the next launch read it directly. With no asset either,
    // the text is empty and the file is left alone.
    if (!_contentText.empty()) writeWorkingCopy(_contentText);
  }
  _version = readVersion(_contentText);
}

bool JsonContentStore::updateFromServer(const std::string& text) {
  std::string why;
  if (!isUsable(text, why)) {
    GR_LOGW("content for %s from the server refused: %s", _fileName.c_str(), why.c_str());
    return false;
  }
  // The copy in use is known good: it stays as the fallback of the new one.
  if (!_contentText.empty() && _contentText != text && !writeEnciphered(_contentText, getLastGoodCopyPath()))
    GR_LOGE("could not keep the last good copy of %s", _fileName.c_str());
  // The old text has to be saved before this assignment. Receiving the same text twice skips that
  // save, so the last good copy does not turn into a duplicate of the working copy.
  _contentText = text;
  writeWorkingCopy(_contentText);
  return true;
}

bool JsonContentStore::isJsonObject(const std::string& text) { return Json::isObject(text); }

int JsonContentStore::readVersion(const std::string& text) {
  rapidjson::Document doc;
  if (!Json::parse(doc, text) || !doc.IsObject()) return 0;
  auto it = doc.FindMember("version");
  // A version of another type counts as absent: 7 is read as 7, but "7" or 7.5 gives 0.
  if (it == doc.MemberEnd() || !it->value.IsInt()) return 0;
  return it->value.GetInt();
}
