#include "core/JsonContentStore.h"

#include "core/Json.h"

#include <utility>

#include "core/Security.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

using engine::FileUtils;

JsonContentStore::JsonContentStore(std::string fileName) : _fileName(std::move(fileName)) {}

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

void JsonContentStore::writeWorkingCopy(const std::string& plainText) const {
  // A failed write is only logged: the text in memory still serves this launch.
  if (!FileUtils::getInstance()->writeStringToFile(Security::aesEncrypt(plainText),
                                                   getWorkingCopyPath())) {
    GR_LOGE("could not write the working copy of %s", _fileName.c_str());
  }
}

void JsonContentStore::_prepareLocalFromInterior() const {
  const std::string asset = readAsset();
  // Without an asset there is nothing better than what is already there.
  if (asset.empty()) return;
  writeWorkingCopy(asset);
}

void JsonContentStore::prepareLocal(bool appUpdated) {
  if (appUpdated) _prepareLocalFromInterior();

  _contentText.clear();
  auto* fu = FileUtils::getInstance();
  const std::string path = getWorkingCopyPath();
  if (fu->isFileExist(path)) _contentText = Security::aesDecrypt(fu->getStringFromFile(path));

  if (_contentText.empty() || !isJsonObject(_contentText)) {
    GR_LOG("working copy of %s unusable, using the asset copy", _fileName.c_str());
    _contentText = readAsset();
    if (!_contentText.empty()) writeWorkingCopy(_contentText);
  }
  _version = readVersion(_contentText);
}

bool JsonContentStore::updateFromServer(const std::string& text) {
  if (!isJsonObject(text)) {
    GR_LOGW("content for %s is not a JSON object, ignored", _fileName.c_str());
    return false;
  }
  _contentText = text;
  writeWorkingCopy(_contentText);
  return true;
}

bool JsonContentStore::isJsonObject(const std::string& text) { return Json::isObject(text); }

int JsonContentStore::readVersion(const std::string& text) {
  rapidjson::Document doc;
  if (!Json::parse(doc, text) || !doc.IsObject()) return 0;
  auto it = doc.FindMember("version");
  if (it == doc.MemberEnd() || !it->value.IsInt()) return 0;
  return it->value.GetInt();
}
