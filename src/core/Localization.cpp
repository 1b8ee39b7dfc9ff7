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
  for (const auto& entry : map) table.emplace(entry.first, entry.second.asString());
  return table;
}

int versionOf(const std::unordered_map<std::string, std::string>& table) {
  auto it = table.find(kVersionKey);
  return it == table.end() ? 0 : std::atoi(it->second.c_str());
}
}  // namespace

std::string Localization::getLocalizedString(const std::string& key) const {
  auto it = _table.find(key);
  return it == _table.end() ? key : it->second;
}

void Localization::prepareLocal(bool appUpdated) {
  _language = engine::Device::getLanguage();
  if (appUpdated) _prepareLocalFromInterior();
  _prepareLocal(getFileName());
}

void Localization::_prepareLocalFromInterior() const {
  for (const char* file : {ZH_FILE, EN_FILE}) {
    const std::string asset = readAsset(file);
    if (!asset.empty()) writeWorkingCopy(asset, file);
  }
}

void Localization::_prepareLocal(const std::string& relativePath) {
  auto* fu = FileUtils::getInstance();
  const std::string path = fu->getWritablePath() + relativePath;
  _contentText.clear();
  if (fu->isFileExist(path)) _contentText = fu->getStringFromFile(path);
  _table = parseTable(_contentText);

  // A missing or empty working copy, or one that holds no entries (not a
  // property list), is replaced by the shipped file.
  if (_table.empty()) {
    if (!_contentText.empty()) GR_LOGW("working copy of %s unusable, using the asset copy", relativePath.c_str());
    _contentText = readAsset(relativePath);
    _table = parseTable(_contentText);
    if (!_contentText.empty()) writeWorkingCopy(_contentText, relativePath);
  }
  _version = versionOf(_table);
}

bool Localization::updateFromServer(const std::string& text) {
  if (text.empty()) return false;
  _contentText = text;
  writeWorkingCopy(_contentText, getFileName());
  return true;
}

void Localization::init() { _table = parseTable(_contentText); }
