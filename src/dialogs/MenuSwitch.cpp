/*
 * Looks up the "menu" state machine and, if found, switches it to "map".
 */
#include "dialogs/MenuSwitch.h"

#include "core/FSM.h"
#include "core/FSMManager.h"
#include "core/Singleton.h"

namespace MenuSwitch {
void toMap() {
  if (FSM* menu = Singleton<FSMManager>::getInstance()->getFSM("menu")) menu->switchToState("map", false);
}
}  // namespace MenuSwitch
