// The one reader every outside JSON text goes through: whatever the bytes
// (however deep), it ends with a document or a null one, never a crash, and
// it accepts nothing nested deeper than its limit.
#include "core/Json.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
int depthOf(const rapidjson::Value& v) {
  // Iterative as well: the document can be as deep as the limit allows.
  int deepest = 0;
  struct Item {
    const rapidjson::Value* v;
    int depth;
  };
  std::vector<Item> todo{{&v, 0}};
  while (!todo.empty()) {
    Item it = todo.back();
    todo.pop_back();
    if (it.v->IsArray()) {
      deepest = std::max(deepest, it.depth + 1);
      for (const auto& e : it.v->GetArray()) todo.push_back({&e, it.depth + 1});
    } else if (it.v->IsObject()) {
      deepest = std::max(deepest, it.depth + 1);
      for (const auto& m : it.v->GetObject()) todo.push_back({&m.value, it.depth + 1});
    }
  }
  return deepest;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rapidjson::Document doc;
  Json::ParseResult r = Json::parse(doc, reinterpret_cast<const char*>(data), size, 16);
  if (!r.ok && !doc.IsNull()) std::abort();
  if (r.ok && depthOf(doc) > 16) std::abort();
  return 0;
}
