/*
 * Fills two tabs with task rows and claims a finished task when its row is tapped. Showing the
 * dialog updates the tasks, sorts them into a daily and a main list and opens the daily tab; a tab
 * switch attaches that tab's table and reloads it. Both tables use the dialog as data source, and
 * its answers depend on the current tab, not on the table asking. Rows are reused, so binding a
 * task renews what the row shows. Each reward also has a hidden copy parented to the dialog, which
 * the row itself must remove.
 */
#include "dialogs/TaskDialog.h"

#include <algorithm>
#include <string>

#include "core/Localization.h"
#include "core/Singleton.h"
#include "dialogs/Share.h"
#include "engine/action/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "items/Prop.h"
#include "items/PropsManager.h"
#include "items/Task.h"
#include "items/TaskManager.h"
#include "services/Analytics.h"
#include "ui/ClippedShrinkButton.h"
#include "ui/DialogManager.h"
#include "ui/DialogText.h"
#include "ui/LayoutUtil.h"

using namespace engine;

namespace {
const Color4B ROW_TEXT_COLOUR(110, 60, 30, 255);
const float TABLE_HEIGHT = 0.64f;     // of the panel
const float ROW_MARGIN = 24.0f;       // kept free inside the row's right edge
const float REWARD_TEXT_GAP = 36.0f;  // between "Rewards:" and the first reward's centre
// The share button and the state stamp share the row's lower right with the
// rewards: the button sits right of two rewards and the stamp right of the
// button, the stamp at most this wide.
const Vec2 SHARE_AT(0.19f, -0.15f);
const float SHARE_SCALE = 0.45f;
const float STATE_WIDTH = 150.0f;

std::string text(const std::string& key) { return Singleton<Localization>::getInstance()->getLocalizedString(key); }
void report(const char* event) { Singleton<Analytics>::getInstance()->onEvent(event); }

// An anchor with x 0 gives left-aligned text growing rightwards from its position; any other x
// gives centred text.
RefPtr<Label> rowLabel(const std::string& s, float size, const Vec2& anchor) {
  RefPtr<Label> label =
      Label::create(s, "Helvetica", size, Size(0, 0), anchor.x == 0 ? TextHAlignment::LEFT : TextHAlignment::CENTER,
                    TextVAlignment::CENTER);
  label->setAnchorPoint(anchor);
  label->setTextColor(ROW_TEXT_COLOUR);
  return label;
}
}  // namespace

// --- a row ------------------------------------------------------------------

