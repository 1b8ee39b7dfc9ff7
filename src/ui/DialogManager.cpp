/*
 * Registers dialogs by id and tracks those on screen as a stack, newest last. show pushes a dialog
 * and fades the backdrop in; closeCurrent pops the newest and fades it out once none is left. The
 * layers must be set before show, since Dialog::onShow adds the dialog to the dialog layer, and
 * having a parent is what marks it as already shown.
 */
#include "ui/DialogManager.h"

#include "engine/action/Actions.h"
#include "engine/scene/LayerColor.h"
#include "ui/Dialog.h"
#include "ui/DialogEnvironment.h"

DialogManager::~DialogManager() = default;

void DialogManager::init(engine::Node* dialogLayer, engine::LayerColor* backdrop) {
  setLayers(dialogLayer, backdrop);
  DialogEnvironment::get().registerDialogs(*this);
}

void DialogManager::setLayers(engine::Node* dialogLayer, engine::LayerColor* backdrop) {
  _dialogLayer = dialogLayer;
  _backdrop = backdrop;
}

bool DialogManager::registerDialog(DialogID id, Dialog* dialog) {
  engine::RefPtr<Dialog> held(dialog);  // takes the reference; frees a refused dialog
  if (!dialog || id == NONE_DIALOG || _dialogs.count(id)) return false;
  dialog->setCascadeOpacityEnabled(true);
  _dialogs[id] = held;
  return true;
}

// onHide is not called here, so the dialog's hide callback does not run.
void DialogManager::unregisterDialog(DialogID id) {
  auto it = _dialogs.find(id);
  if (it == _dialogs.end()) return;
  // Keeps the dialog alive to the end of the method, as leaving its parent and the map may drop
  // the other references.
  engine::RefPtr<Dialog> dialog = it->second;
  for (auto s = _shown.begin(); s != _shown.end(); ++s) {
    if (*s == dialog.get()) {
      _shown.erase(s);
      break;
    }
  }
  if (dialog->getParent()) dialog->removeFromParent();
  _dialogs.erase(it);
}

Dialog* DialogManager::getDialog(DialogID id) const {
  auto it = _dialogs.find(id);
  return it == _dialogs.end() ? nullptr : it->second.get();
}

Dialog* DialogManager::show(DialogID id, const engine::Vec2& position, std::function<void()> onHide) {
  Dialog* dialog = getDialog(id);
  if (!dialog || dialog->getParent()) return dialog;
  _shown.push_back(dialog);
  dialog->setOnHideCallback(std::move(onHide));
  dialog->onShow(position);
  _fadeBackdrop(BACKDROP_OPACITY);
  return dialog;
}

void DialogManager::closeCurrent() {
  if (_shown.empty()) return;
  Dialog* top = _shown.back();
  // Popped before onHide, because the hide callback may show a dialog and push it; popping
  // afterwards would remove that one instead. The check below then finds the stack filled and
  // leaves the backdrop up.
  _shown.pop_back();
  top->onHide();
  if (_shown.empty()) _fadeBackdrop(0);
}

// Dialogs that a hide callback shows in the meantime are closed too.
void DialogManager::closeAll() {
  while (!_shown.empty()) closeCurrent();
}

void DialogManager::forEachDialog(const std::function<void(Dialog*)>& fn) const {
  for (auto& entry : _dialogs) fn(entry.second.get());
}

void DialogManager::_fadeBackdrop(int opacity) {
  engine::LayerColor* backdrop = _backdrop.get();
  if (!backdrop) return;
  // A fade still running would otherwise compete with the new one over the opacity.
  backdrop->stopAllActions();
  backdrop->runAction(engine::FadeTo::create(BACKDROP_FADE_DURATION, static_cast<uint8_t>(opacity)));
}
