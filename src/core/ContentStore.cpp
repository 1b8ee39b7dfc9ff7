/*
 * Drives a list of stores through launch: prepareAll readies the local copies, applyServerTexts
 * replaces some of them, and initAll parses whatever text each store then holds. Null stores are
 * skipped.
 */
#include "core/ContentStore.h"

#include "engine/io/UserDefault.h"

bool ContentStore::isAppUpdated(int currentVersionCode) {
  return engine::UserDefault::getInstance()->getIntegerForKey(APP_VERSION_KEY, 0) < currentVersionCode;
}

void ContentStore::recordAppVersion(int currentVersionCode) {
  engine::UserDefault::getInstance()->setIntegerForKey(APP_VERSION_KEY, currentVersionCode);
}

bool ContentStore::prepareAll(const std::vector<ContentStore*>& stores, int currentVersionCode) {
  // Must be read before recordAppVersion below overwrites the stored code, after which the answer
  // would be false.
  const bool updated = isAppUpdated(currentVersionCode);
  for (ContentStore* store : stores) {
    if (store) store->prepareLocal(updated);
  }
  recordAppVersion(currentVersionCode);
  return updated;
}

void ContentStore::applyServerTexts(const std::vector<ServerText>& texts) {
  for (const ServerText& t : texts) {
    if (t.store && !t.text.empty()) t.store->updateFromServer(t.text);
  }
}

void ContentStore::initAll(const std::vector<ContentStore*>& stores) {
  for (ContentStore* store : stores) {
    if (store) store->init();
  }
}
