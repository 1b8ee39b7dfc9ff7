// The task dialog on the map: the two tabs and their lists, each row's
// rewards, state and share button, and claiming a finished task by tapping its
// row, which pays once however often the row is tapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameObservers.h"
#include "core/Localization.h"
#include "dialogs/TaskDialog.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Label.h"
#include "integration/app/MapDialogsFixture.h"
#include "items/Task.h"
#include "items/TaskManager.h"
#include "ui/ShrinkButton.h"

using engine::Vec2;

namespace {
// Runs its cases once per language, with the language string handed through the constructor to the
// base fixture. A case first sets the player's counters, then opens the dialog, which reads task
// progress at that moment. It finds rows by task id and drives them with taps and steps of time.
// The tasks come from a shared manager, so the tests can check a claim both on the task itself and
// on the row's pictures.
class TaskDialogTest : public testutil::MapDialogsTest, public ::testing::WithParamInterface<const char*> {
 protected:
  TaskDialogTest() : MapDialogsTest(GetParam()) {}
  static Task* task(const std::string& id) { return Singleton<TaskManager>::getInstance()->getTask(id); }
  TaskDialog* openTasks() { return open<TaskDialog>(DialogManager::TASK_DIALOG); }
  // The row of a task in the tab shown, scrolled into the table's window.
  static TaskDialog::TaskTableViewCell* row(TaskDialog* dialog, const std::string& id) {
    // Searches only the tab now shown, so the caller must switch tabs first. An id from the other
    // tab gives null, which most callers assert against before using the cell.
    const auto& tasks = dialog->_getCurTasks();
    for (size_t i = 0; i < tasks.size(); ++i) {
      if (tasks[i]->getId() != id) continue;
      engine::TableView* table = dialog->getTable(dialog->getCurrentType());
      const float y = table->offsetFromIndex(static_cast<ssize_t>(i)).y;
      const float lo = table->getMinContainerOffset().y, hi = table->getMaxContainerOffset().y;
      // The offset is the row's height negated, then held within the table's scroll limits. With
      // limits -500 and 0, a row at 700 asks for -700 and gets -500. If the content is shorter
      // than the window and the limits cross, the lower one wins. Scrolling comes before the cell
      // lookup because a table view keeps cells just for the rows in its window.
      table->setContentOffset(Vec2(0, std::max(lo, std::min(hi, -y))));
      return dynamic_cast<TaskDialog::TaskTableViewCell*>(table->cellAtIndex(static_cast<ssize_t>(i)));
    }
    return nullptr;
  }
  // A tap on the row's description, clear of its share button.
  void tapRow(TaskDialog::TaskTableViewCell* cell) {
    tapAt(cell->convertToWorldSpace(Vec2(TaskDialog::CELL_WIDTH * 0.3f, TaskDialog::CELL_HEIGHT * 0.5f)));
  }
  // A hidden sprite counts as not showing, whatever frame it holds. Frames are compared by
  // identity with the cached one, not by name.
  static bool shows(engine::Sprite* sprite, const std::string& frame) {
    return sprite->isVisible() &&
           sprite->getSpriteFrame() == engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
  }
};
}  // namespace

// The counters change without the tasks being told, so the right numbers in the rows prove that
// opening the dialog refreshes them.
TEST_P(TaskDialogTest, OpensOnTheDailyTabWithProgressReadAgain) {
  player()->setGrossValue("redClearedDaily", 75, false);  // counted, tasks not told
  player()->setGrossValue("blueClearedDaily", 12, false);
  TaskDialog* dialog = openTasks();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->getCurrentType(), TaskDialog::TAB_DAILY);
  std::vector<std::string> daily, main;
  for (Task* t : dialog->getDailyTasks()) daily.push_back(t->getId());
  for (Task* t : dialog->getMainTasks()) main.push_back(t->getId());
  EXPECT_TRUE(std::is_sorted(daily.begin(), daily.end()) && std::is_sorted(main.begin(), main.end()));
  // With the two loops below, this shows that the tabs split the tasks: none is missing and none
  // is listed in both.
  EXPECT_EQ(daily.size() + main.size(), Singleton<TaskManager>::getInstance()->getTasks().size());
  for (Task* t : dialog->getDailyTasks()) EXPECT_FALSE(t->isMain()) << t->getId();
  for (Task* t : dialog->getMainTasks()) EXPECT_TRUE(t->isMain()) << t->getId();

  struct Case {
    const char* id;
    const char* progress;
    int state;
  };
  // Progress is capped at the goal: 75 cleared reads 60/60 and is finished, while 12 reads 12/60
  // and is still in progress.
  for (const Case& c :
       {Case{"daily_red_60", "60/60", Task::STATE_FINISHED}, Case{"daily_blue_60", "12/60", Task::STATE_IN_PROGRESS}}) {
    SCOPED_TRACE(c.id);
    auto* cell = row(dialog, c.id);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getProgressLabel()->getString(), c.progress);
    EXPECT_EQ(task(c.id)->getState(), c.state);
    // Checked both ways: the claim picture must be on the finished row and must be absent from the
    // unfinished one.
    EXPECT_EQ(shows(cell->getStateSprite(), Singleton<Localization>::getInstance()->getLocalizedString("claim.png")),
              c.state == Task::STATE_FINISHED);
  }

  tapOn(dialog->getMainButton());
  advance(0.1f);
  EXPECT_EQ(dialog->getCurrentType(), TaskDialog::TAB_MAIN);
  EXPECT_EQ(dialog->_getCurTasks(), dialog->getMainTasks());
  EXPECT_TRUE(shows(dialog->getMainButton()->getSprite(), "group2_btn_right_selected.png"));
  EXPECT_TRUE(shows(dialog->getDailyButton()->getSprite(), "group2_btn_left_unselected.png"));
  // The dialog is closed while on the main tab, so the reopened one would show a remembered tab if
  // there were such a thing.
  dialogs()->closeAll();
  advance(0.5f);
  dialog = openTasks();
  EXPECT_EQ(dialog->getCurrentType(), TaskDialog::TAB_DAILY) << "every opening starts on the daily tab";
}

