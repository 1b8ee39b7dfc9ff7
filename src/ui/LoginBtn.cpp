/*
 * Replaces the touch-up sound hook, so a release outside stays silent.
 */
#include "ui/LoginBtn.h"

#include "core/Singleton.h"
#include "services/Audio.h"

void LoginBtn::_playTouchUpMusic(bool inside) {
  if (inside) Singleton<Audio>::getInstance()->playEnter();
}
