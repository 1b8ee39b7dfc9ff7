/*
 * Gives a clickable sprite its sounds and named callbacks. The base class's touch handling calls
 * onTouchDown and onTouchUp, which play the sound first and then walk a copy of the callback map.
 */
#include "ui/ButtonObject.h"

#include "core/Singleton.h"
#include "services/Audio.h"

ButtonObject::ButtonObject(const std::string& frameName, engine::Node* parent) : ClickableSpriteObject(parent) {
  setSpriteFrame(frameName);
}

void ButtonObject::addDownCallback(const std::string& name, DownCallback fn) {
  _downCallbacks.emplace(name, std::move(fn));
}

// Replacing a callback takes a remove first, since emplace does not overwrite.
void ButtonObject::addUpCallback(const std::string& name, UpCallback fn) { _upCallbacks.emplace(name, std::move(fn)); }

void ButtonObject::onTouchDown() {
  _playTouchDownMusic();
  // Copied: a callback may add or remove callbacks of this button.
  auto callbacks = _downCallbacks;
  for (auto& entry : callbacks)
    if (entry.second) entry.second();
}

void ButtonObject::onTouchUp(bool inside) {
  _playTouchUpMusic(inside);
  // Because of the copy, a callback removed by an earlier one still runs for this release.
  auto callbacks = _upCallbacks;
  for (auto& entry : callbacks)
    if (entry.second) entry.second(inside);
}

void ButtonObject::_playTouchDownMusic() { Singleton<Audio>::getInstance()->playBtnDown(); }

void ButtonObject::_playTouchUpMusic(bool inside) {
  if (inside) Singleton<Audio>::getInstance()->playBtnUp();
}