TEST_P(TaskDialogTest, AClaimPaysOnceEvenTappedAgainDuringItsFlight) {
  AnalyticsReports reports;
  // Exactly the goal, the smallest count that finishes the task.
  player()->setGrossValue("redClearedDaily", 60, false);  // daily_red_60: 15 diamonds
  const int gold = player()->getGold();
  TaskDialog* dialog = openTasks();
  auto* cell = row(dialog, "daily_red_60");
  ASSERT_NE(cell, nullptr);
  tapRow(cell);
  advance(0.1f);
  // Only 0.1 seconds after the first tap. The state must therefore stop a second payment before
  // the animation ends.
  tapRow(cell);  // the reward is still flying
  advance(1.5f);
  tapRow(cell);  // and once it has gone
  advance(0.2f);
  EXPECT_EQ(player()->getGold(), gold + 15);
  EXPECT_EQ(task("daily_red_60")->getState(), Task::STATE_CLAIMED);
  // The analytics event is held to the same rule as the diamonds: three taps, one report.
  EXPECT_EQ(std::count(reports.events.begin(), reports.events.end(), "task_claim_daily_red_60"), 1);
  const std::string claimed = Singleton<Localization>::getInstance()->getLocalizedString("claimed.png");
  // The picture's file name is itself localized, so the Chinese run must resolve to a different
  // frame.
  EXPECT_EQ(claimed, std::string(GetParam()) == "zh" ? "claimed_cn.png" : "claimed.png");
  EXPECT_TRUE(shows(cell->getStateSprite(), claimed));
  EXPECT_TRUE(cell->getCoverSprite()->isVisible());

  // A row still in progress takes no claim.
  auto* other = row(dialog, "daily_blue_60");
  // Fetched after the checks on the claimed row, since looking up another row scrolls the table.
  ASSERT_NE(other, nullptr);
  tapRow(other);
  advance(0.2f);
  EXPECT_EQ(task("daily_blue_60")->getState(), Task::STATE_IN_PROGRESS);
  EXPECT_EQ(player()->getGold(), gold + 15);
}

TEST_P(TaskDialogTest, RewardsSitNinetyApartGoldFirstAndFlyToEqualParts) {
  // The share task pays 10 diamonds and a gas can; give it a hammer too, and
  // a prop this catalogue does not know (newer content), which has no icon to show.
  Task* share = task("daily_share_1");
  ASSERT_NE(share, nullptr);
  // Added before the dialog opens, so that the row is built with the extra rewards.
  share->setRewardProp("hammer", 2);
  share->setRewardProp("hover_board", 1);
  player()->setGrossValue("shareCount", 1, false);
  TaskDialog* dialog = openTasks();
  auto* cell = row(dialog, "daily_share_1");
  ASSERT_NE(cell, nullptr);
  const auto& icons = cell->getRewardIcons();
  // Four rewards but three icons: the unknown prop is skipped and leaves no gap in the row.
  ASSERT_EQ(icons.size(), 3u);
  const char* frames[] = {"player_gold.png", "prop_gas_primary.png", "prop_hammer.png"};
  for (size_t i = 0; i < 3; ++i) {
    // Positions follow the index, giving x of 0, 90 and 180.
    EXPECT_EQ(icons[i]->getPosition(), Vec2(90.0f * i, 0)) << "reward " << i;
    EXPECT_TRUE(shows(icons[i], frames[i])) << "reward " << i;
  }
  EXPECT_TRUE(cell->hasShareButton());
  EXPECT_FALSE(row(dialog, "daily_red_60")->hasShareButton());

  // The lookup of the other row moved the table, so the cell is fetched again before it is tapped.
  cell = row(dialog, "daily_share_1");
  tapRow(cell);
  // Long enough for the flight to finish, yet short of the fade, so the copies can be measured at
  // rest.
  advance(0.2f + TaskDialog::TaskTableViewCell::FLY_DURATION);
  const auto& copies = cell->getRewardCopies();
  ASSERT_EQ(copies.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    // Copies are placed in their parent's space, so they are converted before being compared with
    // stage coordinates.
    const Vec2 at = copies[k]->getParent()->convertToWorldSpace(copies[k]->getPosition());
    // Three copies cut the width of 1228 into four equal parts, at x 307, 614 and 921.
    EXPECT_NEAR(at.x, 1228.0f * (k + 1) / 4, 1.0f) << "copy " << k;
    EXPECT_NEAR(at.y, 1024.0f, 1.0f) << "copy " << k;
    EXPECT_FLOAT_EQ(copies[k]->getScale(), TaskDialog::TaskTableViewCell::FLY_SCALE);
  }
  advance(1.0f);
  for (const auto& copy : copies) EXPECT_EQ(copy->getOpacity(), 0) << "gone after the rest and the fade";
  // The amount set on the task above, paid in full and once.
  EXPECT_EQ(player()->getPropNum("hammer"), 2);
  EXPECT_TRUE(row(dialog, "daily_share_1")->hasShareButton()) << "a share task keeps its button once claimed";
}

// The value reaches the tests through GetParam(), and one of them picks its expected picture by
// it.
INSTANTIATE_TEST_SUITE_P(Languages, TaskDialogTest, ::testing::Values("en", "zh"));
