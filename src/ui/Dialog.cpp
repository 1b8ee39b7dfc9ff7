#include "ui/Dialog.h"

#include "core/Singleton.h"
#include "ui/DialogEnvironment.h"
#include "ui/DialogManager.h"

Dialog::Dialog() = default;
Dialog::~Dialog() = default;

void Dialog::onShow(const engine::Vec2&) {
  _shown = true;
  if (engine::Node* layer = Singleton<DialogManager>::getInstance()->getDialogLayer()) {
    if (!getParent()) layer->addChild(this);
  }
  DialogEnvironment& env = DialogEnvironment::get();
  if (!env.isInMatch()) env.showBanner();
}

void Dialog::onHide() {
  // Keep ourselves alive while leaving the layer: the layer may hold the last reference
  // besides the manager's, and the hide callback may show us again.
  engine::RefPtr<engine::Node> keep(this);
  if (getParent()) removeFromParent();
  _shown = false;
  if (_hideCallback) {
    auto callback = std::move(_hideCallback);
    _hideCallback = nullptr;
    callback();
  }
  DialogEnvironment::get().hideBanner();
}
