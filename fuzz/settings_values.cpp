// A guest's record as read back from the settings store, where a damaged or
// meddled-with store may hold anything: the fields, split at NUL, are the
// stored texts of gold, gas, its clock, the levels, the props and one counter.
// Whatever they hold, the record the game goes on with is in range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"
#include "player/RecordChecks.h"
#include "player/Serialization.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::setLogLevel(engine::LogLevel::Silent);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> fields(6);
  size_t f = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && f + 1 < fields.size()) {
      ++f;
      continue;
    }
    fields[f].push_back(static_cast<char>(data[i]));
  }
  using engine::UserDefault;
  RecordChecks::Values v;
  v.gold = UserDefault::textToInteger(fields[0], 0);
  v.energy = UserDefault::textToInteger(fields[1], 0);
  v.recoverTime = UserDefault::textToInteger(fields[2], 0);
  v.levelStars = Serialization::deserialize2(fields[3]);
  v.props = Serialization::deserializeProps(fields[4]);
  v.gross = Serialization::deserializeGross(fields[5], "gross");
  v.gross["jellyCleared"] = UserDefault::textToInteger(fields[5], 0);
  (void)UserDefault::textToBool(fields[0], false);
  RecordChecks::apply(v, "fuzz");
  if (v.gold < 0 || v.energy < 0 || v.energy > RecordChecks::MAX_ENERGY || v.recoverTime < 0) std::abort();
  if (v.levelStars.size() > RecordChecks::MAX_LEVELS) std::abort();
  for (int s : v.levelStars)
    if (s < 0 || s > RecordChecks::MAX_STARS) std::abort();
  for (const auto* table : {&v.props, &v.gross})
    for (const auto& e : *table)
      if (e.second < 0) std::abort();
  // What was read writes back.
  Serialization::serialize2(v.levelStars);
  Serialization::serializeGross(v.gross, "gross");
  return 0;
}
