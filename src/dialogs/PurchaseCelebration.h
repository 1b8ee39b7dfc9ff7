// The moment after a purchase in the prop and car dialogs: the bought
// picture flies from where it was shown to the dialog's centre, the claim
// sound plays and a shine turns and fades behind it, then the picture fades.
// The dialog is busy and modal for the whole show, so neither a tap outside
// nor a second purchase interrupts it.
#pragma once
#include <functional>

#include "engine/base/Types.h"

namespace engine {
class Sprite;
}
class PopupDialog;

namespace PurchaseCelebration {
constexpr float SHINE_DURATION = 0.9f;
constexpr float SHINE_TURN = 90.0f;
constexpr float PAUSE = 1.0f;
constexpr float FADE = 0.2f;

struct Flight {
  engine::Vec2 from;  // in the dialog's space
  float fromScale;
  float toScale;
  float duration;
};

// Runs the show on `icon` and `shine` (children of `dialog`); `onEnd` runs
// after busy and modal have been cleared. The whole show lasts
// flight.duration + PAUSE + FADE seconds.
void run(PopupDialog* dialog, engine::Sprite* icon, engine::Sprite* shine, const Flight& flight,
         std::function<void()> onEnd);
}  // namespace PurchaseCelebration
