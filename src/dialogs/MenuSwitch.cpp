#include "dialogs/MenuSwitch.h"

#include "app/FSM.h"
#include "app/FSMManager.h"
#include "core/Singleton.h"

namespace MenuSwitch {
void toMap() {
  if (FSM* menu = Singleton<FSMManager>::getInstance()->getFSM("menu")) menu->switchToState("map", false);
}
}  // namespace MenuSwitch
