// A clickable sprite with named press and release callbacks and button sounds.
// Callbacks run in the byte-wise order of their names; a name added twice keeps
// its first callback.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "ui/ClickableSpriteObject.h"

class ButtonObject : public ClickableSpriteObject {
 public:
  using DownCallback = std::function<void()>;
  using UpCallback = std::function<void(bool inside)>;

  explicit ButtonObject(const std::string& frameName = "", engine::Node* parent = nullptr);

  void addDownCallback(const std::string& name, DownCallback fn);
  void addUpCallback(const std::string& name, UpCallback fn);
  void removeDownCallback(const std::string& name) { _downCallbacks.erase(name); }
  void removeUpCallback(const std::string& name) { _upCallbacks.erase(name); }
  void removeAllDownCallbacks() { _downCallbacks.clear(); }
  void removeAllUpCallbacks() { _upCallbacks.clear(); }
  bool isDownCallbackExist(const std::string& name) const { return _downCallbacks.count(name) > 0; }
  bool isUpCallbackExist(const std::string& name) const { return _upCallbacks.count(name) > 0; }

  void onTouchDown() override;
  void onTouchUp(bool inside) override;

 protected:
  void _playTouchDownMusic() override;
  void _playTouchUpMusic(bool inside) override;

  std::map<std::string, DownCallback> _downCallbacks;
  std::map<std::string, UpCallback> _upCallbacks;
};
