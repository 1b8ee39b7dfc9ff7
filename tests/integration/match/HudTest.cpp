// The HUD: lines, slide-in texts, the prop row and the overlay; the score board.
#include <algorithm>
#include <map>

#include "GameObservers.h"
#include "MatchFixture.h"
#include "engine/app/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "match/HUD.h"
#include "match/HudPropButton.h"
#include "match/ScoreBoard.h"
#include "ui/DialogManager.h"

namespace {
// Each cell is a pair of digits, the cell code and then the piece code, so "01" repeated eight
// times is a plain row of piece 1. A row holds one colour and its neighbours hold others, so a
// drag along a row makes a chain. The last row is 5, not 4, which sets it apart from row 3.
std::array<std::string, 8> runRows() {
  return {"0101010101010101", "0202020202020202", "0303030303030303", "0404040404040404",
          "0101010101010101", "0202020202020202", "0303030303030303", "0505050505050505"};
}
}  // namespace

// The goal is kind 4 with an amount of 5000, so the percentage is the score over 5000: 300 / 5000
// = 6%. The star marks of 1000, 2000 and 3000 have no part in that number.
TEST_F(MatchTest, HudLinesShowLevelMovesScoreAndGoal) {
  start(levelString(layoutFromRows(runRows()), 4, 5000, 0, 1000, 2000, 3000, 25));
  HUD* hud = HUD::getInstance();
  EXPECT_EQ(hud->getLevelLabel()->getString(), "Level:1");
  EXPECT_EQ(hud->getLimitLabel()->getString(), "MOVES: 25");
  EXPECT_EQ(hud->getScoreLabel()->getString(), "SCORE: 0");
  EXPECT_EQ(hud->getGoalLabel()->getString(), "GOAL: 0%");
  driver.drag({{0, 0}, {1, 0}, {2, 0}});
  // Two frames are enough for the counter to drop to 24 and to be caught while still enlarged. Ten
  // more see the pulse out, so a longer pulse would fail the exact scale of 1 below.
  driver.step(2);
  EXPECT_EQ(hud->getLimitLabel()->getString(), "MOVES: 24");
  EXPECT_GT(hud->getLimitLabel()->getScaleX(), 1.0f);  // pulsing
  driver.step(10);
  EXPECT_FLOAT_EQ(hud->getLimitLabel()->getScaleX(), 1.0f);
  ASSERT_TRUE(driver.settle());
  // One more frame after the board has settled lets the HUD pick up the final score before its
  // texts are read.
  driver.step(1);
  EXPECT_EQ(hud->getScoreLabel()->getString(), "SCORE: 300");
  EXPECT_EQ(hud->getGoalLabel()->getString(), "GOAL: 6%");
}

// The two texts are not equal: the notice blocks new praise, while praise already on screen has to
// yield to the notice. Both orders are tried.
TEST_F(MatchTest, PraiseGivesWayToTheShuffleNotice) {
  startRows(runRows());
  HUD* hud = HUD::getInstance();
  hud->showShuffleHint();
  hud->showCheerUp();  // ignored while the notice is on screen
  EXPECT_EQ(hud->getCheerText()->getParent(), nullptr);
  // The notice has to be gone before the second half, or this praise would be ignored like the
  // first.
  hud->reset();
  hud->show();
  hud->showCheerUp();
  ASSERT_NE(hud->getCheerText()->getParent(), nullptr);
  hud->showShuffleHint();  // replaces the praise: it fades out
  EXPECT_NE(hud->getShuffleText()->getParent(), nullptr);
  // The praise is not checked for removal, since it leaves through an action that is still running
  // at this point.
  EXPECT_GT(hud->getCheerText()->getNumberOfRunningActions(), 0u);
}

