// Sharing through the social SDK's board: what is offered, and what a choice,
// a completed share and a dismissed board each lead to.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/GameManager.h"
#include "bridge/BuildSettings.h"
#include "bridge/JavaBridge.h"
#include "bridge/SocialSdk.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "engine/device/Device.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Node.h"
#include "integration/app/AppFixture.h"
#include "player/Player.h"
#include "ui/ToastUtil.h"

namespace {
// Keeps what the game hands to the board; the test plays the player's part.
class BoardRecorder : public SocialSdk {
 public:
  void getPlatformInfo(int, AuthHandler) override {}
  void setBoardDismissHandler(DismissHandler handler) override { dismiss = std::move(handler); }
  void openShare(const std::vector<int>& p, const std::string& t, const std::string& ti, const std::string& image,
                 const std::string& l, ShareResultHandler r, ShareChoiceHandler c) override {
    platforms = p;
    text = t;
    title = ti;
    imagePath = image;
    link = l;
    result = std::move(r);
    choice = std::move(c);
  }

  std::vector<int> platforms;
  std::string text, title, imagePath, link;
  DismissHandler dismiss;
  ShareResultHandler result;
  ShareChoiceHandler choice;
};

class ShareTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    Singleton<Player>::getInstance()->init();
    JavaBridge::registerMethod(JavaBridge::UTILS_CLASS, "getPublishChannel", "()Ljava/lang/String;",
                               [](const std::vector<JavaValue>&) { return JavaValue("store_a"); });
    auto board = std::make_unique<BoardRecorder>();
    _board = board.get();
    SocialSdk::setInstance(std::move(board));
  }
  void TearDown() override {
    SocialSdk::setInstance(nullptr);
    JavaBridge::unregisterMethod(JavaBridge::UTILS_CLASS, "getPublishChannel", "()Ljava/lang/String;");
    // The reports sent on the way end before the test does: no request thread
    // may still be running when the process exits.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (engine::HttpClient::getInstance()->pendingCount() > 0 && std::chrono::steady_clock::now() < end) {
      advance(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    AppFixture::TearDown();
  }
  int shares() { return Singleton<Player>::getInstance()->getGrossValue("shareCount"); }
  size_t toasts() { return Singleton<ToastUtil>::getInstance()->getToastContainer()->getChildrenCount(); }

  BoardRecorder* _board = nullptr;
};
}  // namespace

TEST_F(ShareTest, TheBoardOffersTheFourTargetsThePictureAndTheChannelsLink) {
  Singleton<GameManager>::getInstance()->share(nullptr);
  EXPECT_EQ(_board->platforms, (std::vector<int>{1, 2, 11, 0}));
  EXPECT_EQ(_board->imagePath, "assets/share.png");
  EXPECT_EQ(_board->link, BuildSettings::shareUrl() + "/gummyrace/index.html?share_channel=store_a");
  EXPECT_FALSE(_board->text.empty());
  EXPECT_FALSE(_board->title.empty());
  ASSERT_TRUE(_board->choice && _board->result && _board->dismiss);
}

TEST_F(ShareTest, PickingATargetCountsTheShareEvenWhenItIsThenCancelled) {
  struct Case {
    const char* name;
    int status;
    const char* toast;  // the key of the toast shown, or none
  };
  std::vector<std::string> shown;
  ToastUtil::setObserver({[&](const std::string& text, float) { shown.push_back(text); }, nullptr});
  auto* texts = Singleton<Localization>::getInstance();
  int shared = 0;
  const Case cases[] = {
      {"completed", SocialSdk::STATUS_OK, "Successfully Shared"},
      {"cancelled", SocialSdk::STATUS_ENDED, nullptr},
      {"link on the clipboard (desktop)", SocialSdk::STATUS_LINK_COPIED, "Link copied to the clipboard"},
      {"clipboard refused the link (desktop)", SocialSdk::STATUS_LINK_NOT_COPIED, "The link could not be copied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = shares();
    const size_t toastsBefore = toasts();
    shown.clear();
    Singleton<GameManager>::getInstance()->share([&]() { ++shared; });
    _board->choice(SocialSdk::WECHAT);
    _board->result(SocialSdk::WECHAT, c.status, "");
    EXPECT_EQ(shares(), before + 1);
    EXPECT_EQ(toasts() - toastsBefore, c.toast ? 1u : 0u);
    EXPECT_EQ(shown,
              c.toast ? std::vector<std::string>{texts->getLocalizedString(c.toast)} : std::vector<std::string>{});
  }
  ToastUtil::setObserver({});
  EXPECT_EQ(shared, 4) << "the caller's continuation runs on every choice";

  // A board closed without a choice counts nothing.
  const int before = shares();
  Singleton<GameManager>::getInstance()->share([&]() { ++shared; });
  _board->dismiss();
  EXPECT_EQ(shares(), before);
  EXPECT_EQ(shared, 4);
}

// The desktop's own board: the link lands on the clipboard and the toast says
// so; nothing claims a share that did not happen.
TEST_F(ShareTest, OnADesktopTheLinkGoesOnTheClipboardAndTheToastSaysSo) {
  SocialSdk::setInstance(nullptr);  // the desktop stand-in
  _board = nullptr;
  auto* texts = Singleton<Localization>::getInstance();
  std::vector<std::string> shown;
  ToastUtil::setObserver({[&](const std::string& text, float) { shown.push_back(text); }, nullptr});
  struct Case {
    const char* name;
    bool clipboard;  // a video subsystem, and with it a clipboard
    const char* toast;
  } cases[] = {{"with a clipboard", true, "Link copied to the clipboard"},
               {"without one", false, "The link could not be copied"}};
  // A process that has made a GL context keeps the video subsystem up to the
  // end (the GL library stays loaded), and with it a clipboard: there the
  // case without one cannot be made, and is left to the case's own process.
  const bool videoPinned = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.clipboard && videoPinned) continue;
    if (c.clipboard) {
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
      SDL_SetClipboardText("");
    }
    shown.clear();
    const int before = shares();
    Singleton<GameManager>::getInstance()->share(nullptr);
    advance(0.1f);
    EXPECT_EQ(shares(), before + 1);
    EXPECT_EQ(shown, std::vector<std::string>{texts->getLocalizedString(c.toast)});
    EXPECT_NE(texts->getLocalizedString(c.toast), texts->getLocalizedString("Successfully Shared"));
    if (c.clipboard) {
      EXPECT_EQ(engine::Device::getClipboardText(),
                BuildSettings::shareUrl() + "/gummyrace/index.html?share_channel=store_a");
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
  }
  ToastUtil::setObserver({});
}
