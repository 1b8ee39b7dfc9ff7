/*
 * Plays the show as one action sequence on the icon, which starts the shine halfway and releases
 * the dialog at the end. Anything that stops the icon's actions also cancels that release and
 * onEnd. The caller must have booked the purchase before.
 */
#include "dialogs/PurchaseCelebration.h"

#include "core/Singleton.h"
#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"
#include "services/Audio.h"
#include "ui/PopupDialog.h"

using namespace engine;

namespace PurchaseCelebration {
void run(PopupDialog* dialog, Sprite* icon, Sprite* shine, const Flight& flight, std::function<void()> onEnd) {
  icon->stopAllActions();
  shine->stopAllActions();
  icon->setOpacity(255);
  icon->setScale(flight.fromScale);
  icon->setPosition(flight.from);
  shine->setOpacity(0);
  dialog->setBusy(true);
  dialog->setModal(true);
  // The counted reference keeps the shine alive until the sequence has used it.
  RefPtr<Sprite> keepShine(shine);
  icon->runAction(
      Sequence::create({EaseInOut::create(Spawn::create({ScaleTo::create(flight.duration, flight.toScale),
                                                         MoveTo::create(flight.duration, Vec2(0, 0))}),
                                          2.0f),
                        CallFunc::create([keepShine] {
                          Singleton<Audio>::getInstance()->playClaim();
                          // The shine takes 0.9 seconds and the pause 1.0, so it is gone before
                          // the icon starts to fade.
                          keepShine->stopAllActions();
                          keepShine->setOpacity(255);
                          keepShine->runAction(Spawn::create(
                              {FadeOut::create(SHINE_DURATION), RotateBy::create(SHINE_DURATION, SHINE_TURN)}));
                        }),
                        DelayTime::create(PAUSE), FadeOut::create(FADE), CallFunc::create([dialog, onEnd] {
                          dialog->setBusy(false);
                          dialog->setModal(false);
                          if (onEnd) onEnd();
                        })}));
}
}  // namespace PurchaseCelebration
