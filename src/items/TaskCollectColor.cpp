#include "items/TaskCollectColor.h"

#include "core/Singleton.h"
#include "core/Util.h"
#include "items/ItemClasses.h"

std::string TaskCollectColor::getIcon() const { return "task_collect_color.png"; }

void TaskCollectColor::initFromRawData(const RawData& raw) {
  Task::initFromRawData(raw);
  auto it = raw.find("attribute1");
  _color = it == raw.end() ? 0 : static_cast<int>(Util::strToJellyType(it->second));
}

void TaskCollectColor::_updateImpl() {
  // An unknown colour gives the key "Cleared", which nothing increments.
  // The key is made once per colour and kind: every jelly cleared asks again.
  if (_keyColor != _color || _keyMain != _main || _key.key().empty()) {
    _key = Player::GrossSlot(Util::jellyTypeToStr(static_cast<JellyType>(_color), false) +
                             (_main ? "Cleared" : "ClearedDaily"));
    _keyColor = _color;
    _keyMain = _main;
  }
  _progress = Singleton<Player>::getInstance()->getGrossValue(_key);
}

GR_REGISTER_CLASS(TaskCollectColor, Task)
