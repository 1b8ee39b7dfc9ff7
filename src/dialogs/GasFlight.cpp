/*
 * Starts a pooled icon animation from a world point to the map's gas display, handing it the
 * arrival callback.
 */
#include "dialogs/GasFlight.h"

#include "core/Singleton.h"
#include "match/TargetingAniPool.h"
#include "menus/MapMenu.h"
#include "menus/MenuManager.h"
#include "ui/DialogManager.h"

namespace GasFlight {
void fly(const engine::Vec2& fromWorld, const std::string& frame, std::function<void()> onArrive) {
  auto* map = dynamic_cast<MapMenu*>(Singleton<MenuManager>::getInstance()->getMenu(MenuManager::MENU_MAP));
  engine::Node* layer = Singleton<DialogManager>::getInstance()->getDialogLayer();
  // The cast also gives null when the menu is of another type. The callback must still run, or the
  // used gas would never be added.
  if (!map || !layer) {
    if (onArrive) onArrive();
    return;
  }
  // The dialog layer leans with the device: the points are taken into it.
  TargetingAniPool::getInstance()->getObject(layer->convertToNodeSpace(fromWorld),
                                             layer->convertToNodeSpace(map->getGasDisplayPosition()), layer, frame,
                                             std::move(onArrive), DURATION);
}
}  // namespace GasFlight
