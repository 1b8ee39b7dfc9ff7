// Jelly pieces (moves, shields, bonus markers, the pool) and the effect pools
// (exhaustion, recycling, sweep and link geometry).
#include <cmath>

#include "MatchFixture.h"
#include "engine/scene/Sprite.h"
#include "match/BonusIndicatorPool.h"
#include "match/BonusSweepPool.h"
#include "match/ChainPool.h"
#include "match/ExplosionAnimationPool.h"
#include "match/HUD.h"
#include "match/JellyPool.h"
#include "match/ScoreTextPool.h"
#include "match/TargetingAniPool.h"

namespace {
// Rows of a single colour, none equal to the row above or below. The tests mostly need just a
// filled board with known pieces at known cells, such as jelly(0, 0).
std::array<std::string, 8> runRows() {
  return {"0101010101010101", "0202020202020202", "0303030303030303", "0404040404040404",
          "0101010101010101", "0202020202020202", "0303030303030303", "0505050505050505"};
}

// Frames until the piece stops, at a fine frame time.
float moveTime(JellyObject* j, engine::Vec2 to, MatchDriver&) {
  // The flag false asks for a fall and true for a slide. The speed-up measured with this helper is
  // therefore that of falls.
  j->moveTo(to, false);
  float t = 0;
  // The limit of two seconds keeps a piece that never stops from hanging the test; the time
  // returned then misses the expected value. Only this piece is updated, so the rest of the board
  // stands still meanwhile.
  while (j->isMoving() && t < 2) {
    j->update(0.001f);
    t += 0.001f;
  }
  return t;
}
}  // namespace

// Each fall that follows without a rest takes 0.6 of the time before it: 0.3, 0.18, 0.108, 0.0648,
// 0.03888. After four such steps the time stays put, which is why the last value appears twice.
TEST_F(MatchTest, RepeatedFallsSpeedUpUntilTheyRest) {
  startRows(runRows());
  JellyObject* j = jelly(0, 0);
  j->update(0.5f);  // rested
  const engine::Vec2 a = j->getBodyPosition();
  const engine::Vec2 b{a.x, a.y - 151};
  const float expected[] = {0.3f, 0.18f, 0.108f, 0.0648f, 0.03888f, 0.03888f};
  // Even turns go down to b and odd ones back to a. The sixth ends at a, so the fall after the
  // rest covers the full 151 again. The tolerance of 0.0015 allows for the 0.001 step.
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(moveTime(j, i % 2 ? a : b, driver), expected[i], 0.0015f) << i;
  j->update(0.5f);  // a rest of half a second
  EXPECT_NEAR(moveTime(j, b, driver), 0.3f, 0.0015f);
  // A move of half a unit does not get the 0.18 s that would be next in the series, but a short
  // time of its own.
  EXPECT_NEAR(moveTime(j, engine::Vec2{b.x + 0.5f, b.y}, driver), 0.01f, 0.0015f);
}

// The fall of 300 takes the same 0.3 s as the one of 151 in the test above, so 0.15 s is half
// time: 0.5 cubed is 0.125, or 37.5 units down. A slide is at 150 by then.
TEST_F(MatchTest, FallAcceleratesAndSlideIsLinear) {
  startRows(runRows());
  JellyObject* j = jelly(0, 0);
  j->update(0.5f);
  const engine::Vec2 a = j->getBodyPosition();
  j->moveTo(engine::Vec2{a.x, a.y - 300}, false);
  EXPECT_EQ(j->getForceType(), JellyObject::FORCE_DIRECTION);
  j->update(0.15f);
  EXPECT_NEAR(j->getBodyPosition().y, a.y - 300 * 0.125f, 0.01f);  // t^3 at half time
  j->update(0.2f);
  EXPECT_FALSE(j->isMoving());
  EXPECT_EQ(j->getForceType(), JellyObject::FORCE_NONE);  // released: the body swings out
  // A full second lets the swing die down and counts as a rest. Without it the start point would
  // still be moving and the slide might not take its full time.
  j->update(1.0f);
  const engine::Vec2 c = j->getBodyPosition();
  j->moveTo(engine::Vec2{c.x + 300, c.y}, true);
  j->update(0.15f);
  EXPECT_NEAR(j->getBodyPosition().x, c.x + 150, 0.01f);
}