TaskDialog::TaskTableViewCell::TaskTableViewCell(TaskDialog* dialog, TableView* table) : _dialog(dialog) {
  setContentSize(Size(CELL_WIDTH, CELL_HEIGHT));
  setCascadeOpacityEnabled(true);
  const Vec2 centre(CELL_WIDTH * 0.5f, CELL_HEIGHT * 0.5f);
  _rowSprite = Sprite::createWithSpriteFrameName("dialog_row.png");
  _rowSprite->setPosition(centre);
  addChild(_rowSprite.get());
  // Positions are fractions of the row sprite, measured from the cell's centre: with a sprite 760
  // wide, x -0.3 lands at 400 - 228 = 172.
  const Size row = _rowSprite->getContentSize();
  auto at = [&](float x, float y) { return Vec2(centre.x + x * row.width, centre.y + y * row.height); };

  _iconSprite = Sprite::create();
  _iconSprite->setPosition(at(-0.4f, 0));
  addChild(_iconSprite.get());
  _descLabel = rowLabel("", 30, Vec2(0, 0.5f));
  _descLabel->setPosition(at(-0.3f, 0.25f));
  addChild(_descLabel.get());
  RefPtr<Label> rewards = rowLabel(text("Rewards") + ":", 30, Vec2(0, 0.5f));
  rewards->setPosition(at(-0.3f, -0.25f));
  addChild(rewards.get());
  _rewardHolder = Node::create();
  _rewardHolder->setCascadeOpacityEnabled(true);
  _rewardHolder->setPosition(rewards->getPositionX() + rewards->getContentSize().width + REWARD_TEXT_GAP,
                             rewards->getPositionY());
  addChild(_rewardHolder.get());
  _progressLabel = rowLabel("", 35, Vec2(0.5f, 0.5f));
  _progressLabel->setPosition(at(0.45f, 0.2f));
  addChild(_progressLabel.get());
  _coverSprite = Sprite::createWithSpriteFrameName("dialog_row_claimed_cover.png");
  _coverSprite->setPosition(centre);
  _coverSprite->setVisible(false);
  addChild(_coverSprite.get());

  _shareButton.reset(new ClippedShrinkButton("btn_confirm.png", this, table));
  _shareButton->setPosition(at(SHARE_AT.x, SHARE_AT.y));
  _shareButton->setScale(SHARE_SCALE);
  const Size button = _shareButton->getSprite()->getContentSize();
  RefPtr<Label> caption =
      Label::create(text("Share"), "Helvetica", 50, Size(0, 0), TextHAlignment::CENTER, TextVAlignment::CENTER);
  caption->setAnchorPoint(Vec2(0.5f, 0.5f));
  DialogText::fitWidth(caption.get(), 50, button.width * 0.85f);
  caption->setPosition(button.width * 0.5f, button.height * 0.5f);
  _shareButton->addChild(caption.get());
  _shareButton->addShrinkCallback("btn_share_callback", []() {
    report("task_share_btn_click");
    Share::open([]() { Singleton<DialogManager>::getInstance()->closeCurrent(); });
  });

  _stateSprite = Sprite::create();
  _stateSprite->setPosition(at(0.39f, -0.2f));
  _stateSprite->setVisible(false);
  addChild(_stateSprite.get());
}

// The reward copies are children of the dialog, not of this cell, so they would stay behind on it
// if they were not removed here.
TaskDialog::TaskTableViewCell::~TaskTableViewCell() { _clearRewards(); }

ShrinkButton* TaskDialog::TaskTableViewCell::getShareButton() const { return _shareButton.get(); }
bool TaskDialog::TaskTableViewCell::hasShareButton() const { return _shareButton->getSprite()->getParent() != nullptr; }

// Clears the holder's children, the plain pointers to its icons and the copies on the dialog
// together, which keeps the pointers valid and the indexes matched for claim(). A copy still in
// flight is removed too, ending its animation.
void TaskDialog::TaskTableViewCell::_clearRewards() {
  _rewardHolder->removeAllChildren();
  _rewardIcons.clear();
  for (auto& copy : _rewardCopies)
    if (copy->getParent()) copy->removeFromParent();
  _rewardCopies.clear();
}

// Rebinds a new or reused row to a task. With null only the pointer changes: the old contents
// stay, but updateTaskState() and claim() then do nothing.
void TaskDialog::TaskTableViewCell::setTask(Task* task) {
  _task = task;
  if (!task) return;
  if (task->getClassName() == "TaskShare")
    _shareButton->attachToParent();
  else
    _shareButton->detachFromParent();

  _iconSprite->setSpriteFrame(task->getIcon());
  _progressLabel->setString(std::to_string(task->getProgress()) + "/" + std::to_string(task->getTarget()));
  // A long count is kept inside the row.
  const float limit = CELL_WIDTH * 0.5f + _rowSprite->getContentSize().width * 0.5f - ROW_MARGIN;
  const float half = _progressLabel->getContentSize().width * 0.5f;
  // The count is centred at 0.45 of the row's width unless its right half would pass the limit.
  // With a row 760 wide the limit is 400 + 380 - 24 = 756, so a count 60 wide moves from 742 to
  // 756 - 30 = 726.
  _progressLabel->setPositionX(std::min(CELL_WIDTH * 0.5f + 0.45f * _rowSprite->getContentSize().width, limit - half));
  _descLabel->setString(task->getDesc());
  // Has to follow the placing of the count, whose left edge bounds the description: in the same
  // example 726 - 30 - 24 - 172 leaves 500.
  DialogText::fitWidth(_descLabel.get(), 30,
                       _progressLabel->getPositionX() - half - ROW_MARGIN - _descLabel->getPositionX());

  updateTaskState();

  _clearRewards();
  Vec2 at(0, 0);
  // Gold below 1 takes no slot, so the first prop then sits at x 0. Gold and two props sit at 0,
  // 90 and 180.
  if (task->getRewardGold() >= 1) {
    _addReward("player_gold.png", task->getRewardGold(), _rewardHolder.get(), at);
    at.x += REWARD_SPACING;
  }
  auto* props = Singleton<PropsManager>::getInstance();
  for (const auto& reward : task->getRewardProps()) {
    // The lookup falls back to the car props. A reward found in neither place is skipped before
    // at.x advances, so it leaves no gap.
    Prop* prop = props->getProp(reward.first.c_str());
    if (!prop) prop = props->getCarProp(reward.first.c_str());
    if (!prop) continue;  // not in this catalogue: nothing to show for it
    _addReward(prop->getIcon(), reward.second, _rewardHolder.get(), at);
    at.x += REWARD_SPACING;
  }
}

