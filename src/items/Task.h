// One task of the catalogue: a goal read from one of the player's progress
// counters, with a reward paid once when the player claims it.
#pragma once
#include <map>
#include <string>

class Task {
 public:
  using RawData = std::map<std::string, std::string>;

  static constexpr int STATE_IN_PROGRESS = 0;
  static constexpr int STATE_FINISHED = 1;  // waiting to be claimed
  static constexpr int STATE_CLAIMED = 2;

  Task() = default;
  virtual ~Task() = default;

  virtual std::string getIcon() const = 0;
  virtual void finish();
  virtual void claim();
  virtual void initFromRawData(const RawData& raw);

  // Reads the counter, caps it at the target and finishes the task when the
  // target is reached.
  void update();
  void reset();

  const std::string& getClassName() const { return _className; }
  const std::string& getId() const { return _id; }
  bool isMain() const { return _main; }
  const std::string& getName() const { return _name; }
  const std::string& getDesc() const { return _desc; }
  const std::map<std::string, int>& getRewardProps() const { return _rewardProps; }
  int getRewardGold() const { return _rewardGold; }
  int getTarget() const { return _target; }
  int getProgress() const { return _progress; }
  int getState() const { return _state; }

  void setState(int state) { _state = state; }
  void setRewardGold(int gold) { _rewardGold = gold; }
  void setTarget(int target) { _target = target; }
  void setRewardProp(const std::string& prop, int count) { _rewardProps[prop] = count; }

 protected:
  virtual void _updateImpl() = 0;
  // The player's counter of that key (0 when absent).
  static int _counter(const std::string& key);

  std::string _className = "Task";
  std::string _id;
  bool _main = true;
  std::string _name;
  std::string _desc;
  std::map<std::string, int> _rewardProps;
  int _rewardGold = 0;
  int _target = 0;
  int _progress = 0;
  int _state = STATE_IN_PROGRESS;
};
