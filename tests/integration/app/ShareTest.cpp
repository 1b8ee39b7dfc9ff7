// Sharing through the social SDK's board: what is offered, and what a choice,
// a completed share and a dismissed board each lead to.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bridge/BuildSettings.h"
#include "app/GameManager.h"
#include "bridge/JavaBridge.h"
#include "bridge/SocialSdk.h"
#include "core/Singleton.h"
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
  void openShare(const std::vector<int>& p, const std::string& t, const std::string& ti,
                 const std::string& image, const std::string& l, ShareResultHandler r,
                 ShareChoiceHandler c) override {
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
    size_t toasts;  // "Successfully Shared" only for a completed share
  };
  int shared = 0;
  for (Case c : {Case{"completed", SocialSdk::STATUS_OK, 1u}, Case{"cancelled", SocialSdk::STATUS_ENDED, 0u}}) {
    SCOPED_TRACE(c.name);
    const int before = shares();
    const size_t toastsBefore = toasts();
    Singleton<GameManager>::getInstance()->share([&]() { ++shared; });
    _board->choice(SocialSdk::WECHAT);
    _board->result(SocialSdk::WECHAT, c.status, "");
    EXPECT_EQ(shares(), before + 1);
    EXPECT_EQ(toasts() - toastsBefore, c.toasts);
  }
  EXPECT_EQ(shared, 2) << "the caller's continuation runs on every choice";

  // A board closed without a choice counts nothing.
  const int before = shares();
  Singleton<GameManager>::getInstance()->share([&]() { ++shared; });
  _board->dismiss();
  EXPECT_EQ(shares(), before);
  EXPECT_EQ(shared, 2);
}