// Adds one reward as an icon with its amount in the holder, plus a copy on the dialog. Icon and
// copy are pushed in the same call, so equal indexes in the two vectors mean the same reward;
// claim() pairs them that way.
void TaskDialog::TaskTableViewCell::_addReward(const std::string& frame, int count, Node* holder,
                                               const Vec2& position) {
  RefPtr<Sprite> icon = Sprite::createWithSpriteFrameName(frame);
  icon->setScale(REWARD_SCALE);
  icon->setPosition(position);
  holder->addChild(icon.get());
  _rewardIcons.push_back(icon.get());
  // The copy that flies when the reward is claimed waits, unseen, on the dialog.
  RefPtr<Sprite> copy = Sprite::createWithSpriteFrameName(frame);
  copy->setScale(REWARD_SCALE);
  copy->setOpacity(0);
  _dialog->addChild(copy.get());
  _rewardCopies.push_back(copy);
  RefPtr<Label> amount = rowLabel("x" + std::to_string(count), 30, Vec2(0, 0.5f));
  amount->setPosition(position.x + 20, position.y - 10);
  holder->addChild(amount.get());
}

void TaskDialog::TaskTableViewCell::updateTaskState() {
  if (!_task) return;
  const int state = _task->getState();
  _rowSprite->setSpriteFrame("dialog_row.png");
  _stateSprite->setVisible(state == Task::STATE_FINISHED || state == Task::STATE_CLAIMED);
  if (state == Task::STATE_FINISHED) _stateSprite->setSpriteFrame(text("claim.png"));
  if (state == Task::STATE_CLAIMED) _stateSprite->setSpriteFrame(text("claimed.png"));
  // Measured after the frame is set, because the two pictures may differ in width. A stamp 200
  // wide is scaled by 150 / 200 = 0.75; one of 150 or less keeps 1.
  const float width = _stateSprite->getContentSize().width;
  _stateSprite->setScale(width > STATE_WIDTH ? STATE_WIDTH / width : 1.0f);
  _coverSprite->setVisible(state == Task::STATE_CLAIMED);
}