TEST_F(MatchTest, ShieldIsRefusedOnANet) {
  auto rows = runRows();
  // Column x takes characters 2x and 2x + 1 of its row, so index 6 is the cell digit of column 3.
  // Its piece digit stays 1, so there is still a jelly to ask for a shield.
  rows[0][6] = '4';  // net at (3, 0)
  startRows(rows);
  jelly(3, 0)->setIsShielded(true);
  EXPECT_FALSE(jelly(3, 0)->isShielded());
  jelly(4, 0)->setIsShielded(true);
  EXPECT_TRUE(jelly(4, 0)->isShielded());
}

TEST_F(MatchTest, BonusMarkerFollowsTheBonusType) {
  startRows(runRows());
  JellyObject* j = jelly(2, 2);
  j->setBonusType(BONUS_ROW);
  EXPECT_EQ(j->getMarker()->getParent(), j->getBody());
  EXPECT_FLOAT_EQ(j->getMarker()->getRotation(), 0.0f);
  j->setBonusType(BONUS_COLUMN);
  EXPECT_FLOAT_EQ(j->getMarker()->getRotation(), 90.0f);
  // An angle that neither bonus uses serves as a probe: had the repeated call done its work again,
  // the marker would be back at 90.
  j->getMarker()->setRotation(45.0f);
  j->setBonusType(BONUS_COLUMN);  // unchanged: nothing happens
  EXPECT_FLOAT_EQ(j->getMarker()->getRotation(), 45.0f);
  j->setBonusType(BONUS_NONE);
  EXPECT_EQ(j->getMarker()->getParent(), nullptr);
}

// The bar is centred on the whole line, not on the piece. The middle of columns or rows 0 to 7 is
// 3.5, so a row bonus at (2, 5) puts it at (3.5, 5) and a column bonus at (2, 3.5).
TEST_F(MatchTest, PreviewBarSitsOnTheLineItFires) {
  startRows(runRows());
  JellyObject* j = jelly(2, 5);
  j->setComboSelectBonusType(BONUS_ROW);
  ASSERT_NE(j->getPreviewBar()->getParent(), nullptr);
  EXPECT_EQ(j->getPreviewBar()->getPosition(), gl()->gridToStage(3.5f, 5));
  j->setComboSelectBonusType(BONUS_COLUMN);
  EXPECT_EQ(j->getPreviewBar()->getPosition(), gl()->gridToStage(2, 3.5f));
  EXPECT_FLOAT_EQ(j->getPreviewBar()->getRotation(), 90.0f);
  EXPECT_TRUE(j->isMarkerTurning());
  j->update(0.25f);
  EXPECT_FLOAT_EQ(j->getMarker()->getRotation(), 90.0f);
  j->getMarker()->setRotation(33.0f);
  j->setComboSelectBonusType(BONUS_NONE);  // no own bonus: the marker is left alone
  EXPECT_FALSE(j->isMarkerTurning());
  // The two updates bracket the fade: the bar is still there after 0.39 s and gone after 0.41 s.
  j->update(0.39f);
  EXPECT_NE(j->getPreviewBar()->getParent(), nullptr);  // still fading out
  j->update(0.02f);
  EXPECT_EQ(j->getPreviewBar()->getParent(), nullptr);
  EXPECT_FLOAT_EQ(j->getMarker()->getRotation(), 33.0f);
  // With a bonus of its own the marker turns back to it.
  j->setBonusType(BONUS_ROW);
  j->setComboSelectBonusType(BONUS_COLUMN);
  j->update(0.25f);
  j->setComboSelectBonusType(BONUS_NONE);
  EXPECT_TRUE(j->isMarkerTurning());
  // The target is 0, the angle of the piece's own row bonus, and no longer the 90 of the previewed
  // column.
  EXPECT_FLOAT_EQ(j->getMarkerTarget(), 0.0f);
}

TEST_F(MatchTest, PoolFallsBackToAnEnabledColour) {
  startRows(runRows(), 4, 100000, 30, "11111111-11011");  // blue disabled
  auto* pool = JellyPool::getInstance();
  // One draw could miss blue by chance, so fifty are made. Each piece goes back at once, which
  // keeps the loop from emptying the pool.
  for (int i = 0; i < 50; ++i) {
    JellyObject* j = pool->getObject(nullptr, {0, 0}, JELLY_BLUE, 0.0f);
    ASSERT_NE(j, nullptr);
    EXPECT_NE(j->getType(), JELLY_BLUE);
    pool->returnObject(j);
  }
}

