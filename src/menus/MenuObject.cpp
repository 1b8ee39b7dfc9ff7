/*
 * Attaches the page's root sprite to the menu layer on show and detaches it on hide, checking the
 * parent first so that repeated calls do no harm; without a layer the page still counts as shown.
 */
#include "menus/MenuObject.h"

#include "core/Singleton.h"
#include "engine/scene/Sprite.h"
#include "menus/MenuManager.h"

void MenuObject::onShow() {
  if (engine::Node* layer = Singleton<MenuManager>::getInstance()->getMenuLayer()) {
    if (!_sprite->getParent()) layer->addChild(_sprite.get());
  }
  _shown = true;
}

void MenuObject::onHide() {
  if (_sprite->getParent()) _sprite->removeFromParent();
  _shown = false;
}
