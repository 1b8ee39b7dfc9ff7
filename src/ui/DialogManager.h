// Owns one instance of every dialog under its id and keeps the stack of dialogs
// on screen, with the dimming backdrop behind them.
#pragma once
#include <deque>
#include <functional>
#include <map>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/LayerColor.h"
#include "ui/Dialog.h"

class DialogManager {
 public:
  enum DialogID {
    NONE_DIALOG = 0,
    RECOVER_GAS_DIALOG = 1,
    TASK_DIALOG = 2,
    BAG_DIALOG = 3,
    PROP_PURCHASE_DIALOG = 4,
    PROP_CAR_DIALOG = 5,
    SHOP_DIALOG = 6,
    SETTINGS_DIALOG = 7,
    PAUSE_DIALOG = 8,
    LEVEL_TARGET_DESC_DIALOG = 9,
    WIN_DIALOG = 10,
    LOSE_DIALOG = 11,
    LOSE_GAS_WARNING_DIALOG = 12,
    ACCOUNT_DIALOG = 13,
    GUEST_WARNING_DIALOG = 14,
    ADS_DIALOG = 15,
    LAST_LEVEL_DIALOG = 16,
    RESET_WARNING_DIALOG = 17,
    UPDATE_WARNING_DIALOG = 18,
    WELCOME_DIALOG = 19,
    SPONSOR_DIALOG = 20,
    QUIT_WARNING_DIALOG = 21,
  };
  static constexpr float BACKDROP_FADE_DURATION = 0.2f;
  static constexpr int BACKDROP_OPACITY = 128;

  DialogManager() = default;
  ~DialogManager();

  // Takes the layer dialogs show on and the dimming backdrop (the game
  // manager's), then builds every dialog class that exists, in id order (the
  // game registers them through DialogEnvironment::registerDialogs).
  void init(engine::Node* dialogLayer, engine::LayerColor* backdrop);
  // The layers alone, for screens that register their own dialogs.
  void setLayers(engine::Node* dialogLayer, engine::LayerColor* backdrop);
  engine::Node* getDialogLayer() const { return _dialogLayer.get(); }
  // Registers a dialog under an id (used by init and by tests); an id taken keeps its dialog.
  bool registerDialog(DialogID id, Dialog* dialog);
  // Takes the dialog under `id` off the screen and out of the registry (tests, tools).
  void unregisterDialog(DialogID id);
  // Shows the dialog registered under `id` and returns it. An id without a
  // dialog (NONE_DIALOG, or a number outside DialogID) answers null and
  // changes nothing; a dialog already on screen keeps its hide callback.
  Dialog* show(DialogID id, const engine::Vec2& position, std::function<void()> onHide);
  Dialog* getDialog(DialogID id) const;
  void closeCurrent();
  void closeAll();

  size_t getShownCount() const { return _shown.size(); }
  Dialog* getCurrent() const { return _shown.empty() ? nullptr : _shown.back(); }
  void forEachDialog(const std::function<void(Dialog*)>& fn) const;

 private:
  void _fadeBackdrop(int opacity);

  std::map<DialogID, engine::RefPtr<Dialog>> _dialogs;
  std::deque<Dialog*> _shown;
  engine::RefPtr<engine::Node> _dialogLayer;
  engine::RefPtr<engine::LayerColor> _backdrop;
};
