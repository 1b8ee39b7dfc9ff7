// The whole game launched offline in a language, a new guest on the map with
// the shipped catalogues, ready to open the map's gas, task and bag dialogs.
#pragma once
#include <string>

#include "app/GameManager.h"
#include "core/Singleton.h"
#include "engine/device/Device.h"
#include "engine/scene/Sprite.h"
#include "integration/app/OfflineGameTest.h"
#include "match/Tutorial.h"
#include "player/Player.h"
#include "ui/DialogManager.h"
#include "ui/LayoutUtil.h"
#include "ui/SpriteObject.h"

namespace testutil {
class MapDialogsTest : public OfflineGameTest {
 protected:
  explicit MapDialogsTest(std::string language = "en") : _language(std::move(language)) {}

  void SetUp() override {
    OfflineGameTest::SetUp();
    engine::Device::setLanguageOverride(_language);
    GameManager::launch();
    for (int i = 0; i < 600 && !Singleton<GameManager>::getInstance()->isStarted(); ++i) advance(0.02f);
    advance(1.0f);
    player()->loginWithGuest();
    advance(1.5f);
    ASSERT_EQ(state(), "map");
    Singleton<Tutorial>::getInstance()->finish();
    dialogs()->closeAll();
    advance(0.5f);
  }
  void TearDown() override { engine::Device::setLanguageOverride(""); }

  static Player* player() { return Singleton<Player>::getInstance(); }
  static DialogManager* dialogs() { return Singleton<DialogManager>::getInstance(); }

  // Shows a dialog as the map does and lets it pop in.
  template <class T>
  T* open(DialogManager::DialogID id) {
    T* dialog = dynamic_cast<T*>(dialogs()->show(id, engine::Vec2(0, 0), nullptr));
    advance(0.5f);
    return dialog;
  }
  static engine::Vec2 centreOf(SpriteObject* object) { return LayoutUtil::worldPosition(object->getSprite()); }
  void tapOn(SpriteObject* object) { tapAt(centreOf(object)); }

  std::string _language;
};
}  // namespace testutil