TEST_F(MatchTest, PoolReturnsOnlyPiecesInUse) {
  startRows(runRows());
  auto* pool = JellyPool::getInstance();
  JellyObject* j = pool->getObject(nullptr, {0, 0}, JELLY_RED, 0.0f);
  // The count is taken with the piece already out. A second return that counted again would leave
  // it at two less, not one.
  const size_t inUse = pool->getInUse().size();
  EXPECT_TRUE(pool->returnObject(j));
  EXPECT_FALSE(pool->returnObject(j));
  EXPECT_EQ(pool->getInUse().size(), inUse - 1);
}

// A request marks its cell with tempBlock until the indicator lands. The dropped sixth one must
// not set that mark, since no indicator would ever arrive to clear it.
TEST_F(MatchTest, SixthBonusIndicatorIsDropped) {
  startRows(runRows());
  auto* pool = BonusIndicatorPool::getInstance();
  for (int i = 0; i < 6; ++i) pool->getObject({0, 0}, cell(i, 3), BONUS_ROW, 0.5f);
  EXPECT_EQ(pool->getInUseCount(), 5);
  EXPECT_TRUE(cell(4, 3)->tempBlock);
  EXPECT_FALSE(cell(5, 3)->tempBlock);
  driver.step(70);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(jelly(i, 3)->getBonusType(), BONUS_ROW) << i;
  EXPECT_EQ(jelly(5, 3)->getBonusType(), BONUS_NONE);
  EXPECT_FALSE(cell(0, 3)->tempBlock);
  EXPECT_EQ(pool->getInUseCount(), 0);
}

TEST_F(MatchTest, IndicatorArrivesAfterItsWaitAndFlight) {
  startRows(runRows());
  auto* pool = BonusIndicatorPool::getInstance();
  pool->getObjectWithDelay({0, 0}, cell(2, 2), BONUS_COLUMN, 0.5f, 0.6f);
  // The arrival is bracketed between 95 frames, 1.583 s, and 98 frames, 1.633 s. That is about
  // half a second more than the 0.5 and 0.6 passed in, which make only 1.1 s.
  driver.step(95);  // 1.58 s
  EXPECT_EQ(jelly(2, 2)->getBonusType(), BONUS_NONE);
  driver.step(3);
  EXPECT_EQ(jelly(2, 2)->getBonusType(), BONUS_COLUMN);
}

// Both runs end a tenth of the 2048 height beyond the screen, at 2252.8 and -204.8. From y = 1000
// they cover 1252.8 and 1204.8, and at 2000 units a second that takes 0.6264 s and 0.6024 s.
TEST_F(MatchTest, ColumnSweepRunsToBothEdges) {
  startRows(runRows());
  auto* pool = BonusSweepPool::getInstance();
  ASSERT_TRUE(pool->getObject(BONUS_COLUMN, engine::Vec2{300, 1000}));
  ASSERT_EQ(pool->getRuns().size(), 2u);
  EXPECT_FLOAT_EQ(pool->getRuns()[0].to.y, 2252.8f);
  EXPECT_NEAR(pool->getRuns()[0].duration, 0.6264f, 1e-4f);
  EXPECT_FLOAT_EQ(pool->getRuns()[1].to.y, -204.8f);
  EXPECT_NEAR(pool->getRuns()[1].duration, 0.6024f, 1e-4f);
  EXPECT_FLOAT_EQ(pool->getRuns()[0].sprite->getRotation(), 180.0f);
  EXPECT_FALSE(pool->getObject(BONUS_NONE, engine::Vec2{0, 0}));
  // The longer run needs just under 38 frames, so 40 are enough for both to be given back.
  driver.step(40);
  EXPECT_EQ(pool->getInUseCount(), 0);
}

TEST_F(MatchTest, ChainLinkSpansItsTwoCentres) {
  startRows(runRows());
  engine::Sprite* link = ChainPool::getInstance()->getObject(JELLY_RED, {100, 100}, {100, 200});
  ASSERT_NE(link, nullptr);
  // Rotation counts clockwise, so a link that points straight up is at -90.
  EXPECT_FLOAT_EQ(link->getRotation(), -90.0f);
  EXPECT_EQ(link->getPosition(), (engine::Vec2{100, 150}));
  // The scale is the distance between the centres over the width of the picture, so it can only be
  // checked when the frame has a width.
  if (link->getContentSize().width > 0) {
    EXPECT_FLOAT_EQ(link->getScaleX(), 100.0f / link->getContentSize().width);
  }
  ChainPool::getInstance()->returnObject(link);
  EXPECT_EQ(link->getParent(), nullptr);
  EXPECT_FALSE(ChainPool::getInstance()->recycle(link));
}