// Acts only while the task is finished, so a tap in any other state has no effect. The copies are
// launched first, then the task is claimed, and the state is read again afterwards so that the row
// shows the outcome.
void TaskDialog::TaskTableViewCell::claim() {
  if (!_task || _task->getState() != Task::STATE_FINISHED) return;
  const size_t n = _rewardCopies.size();
  for (size_t k = 1; k <= n; ++k) {
    Sprite* copy = _rewardCopies[k - 1].get();
    Sprite* icon = _rewardIcons[k - 1];
    // The goals divide the screen width evenly at mid height: two rewards go to 1/3 and 2/3, a
    // single one to 1/2.
    const Vec2 goal(LayoutUtil::DESIGN_WIDTH * static_cast<float>(k) / static_cast<float>(n + 1),
                    LayoutUtil::DESIGN_HEIGHT * 0.5f);
    copy->stopAllActions();
    copy->setOpacity(255);
    copy->setScale(REWARD_SCALE);
    // The copy is a child of the dialog, so the icon's world position and the goal are both
    // converted into the dialog's space; the flight starts over the icon.
    copy->setPosition(_dialog->convertToNodeSpace(LayoutUtil::worldPosition(icon)));
    // Flying and growing take 0.3 s, the rest 0.7 s and the fade 0.2 s. The copy then stays on the
    // dialog, transparent, until _clearRewards().
    copy->runAction(Sequence::create(
        {Spawn::create({EaseSineOut::create(MoveTo::create(FLY_DURATION, _dialog->convertToNodeSpace(goal))),
                        EaseSineOut::create(ScaleTo::create(FLY_DURATION, FLY_SCALE))}),
         DelayTime::create(FLY_REST), FadeOut::create(FLY_FADE)}));
  }
  _task->claim();
  updateTaskState();
}

// --- the dialog ----------------------------------------------------------------

TaskDialog::TaskDialog() {
  _popStyle = POP_ZOOM;
  const float s =
      LayoutUtil::limitWidth(_background.get(), 0.8f, LayoutUtil::LIMIT_SHRINK_ONLY, LayoutUtil::RELATIVE_TO_VISIBLE);
  const Size panel = _background->getContentSize();
  _titlePlate->setPosition(0, 0.45f * s * panel.height);
  const float plateWidth = _titlePlate->getContentSize().width;
  // The factor s is needed because the content size ignores scaling: with s 0.5, a panel 1000 wide
  // and a plate 500 wide, the scale is 0.7 * 0.5 * 1000 / 500 = 0.7. The check avoids dividing by
  // zero.
  if (plateWidth > 0) _titlePlate->setScale(0.7f * s * panel.width / plateWidth);
  setTitle(text("Task"));

  _contentNode = Node::create();
  _contentNode->setCascadeOpacityEnabled(true);
  _contentNode->setPosition(LayoutUtil::makePos(0.5f, 0.2f, panel));
  _background->addChild(_contentNode.get());
  const Size view(CELL_WIDTH, TABLE_HEIGHT * panel.height);
  // Each table gets its own container, which stays unattached until switchTaskType() picks it. The
  // shift by half a cell centres the table on the content node.
  auto makeTable = [&](int tag, RefPtr<Node>& container) {
    container = Node::create();
    container->setCascadeOpacityEnabled(true);
    RefPtr<TableView> table = TableView::create(this, view);
    table->setDirection(ScrollView::Direction::VERTICAL);
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    table->setDelegate(this);
    table->setTag(tag);
    table->setCascadeOpacityEnabled(true);
    table->getContainer()->setCascadeOpacityEnabled(true);
    table->setPosition(-CELL_WIDTH * 0.5f, 0);
    container->addChild(table.get());
    return table;
  };
  _dailyTable = makeTable(TAB_DAILY, _dailyContainer);
  _mainTable = makeTable(TAB_MAIN, _mainContainer);

  RefPtr<Sprite> strip = Sprite::createWithSpriteFrameName("group_btn_base.png");
  strip->setCascadeOpacityEnabled(true);
  strip->setPosition(LayoutUtil::makePos(0.5f, 0.1f, panel));
  _background->addChild(strip.get());
  auto makeTab = [&](const char* frame, float x, const char* caption) {
    std::unique_ptr<ShrinkButton> button(new ShrinkButton(frame, strip.get()));
    button->setPosition(LayoutUtil::makePos(x, 0.5f, strip->getContentSize()));
    const Size size = button->getSprite()->getContentSize();
    RefPtr<Label> label =
        Label::create(text(caption), "Helvetica", 50, Size(0, 0), TextHAlignment::CENTER, TextVAlignment::CENTER);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    DialogText::fitWidth(label.get(), 50, size.width * 0.85f);
    label->setPosition(size.width * 0.5f, size.height * 0.5f);
    button->addChild(label.get());
    return button;
  };
  _dailyButton = makeTab("group2_btn_left_selected.png", 0.255f, "Daily Task");
  _mainButton = makeTab("group2_btn_right_selected.png", 0.745f, "Main Task");
  _dailyButton->addShrinkCallback("btn_daily_callback", [this]() {
    report("task_daily_btn_click");
    switchTaskType(TAB_DAILY);
  });
  _mainButton->addShrinkCallback("btn_main_callback", [this]() {
    report("task_main_btn_click");
    switchTaskType(TAB_MAIN);
  });
}

