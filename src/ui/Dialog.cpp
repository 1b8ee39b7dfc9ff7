#include "ui/Dialog.h"

#include "app/GameManager.h"
#include "core/Singleton.h"
#include "ui/DialogAds.h"

Dialog::Dialog() = default;
Dialog::~Dialog() = default;

void Dialog::onShow(const engine::Vec2&) {
  _shown = true;
  auto* gm = Singleton<GameManager>::getInstance();
  if (engine::Node* layer = gm->getDialogLayer()) {
    if (!getParent()) layer->addChild(this);
  }
  if (!gm->isInMatch()) DialogAds::showBanner();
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
  DialogAds::hideBanner();
}
