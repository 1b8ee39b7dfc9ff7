// Short floating messages that rise from below the screen, and the busy
// spinner whose backdrop blocks every touch while it is up.
#pragma once
#include <functional>
#include <string>

#include "engine/base/Ref.h"

namespace engine {
class Node;
class LayerColor;
class Sprite;
class EventListenerTouchOneByOne;
}  // namespace engine

class ToastUtil {
 public:
  static constexpr float TOAST_MOVE_DURATION = 0.4f;
  static constexpr float SPINNER_FADE_DURATION = 0.5f;
  static constexpr float SPINNER_TURN_DURATION = 2.0f;

  ToastUtil();
  ~ToastUtil();
  // The layer the toasts and the spinner go on (the game manager's toast
  // layer); they are attached to it on the first toast or spin after it is set.
  static void setLayer(engine::Node* layer);
  // Sees every toast made (its text and seconds) and every start and stop of
  // the spinner. For a debugging view or a test; none by default.
  struct Observer {
    std::function<void(const std::string& text, float seconds)> toast;
    std::function<void(bool spinning)> spinner;
  };
  static void setObserver(Observer observer);

  void makeToast(const std::string& text, float seconds);
  // True while a toast with exactly this text is on its way or on screen.
  bool isShowing(const std::string& text) const;
  void startSpinning();
  void stopSpinning();
  bool isSpinning() const { return _spinning; }

  engine::Node* getToastContainer() const { return _toastContainer.get(); }
  engine::Node* getSpinnerContainer() const { return _spinnerContainer.get(); }
  engine::LayerColor* getSpinnerBackdrop() const { return _backdrop.get(); }

  // The resting height (fraction of the design height) of a toast with stack index k.
  static float restingHeightFor(int k) { return 0.05f * k + 0.08f; }

 private:
  void _attachContainers();

  engine::RefPtr<engine::Node> _toastContainer;
  engine::RefPtr<engine::Node> _spinnerContainer;
  engine::RefPtr<engine::LayerColor> _backdrop;
  engine::RefPtr<engine::Sprite> _spinner;
  engine::RefPtr<engine::EventListenerTouchOneByOne> _blocker;
  bool _spinning = false;
};
