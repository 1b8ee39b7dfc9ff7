/*
 * Passes requests for text, language and sound on to shared singletons, and unhooks nodes from
 * their parents.
 */
#include "match/MatchSupport.h"

#include <cstring>

#include "core/Localization.h"
#include "core/Singleton.h"
#include "engine/scene/Node.h"
#include "services/Audio.h"

std::string matchText(const std::string& key) {
  return Singleton<Localization>::getInstance()->getLocalizedString(key);
}

bool matchIsChinese() { return Singleton<Localization>::getInstance()->isChinese(); }

void matchPlaySound(const char* name) {
  // A null name plays nothing. Names are compared by content, so an equal string held at another
  // address also matches.
  if (!name) return;
  auto* audio = Singleton<Audio>::getInstance();
  if (!std::strcmp(name, MatchSound::JELLY_SELECTED))
    audio->playJellySelected();
  else if (!std::strcmp(name, MatchSound::BUBBLE_BURST))
    audio->playBubbleBurst();
  else if (!std::strcmp(name, MatchSound::BONUS_SWEEP))
    audio->playBonusSweep();
  else if (!std::strcmp(name, MatchSound::BONUS_SET))
    audio->playBonusSet();
  else if (!std::strcmp(name, MatchSound::CRACK))
    audio->playCrack();
  else if (!std::strcmp(name, MatchSound::TARGET_COLLECTED))
    audio->playTargetCollected();
}

void detachNode(engine::Node* node) {
  // Null and parentless nodes are left alone, so a second detach does nothing. The false argument
  // is what keeps the node's actions and timers.
  if (node && node->getParent()) node->getParent()->removeChild(node, false);
}
