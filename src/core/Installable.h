// How a lower layer reaches a higher one, the one way the game does it.
//
// The lower layer declares a small interface named for what it asks, deriving
// from Installable<Itself>, and gives every call a neutral body (nothing
// happens, or the neutral answer). It calls Interface::get(), which answers
// the installed implementation or, when none is installed, an instance of the
// interface itself, so a layer runs alone in tests and tools. The app
// installs one implementation of each at start-up (app/StartupWiring.cpp);
// a test installs its own and uninstalls it (install(nullptr)) when done.
// Main thread only.
#pragma once

// Every interface that has had an implementation installed, so that a test
// can put them all back to neutral at once (the next case starts unwired).
class InstalledInterfaces {
 public:
  using Uninstall = void (*)();
  static void uninstallAll();
  static void note(Uninstall uninstall);
};

template <class Interface>
class Installable {
 public:
  virtual ~Installable() = default;

  static Interface& get() {
    Interface* installed = slot();
    return installed ? *installed : neutral();
  }
  // The implementation stays the caller's; null goes back to the neutral one.
  static void install(Interface* implementation) {
    slot() = implementation;
    if (implementation) InstalledInterfaces::note(&uninstall);
  }
  static bool isInstalled() { return slot() != nullptr; }

 private:
  static void uninstall() { slot() = nullptr; }
  static Interface*& slot() {
    static Interface* installed = nullptr;
    return installed;
  }
  static Interface& neutral() {
    static Interface instance;
    return instance;
  }
};
