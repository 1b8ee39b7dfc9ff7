// The desktop's social sign-in sheet on the game screen, asked for by the
// social SDK's login as the login buttons ask: what is typed and tapped
// becomes the identity the login receives, "Cancel" ends it with 2009, and
// the screen under the sheet gets no touch while it is up.
#include <stdlib.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/GameManager.h"
#include "bridge/SocialSdk.h"
#include "bridge/SocialSdkDesktop.h"
#include "core/Singleton.h"
#include "engine/app/Director.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "integration/app/AppFixture.h"
#include "ui/LayoutUtil.h"
#include "ui/ShrinkButton.h"
#include "ui/SignInSheet.h"

namespace {
class SheetTest : public AppFixture {
 protected:
  void SetUp() override {
    unsetenv(SocialSdkDesktop::SANDBOX_ENV);
    AppFixture::SetUp();
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res.plist");
  }
  // Presses the platform's login: the sheet comes up.
  void ask(int platform) {
    SocialSdk::create()->getPlatformInfo(
        platform, [this](int, int status, std::map<std::string, std::string>& d) { answers.emplace_back(status, d); });
  }
  void press(ShrinkButton* button) {
    tap(LayoutUtil::worldPosition(button->getSprite()));
    engine::MainThreadQueue::instance().drain();
    advance(0.1f);
  }
  void key(engine::KeyCode code) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchKeyboard(code, true);
    engine::Director::getInstance()->getEventDispatcher()->dispatchKeyboard(code, false);
    engine::MainThreadQueue::instance().drain();
  }
  void typeText(const std::string& text) { engine::Director::getInstance()->getEventDispatcher()->dispatchText(text); }
  std::vector<std::pair<int, std::map<std::string, std::string>>> answers;
};

TEST_F(SheetTest, TypedNameAndGenderBecomeTheIdentityAndNextTimeTheNameIsFilledIn) {
  ask(SocialSdk::FACEBOOK);
  SignInSheet* sheet = SignInSheet::current();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->getName(), "");

  // Nothing typed yet: "Sign in" does nothing.
  press(sheet->getSignInButton());
  EXPECT_TRUE(answers.empty());
  ASSERT_EQ(SignInSheet::current(), sheet);

  typeText("Anx");
  key(engine::KeyCode::KEY_BACKSPACE);
  typeText("n \xE5\xB0\x8F");  // a Chinese character: one character for Backspace too
  key(engine::KeyCode::KEY_BACKSPACE);
  typeText("Lee\t");
  EXPECT_EQ(sheet->getName(), "Ann Lee");
  press(sheet->getGenderButton());
  EXPECT_TRUE(sheet->isFemale());
  key(engine::KeyCode::KEY_ENTER);
  EXPECT_EQ(SignInSheet::current(), nullptr);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].first, SocialSdk::STATUS_OK);
  EXPECT_EQ(answers[0].second.at("name"), "Ann Lee");
  EXPECT_EQ(answers[0].second.at("gender"), "female");

  ask(SocialSdk::FACEBOOK);
  ASSERT_NE(SignInSheet::current(), nullptr);
  EXPECT_EQ(SignInSheet::current()->getName(), "Ann Lee");
  EXPECT_TRUE(SignInSheet::current()->isFemale());
  press(SignInSheet::current()->getSignInButton());
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1].second.at("uid"), answers[0].second.at("uid"));
}

TEST_F(SheetTest, CancelEndsWith2009AndNoTouchReachesTheScreenUnderIt) {
  // A button of the screen under the sheet, where the sheet's veil lies.
  ShrinkButton under("btn_yes.png", Singleton<GameManager>::getInstance()->getScene());
  under.setPosition(100, 100);
  int underPressed = 0;
  under.addUpCallback("under", [&](bool inside) { underPressed += inside; });

  ask(SocialSdk::WECHAT);
  ASSERT_NE(SignInSheet::current(), nullptr);
  tap(engine::Vec2(100, 100));
  EXPECT_EQ(underPressed, 0);
  press(SignInSheet::current()->getCancelButton());
  EXPECT_EQ(SignInSheet::current(), nullptr);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].first, SocialSdk::STATUS_ENDED);
  EXPECT_TRUE(answers[0].second.empty());

  // Gone: the screen under it hears touches again.
  tap(engine::Vec2(100, 100));
  EXPECT_EQ(underPressed, 1);
}
}  // namespace
