// The desktop's stand-in for the app's Java layer: what the static methods
// of "com/zel/gummyrace/Utils" do when the game runs on a desktop.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "bridge/JavaBridge.h"

class JavaBridgeDesktop {
 public:
  // The methods the bridge registry starts with.
  static std::vector<JavaBridge::Registration> methods();

  // What "quit" runs; the window back end sets it to close the window.
  static void setQuitHook(std::function<void()> hook);

  // The text without emoji and without bytes that are not valid UTF-8.
  static std::string filterEmoji(const std::string& text);

  // A random identifier made on first use and kept in the writable
  // directory in "device_id", so it stays the same across runs.
  static std::string uniqueDeviceId();
};