// The tables are reference counted and could outlive the dialog, so their plain pointers back to
// it are cleared.
TaskDialog::~TaskDialog() {
  for (TableView* table : {_dailyTable.get(), _mainTable.get()}) {
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
  }
}

TableView* TaskDialog::getTable(int type) const {
  return type == TAB_DAILY ? _dailyTable.get() : type == TAB_MAIN ? _mainTable.get() : nullptr;
}

void TaskDialog::onShow(const Vec2& position) {
  PopupDialog::onShow(position);
  auto* tasks = Singleton<TaskManager>::getInstance();
  tasks->updateAllTasks();
  _dailyTasks.clear();
  _mainTasks.clear();
  for (const auto& entry : tasks->getTasks())
    (entry.second->isMain() ? _mainTasks : _dailyTasks).push_back(entry.second);
  // Resetting the tab gets past the early return in switchTaskType(), so the daily table reloads
  // even if it was the last tab open.
  _currentType = -1;
  switchTaskType(TAB_DAILY);
}

// Opens the given tab; -1 means the other one. Asking for the current tab does nothing, which also
// covers -1 before any tab is open, and values that name no tab are ignored.
void TaskDialog::switchTaskType(int type) {
  if (type == _currentType) return;
  if (type == -1) type = _currentType == TAB_DAILY ? TAB_MAIN : TAB_DAILY;
  if (type != TAB_DAILY && type != TAB_MAIN) return;
  // Has to be set before reloadData(), because the data source methods choose their list by it.
  _currentType = type;
  for (Node* container : {_dailyContainer.get(), _mainContainer.get()})
    if (container->getParent()) container->removeFromParent();
  _contentNode->addChild(type == TAB_DAILY ? _dailyContainer.get() : _mainContainer.get());
  getTable(type)->reloadData();
  const bool daily = type == TAB_DAILY;
  _dailyButton->setSpriteFrame(daily ? "group2_btn_left_selected.png" : "group2_btn_left_unselected.png");
  _mainButton->setSpriteFrame(daily ? "group2_btn_right_unselected.png" : "group2_btn_right_selected.png");
}

// Anything but TAB_MAIN, including -1, gives the daily list, which is empty until the first
// onShow().
const std::vector<Task*>& TaskDialog::_getCurTasks() const {
  return _currentType == TAB_MAIN ? _mainTasks : _dailyTasks;
}

Size TaskDialog::tableCellSizeForIndex(TableView*, ssize_t) { return Size(CELL_WIDTH, CELL_HEIGHT); }

ssize_t TaskDialog::numberOfCellsInTableView(TableView*) { return static_cast<ssize_t>(_getCurTasks().size()); }

RefPtr<TableViewCell> TaskDialog::tableCellAtIndex(TableView* table, ssize_t idx) {
  RefPtr<TableViewCell> cell = table->dequeueCell();
  auto* row = dynamic_cast<TaskTableViewCell*>(cell.get());
  if (!row) {
    cell = makeRef<TaskTableViewCell>(this, table);
    row = static_cast<TaskTableViewCell*>(cell.get());
  }
  const std::vector<Task*>& tasks = _getCurTasks();
  row->setTask(idx >= 0 && static_cast<size_t>(idx) < tasks.size() ? tasks[static_cast<size_t>(idx)] : nullptr);
  return cell;
}

void TaskDialog::tableCellTouched(TableView*, TableViewCell* cell) {
  auto* row = dynamic_cast<TaskTableViewCell*>(cell);
  if (row && row->getTask() && row->getTask()->getState() == Task::STATE_FINISHED) row->claim();
}
