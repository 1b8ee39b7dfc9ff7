// Base of every modal window: shown on the game manager's dialog layer, hidden
// on demand, with a one-shot hide callback. Dialogs are built once and reused.
// setSubject tells a dialog what it is about (a prop's name, for the purchase
// dialogs) when the caller shows it by id and cannot name its class.
#pragma once
#include <functional>
#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

class Dialog : public engine::Node {
 public:
  Dialog();
  ~Dialog() override;

  virtual void onShow(const engine::Vec2& position);
  virtual void onHide();
  void setOnHideCallback(std::function<void()> callback) { _hideCallback = std::move(callback); }
  bool isShown() const { return _shown; }
  virtual void setSubject(const std::string& subject) {}
  // Whether a tap outside the dialog would close it now; the back key closes
  // such a dialog the same way and leaves any other one up.
  virtual bool closesOnTapOutside() const { return false; }

 protected:
  bool _shown = false;
  std::function<void()> _hideCallback;
};
