// The five level targets: progress, texts, descriptions and the board events
// each of them counts, avatars included.
#include <cstdlib>
#include <filesystem>

#include "MatchFixture.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "engine/device/Device.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Label.h"
#include "match/BlockClearTarget.h"
#include "match/ClearMarkTarget.h"
#include "match/ColorTarget.h"
#include "match/HUD.h"
#include "match/LevelTarget.h"
#include "match/PushDownTarget.h"
#include "match/ScoreTarget.h"
#include "match/TargetingAniPool.h"

namespace {
std::array<std::string, 8> runRows() {
  return {"0101010101010101", "0202020202020202", "0303030303030303", "0404040404040404",
          "0101010101010101", "0202020202020202", "0303030303030303", "0505050505050505"};
}
}  // namespace

TEST_F(MatchTest, TargetKindFollowsTheLevel) {
  struct Case {
    int kind;
    const char* icon;
    bool playOn;
  };
  const Case cases[] = {{0, "cell_block1.png", false},
                        {1, "cell_dirt.png", false},
                        {2, "avatar.png", false},
                        {3, "jelly_placeholder.png", false},
                        {4, "hud_star.png", true}};
  for (const Case& c : cases) {
    start(levelString(layoutFromRows(runRows()), c.kind, 10, 0, 1000, 2000, 3000, 30), 7, false);
    ASSERT_NE(gl()->getTarget(), nullptr);
    EXPECT_EQ(gl()->getTarget()->getIcon(), c.icon) << c.kind;
    EXPECT_EQ(gl()->getTarget()->isPlayOn(), c.playOn) << c.kind;
    EXPECT_EQ(gl()->getTarget()->star3, 3000);
  }
}

// A broken entry asking for 0 of something: the goal is met, never NaN, so the
// level still ends (a NaN progress would neither win nor lose it).
TEST_F(MatchTest, GoalOfNothingIsMetAndTheLevelEnds) {
  for (int kind : {2, 3, 4}) {
    SCOPED_TRACE(kind);
    start(levelString(layoutFromRows(runRows()), kind, 0, 0, 1000, 2000, 3000, 1), 7, false);
    EXPECT_EQ(gl()->getTarget()->getProgress(), 1.0f);
    // The only move runs out: the level is won through the award mode, not lost.
    for (int i = 0; i < 60 * 10 && !gl()->isTouchAllowed() && !gl()->isOver(); ++i) driver.step();
    if (gl()->isTouchAllowed()) driver.drag(driver.findChain(3));
    for (int i = 0; i < 60 * 20 && !gl()->hasWon() && !gl()->hasLost(); ++i) driver.step();
    EXPECT_TRUE(gl()->hasWon());
    EXPECT_FALSE(gl()->hasLost());
  }
}

TEST_F(MatchTest, EnglishDescriptionsAndProgressTexts) {
  startRows(runRows());
  ScoreTarget score(5000);
  EXPECT_EQ(score.getDescription(), "collect 5000 scores!");
  gl()->addScore(4999);
  EXPECT_LT(score.getProgress(), 1.0f);
  EXPECT_EQ(score.getProgressText(), "99%");
  gl()->addScore(5001);
  EXPECT_EQ(score.getProgressText(), "100%");
  ColorTarget blue(10, JELLY_BLUE);
  EXPECT_EQ(blue.getDescription(), "remove 10 blue cars!");
  blue.collected = 12;
  EXPECT_EQ(blue.getProgressText(), "10/10");
  PushDownTarget push(3);
  EXPECT_EQ(push.getDescription(), "drop 3 avatar to the bottom!");
  EXPECT_EQ(push.getProgressText(), "0/3");
  EXPECT_EQ(ClearMarkTarget().getDescription(), "remove all muds!");
  EXPECT_EQ(BlockClearTarget().getDescription(), "remove all obstacles!");
}

TEST_F(MatchTest, ColourCountsWhenTheIconLands) {
  startRows(runRows(), 3, 10, 30, "", 2);  // blue = colour 2 + 1
  auto* target = static_cast<ColorTarget*>(gl()->getTarget());
  ASSERT_EQ(target->color, JELLY_BLUE);
  jelly(1, 2)->setBonusType(BONUS_ROW);  // fires the whole blue row from the last cell
  driver.drag({{0, 2}, {1, 2}, {2, 2}});
  driver.step(20);  // the chain is cleared, its icons still fly
  EXPECT_EQ(target->collected, 0);
  EXPECT_GT(TargetingAniPool::getInstance()->inFlight(), 0);
  ASSERT_TRUE(driver.settle());
  EXPECT_EQ(target->collected, 8);
  EXPECT_EQ(target->getProgressText(), "8/10");
}

TEST_F(MatchTest, ColourCountsEvenWhenNoIconIsFree) {
  startRows(runRows(), 3, 10, 30, "", 2);
  auto* target = static_cast<ColorTarget*>(gl()->getTarget());
  auto* pool = TargetingAniPool::getInstance();
  int landed = 0;
  for (int i = 0; i < TargetingAniPool::CAPACITY; ++i)
    pool->getObject(
        {0, 0}, "x.png", [&] { ++landed; }, 100.0f);
  ASSERT_EQ(pool->getFreeCount(), 0);
  driver.drag({{0, 2}, {1, 2}, {2, 2}});
  driver.step(20);
  EXPECT_EQ(target->collected, 3);
  EXPECT_EQ(landed, 0);
}

