#include "items/Task.h"

#include "core/Singleton.h"
#include "player/Player.h"
#include "services/Analytics.h"
#include "services/Audio.h"

void Task::initFromRawData(const RawData& raw) {
  auto get = [&raw](const char* key) {
    auto it = raw.find(key);
    return it == raw.end() ? std::string() : it->second;
  };
  _className = get("class");
  _id = get("id");
  _name = get("name");
  _desc = get("desc");
  const std::string type = get("type");
  if (type == "daily") {
    _main = false;
  } else if (type == "main") {
    _main = true;
  }
}

void Task::update() {
  _updateImpl();
  if (_progress >= _target) {
    _progress = _target;
    if (_state == STATE_IN_PROGRESS) finish();
  }
}

void Task::reset() {
  _progress = 0;
  _state = STATE_IN_PROGRESS;
}

void Task::finish() {
  if (_state != STATE_IN_PROGRESS) return;
  // The event name is what the analytics back end already collects.
  Singleton<Analytics>::getInstance()->onEvent("task_finsih_" + _id);
  _state = STATE_FINISHED;
  Singleton<Player>::getInstance()->uploadTasks(_id);
}

void Task::claim() {
  if (_state != STATE_FINISHED) return;
  Singleton<Analytics>::getInstance()->onEvent("task_claim_" + _id);
  Player* player = Singleton<Player>::getInstance();
  // The reward and the task's new state are stored together: a reward is
  // never paid without the task marked claimed, nor the other way round.
  Player::Transaction together;
  if (_rewardGold != 0) player->increaseGold(_rewardGold, true);
  if (!_rewardProps.empty()) {
    for (const auto& e : _rewardProps) player->increasePropNum(e.first, e.second, false);
    player->uploadProps("");
  }
  _state = STATE_CLAIMED;
  Singleton<Audio>::getInstance()->playClaim();
  player->uploadTasks(_id);
}

int Task::_counter(const std::string& key) { return Singleton<Player>::getInstance()->getGrossValue(key); }