TEST_F(MatchTest, PropRowSharesTheWidth) {
  std::vector<std::string> used;
  // No propCount hook is set here, and the presses below go straight to use or to picking, with no
  // purchase on the way.
  HUD::PropHooks hooks;
  hooks.inMatchProps = [](bool timed) {
    // The last field tells whether the prop needs cells picked on the board: 0 is applied on the
    // press, 1 starts a selection first.
    return std::vector<HUD::PropEntry>{{"PropShuffle", "shuffle.png", 0},
                                       {timed ? "PropTimeMachine" : "PropSpareTyre", "tyre.png", 0},
                                       {"PropHammer", "hammer.png", 1}};
  };
  hooks.useProp = [&](const std::string& name) {
    used.push_back(name);
    return true;
  };
  std::string picking;
  std::function<void()> endPick;
  // The end callback is kept, not called, so the test can look at the HUD in the middle of a
  // selection and then finish it by hand.
  hooks.startSelectingCell = [&](const std::string& name, int, std::function<void()> onEnd) {
    picking = name;
    endPick = onEnd;
  };
  // The hooks go in before the level starts, so that inMatchProps is there when the prop row is
  // filled.
  HUD::getInstance()->setPropHooks(hooks);
  startRows(runRows());
  HUD* hud = HUD::getInstance();
  ASSERT_EQ(hud->getPropButtons().size(), 3u);
  const float w = 1228.0f;
  // Each of the n buttons sits in the middle of an equal share of the width, at w * (2i + 1) /
  // (2n). With three buttons on 1228 that gives about 204.7, 614 and 1023.3.
  EXPECT_NEAR(hud->getPropButtons()[0]->getSprite()->getPositionX(), w / 6, 0.01f);
  EXPECT_NEAR(hud->getPropButtons()[1]->getSprite()->getPositionX(), w / 2, 0.01f);
  EXPECT_NEAR(hud->getPropButtons()[2]->getSprite()->getPositionX(), 5 * w / 6, 0.01f);
  EXPECT_TRUE(hud->pressPropButton(0));  // no cells to pick: applied at once
  EXPECT_EQ(used, std::vector<std::string>{"PropShuffle"});
  // False means only that nothing has been applied yet. The prop is now waiting, and the HUD keeps
  // its own touch off until the selection ends.
  EXPECT_FALSE(hud->pressPropButton(2));  // cells to pick: the overlay comes up
  EXPECT_EQ(picking, "PropHammer");
  EXPECT_NE(hud->getOverlay()->getParent(), nullptr);
  EXPECT_FALSE(hud->getTouchEnabled());
  EXPECT_TRUE(hud->isPropSelected(2));
  // Ending the selection must undo all three changes: the overlay, the blocked touch and the
  // selected button. One left behind would carry on into play.
  endPick();
  EXPECT_EQ(hud->getOverlay()->getParent(), nullptr);
  EXPECT_TRUE(hud->getTouchEnabled());
  EXPECT_FALSE(hud->isPropSelected(2));
  // The HUD is a singleton that outlives this test, while the hooks hold references to locals such
  // as used and picking. They must be cleared before those locals go.
  HUD::getInstance()->setPropHooks({});
}

TEST_F(MatchTest, PropButtonWithoutStockOffersToBuyAndTakesUnitsOnUse) {
  std::map<std::string, int> stock = {{"PropShuffle", 0}, {"PropSpareTyre", 2}};
  HUD::PropHooks hooks;
  hooks.inMatchProps = [](bool) {
    return std::vector<HUD::PropEntry>{{"PropShuffle", "shuffle.png", 0}, {"PropSpareTyre", "tyre.png", 0}};
  };
  // Only the tyre can succeed here. For another prop the && stops before addMoves, so the moves
  // left show which prop was really used.
  hooks.useProp = [&](const std::string& name) { return name == "PropSpareTyre" && gl()->addMoves(5); };
  hooks.propCount = [&](const std::string& name) { return stock[name]; };
  // The unit is taken through its own hook, apart from useProp, so the stock below shows that the
  // HUD made both calls.
  hooks.takeUnit = [&](const std::string& name) { --stock[name]; };
  bool pausedDuring = false;
  ShownDialogs dialogs({DialogManager::PROP_PURCHASE_DIALOG});
  // The pause has to be read while the dialog is being shown, because the game is running again by
  // the time the press returns.
  dialogs.onShown = [&](int) { pausedDuring = gl()->isPaused(); };
  AnalyticsReports reports;
  HUD::getInstance()->setPropHooks(hooks);
  startRows(runRows());
  HUD* hud = HUD::getInstance();
  EXPECT_EQ(hud->getPropNumberLabel(0)->getString(), "+");
  EXPECT_EQ(hud->getPropNumberLabel(1)->getString(), "2");
  // An empty stock turns the press into an offer to buy. The prop is not used, so the result is
  // false.
  EXPECT_FALSE(hud->pressPropButton(0));
  EXPECT_EQ(dialogs.ids(), std::vector<int>{DialogManager::PROP_PURCHASE_DIALOG});
  EXPECT_TRUE(pausedDuring);
  EXPECT_FALSE(gl()->isPaused());
  EXPECT_TRUE(hud->pressPropButton(1));
  EXPECT_EQ(stock["PropSpareTyre"], 1);
  EXPECT_EQ(hud->getPropNumberLabel(1)->getString(), "1");
  // The level starts with the default 30 moves, and the tyre adds 5.
  EXPECT_FLOAT_EQ(gl()->getRemaining(), 35.0f);
  // The click on the prop without stock is reported too, so the events count presses and not uses.
  EXPECT_EQ(reports.events,
            (std::vector<std::string>{"hud_prop_btn_click_PropShuffle", "hud_prop_btn_click_PropSpareTyre"}));
  HUD::getInstance()->setPropHooks({});
}

