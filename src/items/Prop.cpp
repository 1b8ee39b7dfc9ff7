/*
 * Holds what the props share: filling the common fields from a raw record, and the opening step of
 * a use. The subclasses call the base use() first and go on to their own effect only when it
 * returns true.
 */
#include "items/Prop.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/Singleton.h"
#include "items/TaskAssist.h"
#include "services/Analytics.h"

std::string Prop::getHint(int) const { return std::string(); }

// Requires as many non-null cells as the prop picks; a refusal here reports nothing.
bool Prop::use(CellObject* first, CellObject* second) const {
  switch (_cellsToPick) {
    case 0:
      break;
    case 1:
      if (!first) return false;
      break;
    case 2:
      if (!first || !second) return false;
      break;
    default:
      return false;
  }
  // A use is reported even when the effect itself is refused afterwards.
  Singleton<Analytics>::getInstance()->onPropUse(_name);
  Singleton<TaskAssist>::getInstance()->notifyPropUsed(_name);
  return true;
}

void Prop::initFromRawData(const RawData& raw) {
  auto get = [&raw](const char* key) {
    auto it = raw.find(key);
    return it == raw.end() ? std::string() : it->second;
  };
  _name = get("name");
  _icon = get("icon");
  _title = get("title");
  _desc = get("desc");
  _price = toInt(get("price"));
}

// Reads leading digits and ignores what follows: "12 moves" gives 12, while "abc" or a value
// beyond int gives 0.
int Prop::toInt(const std::string& text) {
  if (text.empty()) return 0;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || errno == ERANGE || v > INT_MAX || v < INT_MIN) return 0;
  return static_cast<int>(v);
}
