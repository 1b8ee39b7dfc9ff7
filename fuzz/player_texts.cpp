// The readers of the player's data texts, fed arbitrary bytes: the first byte
// picks the reader, the rest is the text. Whatever they read must write back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Singleton.h"
#include "items/TaskManager.h"
#include "player/Serialization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: {
      auto props = Serialization::deserializeProps(text);
      Serialization::serializeProps(props);
      break;
    }
    case 1: {
      auto gross = Serialization::deserializeGross(text, "gross");
      Serialization::serializeGross(gross, "gross");
      break;
    }
    case 2: {
      auto stars = Serialization::deserialize2(text);
      Serialization::serialize2(stars);
      break;
    }
    default: {
      auto tasks = Singleton<TaskManager>::getInstance()->getDailyTasks();
      Serialization::deserializeTasks(text, tasks);
      break;
    }
  }
  return 0;
}
