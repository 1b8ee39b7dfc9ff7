/*
 * Checks the record texts a client sends and writes the same forms back. The JSON readers go
 * through entryArray, which bounds size, depth and shape, and then readEntries, which checks names
 * and values; the props reader also handles the closing cars object. The writers apply no limits
 * of their own, so their input must already satisfy them if the text is to be read back.
 */
#include "PlayerTexts.h"

#include <rapidjson/document.h>

#include <set>

#include "Json.h"

namespace grserver {

namespace {
// {"props":[{"cars":[...]}]} is the deepest form: four levels.
constexpr int kMaxTextDepth = 4;

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
}

// The array under the single member `arrayName` of the text's root object.
const rapidjson::Value* entryArray(const std::string& text, rapidjson::Document& doc, const char* arrayName) {
  // The size test comes before parsing, so an oversized text never costs a parse. The pointer
  // returned leads into `doc`, which must outlive it.
  if (text.size() > TextLimits::MAX_TEXT_BYTES) return nullptr;
  if (!parseJson(text, doc, kMaxTextDepth) || !doc.IsObject() || doc.MemberCount() != 1) return nullptr;
  auto it = doc.FindMember(arrayName);
  if (it == doc.MemberEnd() || !it->value.IsArray()) return nullptr;
  // One more than MAX_ENTRIES is let through because props add the "cars" object to their counts;
  // the exact limit is checked later.
  if (it->value.Size() > TextLimits::MAX_ENTRIES + 1) return nullptr;
  return &it->value;
}

// Every element a one-member object {name: integer in [0, maxValue]}.
bool readEntries(const rapidjson::Value& array, rapidjson::SizeType count, int maxValue,
                 std::map<std::string, int>& out) {
  // `count` can be less than the array's size, which lets props leave out their last element. On
  // failure `out` may hold the entries read so far.
  out.clear();
  if (count > TextLimits::MAX_ENTRIES) return false;
  for (rapidjson::SizeType i = 0; i < count; ++i) {
    const rapidjson::Value& e = array[i];
    if (!e.IsObject() || e.MemberCount() != 1) return false;
    const auto& m = *e.MemberBegin();
    const std::string name(m.name.GetString(), m.name.GetStringLength());
    if (!isValidName(name) || !m.value.IsInt()) return false;
    const int v = m.value.GetInt();
    if (v < 0 || v > maxValue) return false;
    if (!out.emplace(name, v).second) return false;  // a name given twice
  }
  return true;
}

std::string writeEntries(const char* arrayName, const std::map<std::string, int>& entries) {
  rapidjson::Document doc(rapidjson::kObjectType);
  auto& a = doc.GetAllocator();
  rapidjson::Value array(rapidjson::kArrayType);
  for (const auto& e : entries) {
    rapidjson::Value item(rapidjson::kObjectType);
    // The name is copied into the document's allocator, while StringRef below keeps only a
    // pointer, so `arrayName` must outlive the document; callers pass literals.
    item.AddMember(rapidjson::Value(e.first.c_str(), a), rapidjson::Value(e.second), a);
    array.PushBack(item, a);
  }
  doc.AddMember(rapidjson::StringRef(arrayName), array, a);
  return writeJson(doc);
}
}  // namespace

bool isValidName(const std::string& name) {
  if (name.empty() || name.size() > TextLimits::MAX_NAME_BYTES) return false;
  for (char c : name) {
    if (!isNameChar(c)) return false;
  }
  return true;
}

bool isValidLevelsText(const std::string& text) {
  if (text.size() > TextLimits::MAX_LEVELS) return false;
  for (char c : text) {
    if (c < '0' || c > '3') return false;
  }
  return true;
}

bool isValidPropsText(const std::string& text) {
  rapidjson::Document doc;
  const rapidjson::Value* array = entryArray(text, doc, "props");
  if (!array || array->Empty()) return false;
  // The last element is {"cars":[names]}; every one before it a count.
  const rapidjson::Value& last = (*array)[array->Size() - 1];
  if (!last.IsObject() || last.MemberCount() != 1) return false;
  auto cars = last.FindMember("cars");
  if (cars == last.MemberEnd() || !cars->value.IsArray()) return false;
  if (cars->value.Size() > TextLimits::MAX_ENTRIES) return false;
  std::set<std::string> carNames;
  for (const auto& car : cars->value.GetArray()) {
    if (!car.IsString()) return false;
    const std::string name(car.GetString(), car.GetStringLength());
    if (!isValidName(name) || !carNames.insert(name).second) return false;
  }
  std::map<std::string, int> counts;
  if (!readEntries(*array, array->Size() - 1, INT32_MAX, counts)) return false;
  // A count named "cars" would look like the closing object. The loop below likewise refuses a
  // name that is both a count and a car.
  if (counts.count("cars")) return false;
  for (const auto& c : counts) {
    if (carNames.count(c.first)) return false;
  }
  // Props and cars share one limit: 600 counts with 401 cars make 1001 and fail, though each list
  // passes alone.
  return counts.size() + carNames.size() <= TextLimits::MAX_ENTRIES;
}

bool readTasksText(const std::string& text, std::map<std::string, int>& states) {
  rapidjson::Document doc;
  const rapidjson::Value* array = entryArray(text, doc, "tasks");
  // `states` is cleared only once the array is found, so a text refused earlier leaves it as it
  // was.
  return array && readEntries(*array, array->Size(), 2, states);
}

bool readCountersText(const std::string& text, std::map<std::string, int>& values) {
  rapidjson::Document doc;
  const rapidjson::Value* array = entryArray(text, doc, "gross");
  return array && readEntries(*array, array->Size(), INT32_MAX, values);
}

std::string writeTasksText(const std::map<std::string, int>& states) { return writeEntries("tasks", states); }

std::string writeCountersText(const std::map<std::string, int>& values) { return writeEntries("gross", values); }

std::string writePropsText(const std::map<std::string, int>& props, const std::vector<std::string>& cars) {
  rapidjson::Document doc(rapidjson::kObjectType);
  auto& a = doc.GetAllocator();
  rapidjson::Value array(rapidjson::kArrayType);
  for (const auto& p : props) {
    rapidjson::Value item(rapidjson::kObjectType);
    item.AddMember(rapidjson::Value(p.first.c_str(), a), rapidjson::Value(p.second), a);
    array.PushBack(item, a);
  }
  // The set sorts the cars and drops duplicates, which isValidPropsText would refuse. The cars
  // object is appended even when empty, because that reader demands it.
  std::set<std::string> sorted(cars.begin(), cars.end());
  rapidjson::Value carArray(rapidjson::kArrayType);
  for (const auto& c : sorted) carArray.PushBack(rapidjson::Value(c.c_str(), a), a);
  rapidjson::Value carItem(rapidjson::kObjectType);
  carItem.AddMember("cars", carArray, a);
  array.PushBack(carItem, a);
  doc.AddMember("props", array, a);
  return writeJson(doc);
}

}  // namespace grserver
