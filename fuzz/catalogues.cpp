// The prop and task catalogues and the level file, as a server or a damaged
// working copy may give them: the first byte picks the reader, the rest is
// the text. A text the store's check accepts is one its reader takes whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/Json.h"
#include "core/Singleton.h"
#include "engine/base/Log.h"
#include "items/PropsManager.h"
#include "items/TaskManager.h"
#include "match/LevelManager.h"
#include "player/Player.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::setLogLevel(engine::LogLevel::Silent);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string why;
  switch (data[0] % 3) {
    case 0: {
      const bool accepted = PropsManager::checkCatalogue(text, why);
      if (!accepted && why.empty()) std::abort();
      PropsManager props;
      props.initFromText(text);
      if (accepted && !props.hasCarProp(Player::STARTER_CARS[0])) std::abort();
      break;
    }
    case 1: {
      const bool accepted = TaskManager::checkCatalogue(text, why);
      if (!accepted && why.empty()) std::abort();
      TaskManager tasks;
      tasks.initFromText(text);
      if (accepted && !Json::isObject(text)) std::abort();
      break;
    }
    default: {
      const bool accepted = LevelManager::checkLevelFile(text, why);
      if (!accepted && why.empty()) std::abort();
      if (accepted && LevelManager::parseLevelFile(text).size() < 2) std::abort();
      break;
    }
  }
  return 0;
}