TEST_F(MatchTest, MudCountsOnceWhenItsLastLayerGoes) {
  auto rows = runRows();
  rows[0] = "5161010101010101";  // one layer at (0, 0), two at (1, 0)
  startRows(rows, 1, 0, 30);
  auto* target = static_cast<ClearMarkTarget*>(gl()->getTarget());
  EXPECT_EQ(target->total, 2);
  driver.drag({{0, 0}, {1, 0}, {2, 0}});
  ASSERT_TRUE(driver.settle());
  EXPECT_EQ(target->cleared, 1);
  EXPECT_EQ(cell(1, 0)->mark, 1);
  EXPECT_EQ(target->getProgressText(), "1/2");
}

TEST_F(MatchTest, BlockTargetCountsOnlyBlocksWithHitPoints) {
  auto rows = runRows();
  rows[2] = "2030104070030303";  // block, strong block, stone, net, hole
  startRows(rows, 0, 0, 30);
  auto* target = static_cast<BlockClearTarget*>(gl()->getTarget());
  EXPECT_EQ(target->total, 2);
  EXPECT_EQ(target->getProgressText(), "0/2");
}

TEST_F(MatchTest, AvatarsEnterOpenColumnsAndLeaveAtTheBottom) {
  startRows(runRows(), 2, 3, 30, "01111111");  // column 0 closed to avatars
  auto* target = static_cast<PushDownTarget*>(gl()->getTarget());
  EXPECT_GE(target->waiting, 1);
  // A refill of the closed column brings no avatar.
  ASSERT_TRUE(gl()->killCell(cell(0, 7)));
  ASSERT_TRUE(driver.settle());
  for (int y = 0; y < 8; ++y) EXPECT_NE(type(0, y), JELLY_AVATAR) << y;
  // A refill of an open column does, in its top row.
  const int waiting = target->waiting;
  ASSERT_TRUE(gl()->killCell(cell(1, 7)));
  ASSERT_TRUE(driver.settle());
  EXPECT_EQ(type(1, 0), JELLY_AVATAR);
  EXPECT_EQ(target->waiting, waiting - 1);
  // An avatar resting in row 6 stays; one falling into row 7 leaves the board.
  cell(2, 6)->changeJellyType(JELLY_AVATAR);
  driver.step(30);
  EXPECT_EQ(type(2, 6), JELLY_AVATAR);
  EXPECT_EQ(target->pushed, 0);
  ASSERT_TRUE(gl()->killCell(cell(2, 7)));
  ASSERT_TRUE(driver.settle());
  EXPECT_EQ(target->pushed, 1);
  EXPECT_NE(type(2, 7), JELLY_AVATAR);
  EXPECT_EQ(target->getProgressText(), "1/3");
}

TEST_F(MatchTest, AvatarsAreReleasedInBatchesUpToTheAmount) {
  startRows(runRows(), 2, 3, 30);
  // Each seed plays the target out: the avatars waiting enter the top row,
  // then each is pushed out at the bottom. A batch of two comes with a 2 %
  // chance, so enough seeds see both sizes.
  int pairs = 0;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    GameLevel::seedRandom(seed);
    PushDownTarget t(3);
    int entered = 0;
    for (int round = 0; round < 10 && !t.isComplete(); ++round) {
      int batch = 0;
      while (t.getExactJellyType(3, 0) == JELLY_AVATAR) ++batch;
      ASSERT_GE(batch, 1);
      ASSERT_LE(batch, 2);
      if (batch == 2) ++pairs;
      entered += batch;
      for (int i = 0; i < batch; ++i) t.onTargetPush();
    }
    EXPECT_TRUE(t.isComplete());
    EXPECT_EQ(entered, 3);                             // never more than the amount
    EXPECT_EQ(t.getExactJellyType(3, 0), JELLY_NONE);  // complete: no more avatars
  }
  EXPECT_GT(pairs, 0);
}

TEST_F(MatchTest, ChineseDescriptions) {
  char dir[] = "/tmp/gr_match_zh_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  engine::FileUtils::getInstance()->setWritablePath(dir);
  engine::FileUtils::getInstance()->addSearchPath(GUMMYRACE_SOURCE_RES_DIR);  // the shipped texts
  ASSERT_TRUE(engine::Device::setLanguageOverride("zh"));
  Singleton<Localization>::getInstance()->prepareLocal(false);
  ASSERT_TRUE(Singleton<Localization>::getInstance()->isChinese());
  const std::string red = Singleton<Localization>::getInstance()->getLocalizedString("red");
  EXPECT_EQ(ColorTarget(20, JELLY_RED).getDescription(), "消除20个" + red + "色汽车!");
  EXPECT_EQ(ScoreTarget(5000).getDescription(), "搜集5000得分!");
  EXPECT_EQ(PushDownTarget(3).getDescription(), "将3个老司机移至底部!");
  startRows(runRows());
  EXPECT_EQ(HUD::getInstance()->getLevelLabel()->getString(), "第1关");
  // The HUD was built before the texts were read: the notices still speak Chinese.
  HUD::getInstance()->showShuffleHint();
  EXPECT_EQ(HUD::getInstance()->getShuffleText()->getString(), "重新洗牌");
  HUD::getInstance()->showVictoryText();
  EXPECT_EQ(HUD::getInstance()->getVictoryText()->getString(), "胜利!");
  engine::Device::setLanguageOverride("en");
  Singleton<Localization>::getInstance()->prepareLocal(false);
  std::filesystem::remove_all(dir);
}
