// Leaving a match from its dialogs: back to the map through the menu state
// machine, whose switch closes every dialog on screen.
#pragma once

namespace MenuSwitch {
// Switches the "menu" state machine to "map"; nothing happens before the
// machine exists (the launch has not built it yet).
void toMap();
}  // namespace MenuSwitch