TEST_F(MatchTest, RecycleAllTakesRunningExplosionsBack) {
  startRows(runRows());
  auto* pool = ExplosionAnimationPool::getInstance();
  engine::Sprite* s = pool->getObject({10, 10});
  ASSERT_NE(s, nullptr);
  driver.step(3);
  pool->recycleAll();
  EXPECT_EQ(s->getParent(), nullptr);
  EXPECT_EQ(pool->getInUseCount(), 0);
  engine::Sprite* again = pool->getObject({20, 20});
  EXPECT_EQ(again, s);  // last returned, first reused
  // A run is 12 frames long. With the 3 frames already played, an old run would be over after 9
  // more, so being in use after 11 proves a restart, and 13 are past its end.
  driver.step(11);      // a fresh 0.2 s run, not the remains of the old one
  EXPECT_EQ(pool->getInUseCount(), 1);
  driver.step(2);
  EXPECT_EQ(pool->getInUseCount(), 0);
}

TEST_F(MatchTest, ExplosionsBeyondCapacityAreDropped) {
  startRows(runRows());
  auto* pool = ExplosionAnimationPool::getInstance();
  // No frame passes between the requests, so none of the 64 can finish and free its place before
  // the next one is asked for.
  for (int i = 0; i < 64; ++i) ASSERT_NE(pool->getObject({0, 0}), nullptr);
  EXPECT_EQ(pool->getObject({0, 0}), nullptr);
}

TEST(ScoreBar, PiecewiseBetweenStarMarks) {
  // Each stretch between stars is linear on its own. A score of 500 is half of the first, 0.15,
  // and 2500 is half way from 0.63 to 0.99, 0.81. Above the third star the bar stays at 0.99.
  const float marks[3] = {0.3f, 0.63f, 0.99f};
  struct Case {
    int score;
    float fraction;
    int stars;
  };
  // The first two stars need more than their mark: 1000 gives none and 1001 gives one. The third
  // is given at exactly 3000.
  const Case cases[] = {{0, 0.0f, 0},     {500, 0.15f, 0},  {1000, 0.3f, 0},  {1001, 0.30033f, 1},
                        {2000, 0.63f, 1}, {2500, 0.81f, 2}, {3000, 0.99f, 3}, {4000, 0.99f, 3}};
  for (const Case& c : cases) {
    // No valid count is -1, so a call that leaves the output unset fails the check.
    int stars = -1;
    EXPECT_NEAR(HUD::barFraction(c.score, 1000, 2000, 3000, marks, &stars), c.fraction, 1e-4f) << c.score;
    EXPECT_EQ(stars, c.stars) << c.score;
  }
}

TEST_F(MatchTest, HudBarOnlyRisesAndStartsAwardModeAtThreeStars) {
  startRows(runRows(), 4, 1000, 30, "", 0, {1000, 2000, 3000});
  HUD* hud = HUD::getInstance();
  gl()->addScore(1000);  // target met, but the score target plays on
  driver.step(2);
  EXPECT_FLOAT_EQ(hud->getScoreBarTarget(), 0.3f);
  EXPECT_EQ(hud->getStarsShown(), 0);
  EXPECT_FALSE(gl()->isOver());
  gl()->addScore(1);
  driver.step(20);
  EXPECT_EQ(hud->getStarsShown(), 1);
  // This takes the score back to 0, where the bar would stand at 0 if it followed the score down.
  gl()->addScore(-1001);
  driver.step(20);
  EXPECT_GE(hud->getScoreBarTarget(), 0.3f);  // never goes down
  // The total is now 1000 + 1 - 1001 + 3000 = 3000, exactly the third mark. The HUD starts the
  // award mode as it updates, so frames must pass before isOver can be true.
  gl()->addScore(3000);
  driver.step(2);
  EXPECT_EQ(hud->getStarsShown(), 3);
  EXPECT_TRUE(gl()->isOver());  // award mode
}
