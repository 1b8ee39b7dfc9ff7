// The task dialog: the daily and the main tasks in two tabs, one row per task
// with its icon, description, progress, rewards and state. Tapping a finished
// task's row claims its reward, which flies to the middle of the screen.
#pragma once
#include <memory>
#include <vector>

#include "engine/scene/TableView.h"
#include "engine/scene/TableViewCell.h"
#include "ui/PopupDialog.h"

class ShrinkButton;
class ClippedShrinkButton;
class Task;

// Acts as data source and delegate for both tables, and is the parent node of the rows' flying
// reward copies. Tasks are kept as plain pointers obtained from the task manager.
class TaskDialog : public PopupDialog, public engine::TableViewDataSource, public engine::TableViewDelegate {
 public:
  static constexpr int TAB_DAILY = 0;
  static constexpr int TAB_MAIN = 1;
  static constexpr float CELL_WIDTH = 800.0f;
  static constexpr float CELL_HEIGHT = 180.0f;

  // One reusable row. It keeps a plain pointer to the dialog, which must still exist whenever
  // rewards are added or claimed.
  class TaskTableViewCell : public engine::TableViewCell {
   public:
    static constexpr float REWARD_SPACING = 90.0f;
    static constexpr float REWARD_SCALE = 0.4f;
    // End scale and times in seconds of a claimed reward's flight, which starts at REWARD_SCALE:
    // 0.3 moving, 0.7 resting, 0.2 fading, 1.2 in all.
    static constexpr float FLY_SCALE = 2.0f;
    static constexpr float FLY_DURATION = 0.3f;
    static constexpr float FLY_REST = 0.7f;
    static constexpr float FLY_FADE = 0.2f;

    TaskTableViewCell(TaskDialog* dialog, engine::TableView* table);
    ~TaskTableViewCell() override;

    void setTask(Task* task);
    // Refreshes the stamp and the cover after a change of state; progress and rewards are renewed
    // only by setTask().
    void updateTaskState();
    // Claims a finished task: its rewards fly out, the player is paid.
    void claim();

    Task* getTask() const { return _task; }
    engine::Node* getRewardHolder() const { return _rewardHolder.get(); }
    engine::Sprite* getRowSprite() const { return _rowSprite.get(); }
    engine::Sprite* getIconSprite() const { return _iconSprite.get(); }
    engine::Label* getDescLabel() const { return _descLabel.get(); }
    engine::Label* getProgressLabel() const { return _progressLabel.get(); }
    engine::Sprite* getStateSprite() const { return _stateSprite.get(); }
    engine::Sprite* getCoverSprite() const { return _coverSprite.get(); }
    // Defined in the source file, since converting to ShrinkButton needs the full
    // ClippedShrinkButton type.
    ShrinkButton* getShareButton() const;
    bool hasShareButton() const;
    const std::vector<engine::RefPtr<engine::Sprite>>& getRewardCopies() const { return _rewardCopies; }
    // The icons in the holder, in reward order.
    const std::vector<engine::Sprite*>& getRewardIcons() const { return _rewardIcons; }

   private:
    void _addReward(const std::string& frame, int count, engine::Node* holder, const engine::Vec2& position);
    void _clearRewards();

    // Null until setTask(); not owned.
    Task* _task = nullptr;
    TaskDialog* _dialog;
    engine::RefPtr<engine::Node> _rewardHolder;
    engine::RefPtr<engine::Sprite> _rowSprite;
    engine::RefPtr<engine::Sprite> _iconSprite;
    engine::RefPtr<engine::Label> _descLabel;
    engine::RefPtr<engine::Label> _progressLabel;
    engine::RefPtr<engine::Sprite> _stateSprite;
    engine::RefPtr<engine::Sprite> _coverSprite;
    // The type is only declared here, so the cell's destructor has to be defined where it is
    // complete.
    std::unique_ptr<ClippedShrinkButton> _shareButton;
    // Children of the dialog, matched by index with _rewardIcons.
    std::vector<engine::RefPtr<engine::Sprite>> _rewardCopies;
    // Plain pointers to children of _rewardHolder, cleared whenever those are removed.
    std::vector<engine::Sprite*> _rewardIcons;
  };

  TaskDialog();
  ~TaskDialog() override;

  void onShow(const engine::Vec2& position) override;
  // Takes TAB_DAILY, TAB_MAIN, or -1 for the other tab.
  void switchTaskType(int type);
  int getCurrentType() const { return _currentType; }
  const std::vector<Task*>& _getCurTasks() const;
  const std::vector<Task*>& getDailyTasks() const { return _dailyTasks; }
  const std::vector<Task*>& getMainTasks() const { return _mainTasks; }
  // Null for anything but the two tab values.
  engine::TableView* getTable(int type) const;
  ShrinkButton* getDailyButton() const { return _dailyButton.get(); }
  ShrinkButton* getMainButton() const { return _mainButton.get(); }

  // Table data source and delegate.
  engine::Size tableCellSizeForIndex(engine::TableView* table, ssize_t idx) override;
  engine::RefPtr<engine::TableViewCell> tableCellAtIndex(engine::TableView* table, ssize_t idx) override;
  ssize_t numberOfCellsInTableView(engine::TableView* table) override;
  void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

 private:
  std::unique_ptr<ShrinkButton> _dailyButton;
  std::unique_ptr<ShrinkButton> _mainButton;
  engine::RefPtr<engine::Node> _contentNode;
  // Only the current tab's container hangs on _contentNode; the reference held here keeps the
  // other one alive.
  engine::RefPtr<engine::Node> _dailyContainer;
  engine::RefPtr<engine::Node> _mainContainer;
  engine::RefPtr<engine::TableView> _dailyTable;
  engine::RefPtr<engine::TableView> _mainTable;
  // Refilled on each onShow(); the tasks are not owned.
  std::vector<Task*> _dailyTasks;
  std::vector<Task*> _mainTasks;
  // -1 until the first show, and briefly during each show to force a reload.
  int _currentType = -1;
};
