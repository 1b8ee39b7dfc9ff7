/*
 * Holds the one shared hook table and small helpers for text, language, sound and detaching nodes.
 */
#include "match/MatchHooks.h"

#include "core/Singleton.h"
#include "engine/scene/Node.h"
#include "core/Localization.h"

MatchHooks& MatchHooks::get() {
  // Built on the first call, so it is ready whenever start-up code fills in hooks.
  static MatchHooks hooks;
  return hooks;
}

std::string matchText(const std::string& key) {
  return Singleton<Localization>::getInstance()->getLocalizedString(key);
}

bool matchIsChinese() { return Singleton<Localization>::getInstance()->isChinese(); }

void matchPlaySound(const char* name) {
  auto& h = MatchHooks::get();
  if (h.playSound) h.playSound(name);
}

void detachNode(engine::Node* node) {
  if (node && node->getParent()) node->getParent()->removeChild(node, false);
}
