// Connects the player, item and match code to the parts of the game above
// them (dialogs, menus, toasts, analytics, audio, tutorial, app information).
// Those layers call out through hook tables so that they run alone in tests
// and tools; the game fills the tables in once at start-up.
#pragma once

class HookWiring {
 public:
  static void install();
};