// The board is stepped by hand, without the match driver, so the shown number depends on the given
// times alone: 250 * 0.5 / 1.0 = 125.
TEST_F(MatchTest, ScoreBoardCountsUp) {
  auto board = ScoreBoard::createWithSystemFont("Helvetica", 40, engine::Size(0, 0), engine::TextHAlignment::CENTER,
                                                engine::TextVAlignment::CENTER);
  board->_prefix = "SCORE: ";
  board->setScore(250);
  board->setDuration(1.0f);
  board->play();
  board->step(0.5f);
  EXPECT_EQ(board->getShownNumber(), 125);
  EXPECT_EQ(board->getString(), "SCORE: 125");
  board->step(0.5f);
  EXPECT_EQ(board->getShownNumber(), 250);
  EXPECT_FALSE(board->isPlaying());
  board->play();  // starts again from 0
  EXPECT_EQ(board->getShownNumber(), 0);
  // Two seconds overshoot the one-second run. The number must stop at 250 and not run on to 500.
  board->step(2.0f);
  EXPECT_EQ(board->getShownNumber(), 250);
}

// While a prop waits for cells its hint shares the moves line, right of the
// counter, and its description the top line: both stay on the screen and off
// the counter, shrinking (the description also wrapping) as they need.
TEST_F(MatchTest, PickHintsFitTheScreenAndKeepClearOfTheMovesCounter) {
  startRows(runRows());
  HUD* hud = HUD::getInstance();
  struct Case {
    const char* name;
    std::string description, hint;
  } cases[] = {
      {"magnet", "Pulls away every car of the colour you pick.", "Pick a type of car"},
      {"swap, second cell", "Swaps the places of two cars.", "Pick the car to swap it with"},
      {"chinese", "吸走所选颜色的所有汽车。", "选择一种汽车"},
      {"longer than any shipped",
       "A description long enough that no single line across the top could ever hold all of it at once.",
       "Pick the one car you want to change into another colour"},
  };
  const engine::Rect visible = engine::Director::getInstance()->getVisibleRect();
  // The cases share one HUD and its labels, so each also has to cope with the scale and wrapping
  // left by the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hud->setPropHint("hud_star.png", c.description, c.hint);
    driver.step(30);  // the hint has popped in
    const engine::Rect hint = hud->getHintLabel()->getBoundingBox();
    const engine::Rect moves = hud->getLimitLabel()->getBoundingBox();
    const engine::Rect desc = hud->getPropDescLabel()->getBoundingBox();
    EXPECT_GE(hint.getMinX(), visible.getMinX());
    EXPECT_LE(hint.getMaxX(), visible.getMaxX());
    EXPECT_FALSE(hint.intersectsRect(moves)) << "the hint covers the moves counter";
    EXPECT_LE(desc.getMaxX(), visible.getMaxX());
    EXPECT_LE(hud->getPropDescLabel()->getStringNumLines(), 2u);
    float widest = 0;
    // The box alone does not prove that each line fits inside it, so the widest line of the layout
    // is also measured from the left edge of the box.
    for (float w : hud->getPropDescLabel()->getLayout().lineWidths) widest = std::max(widest, w);
    EXPECT_LE(desc.getMinX() + widest, visible.getMaxX()) << "a line runs off the right edge";
  }
}
