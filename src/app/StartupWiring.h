// The one place the game installs its answers to the interfaces through
// which lower layers reach higher ones (see docs/ARCHITECTURE.md): the state
// machines' switch, the request frame's account, the launch notices, the
// dialog framework, the player's login news and catalogues, the props' match
// and levels, the match's curtain, the desktop payment sheet's texts.
// GameManager::init calls install() first; tests that want the whole game
// wired call it too, and uninstall() after.
#pragma once

class StartupWiring {
 public:
  static void install();
  // Back to the neutral answers everywhere.
  static void uninstall();
};
