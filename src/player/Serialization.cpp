/*
 * Converts the player's levels, props, tasks and counters to text and back. The writers build a
 * rapidjson document and print it through write(); the readers parse, fetch the named array
 * through arrayMember and take the first member of each object in it. Text that is empty,
 * unparsable or of another shape gives an empty map, or leaves the tasks as they were. Levels are
 * the exception: they are plain digits, without JSON.
 */
#include "player/Serialization.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>

#include "core/Json.h"
#include "player/PlayerItems.h"

namespace {
using rapidjson::Document;
using rapidjson::Value;

std::string write(const Document& doc) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  doc.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

// Copies the characters into the document's allocator, so the value does not depend on `s` staying
// alive. The explicit length keeps a zero byte inside the text from cutting it short.
Value str(const std::string& s, Document::AllocatorType& a) {
  return Value(s.c_str(), static_cast<rapidjson::SizeType>(s.size()), a);
}

// {key:value} for each entry, in the map's (byte-wise) key order.
template <class Map, class ValueOf>
Value pairArray(const Map& map, Document::AllocatorType& a, ValueOf valueOf) {
  Value array(rapidjson::kArrayType);
  for (const auto& e : map) {
    Value item(rapidjson::kObjectType);
    item.AddMember(str(e.first, a), Value(valueOf(e.second)), a);
    array.PushBack(item, a);
  }
  return array;
}

// Non-integers read as 0; an integer outside 32 bits is clamped rather than
// wrapped.
int intOf(const Value& v) {
  // The narrowest test comes first: 7 is returned as it is, 3000000000 fits 64 bits and becomes
  // INT32_MAX, -3000000000 becomes INT32_MIN. 2.5 and "3" end at 0.
  if (v.IsInt()) return v.GetInt();
  if (v.IsInt64()) return v.GetInt64() < 0 ? INT32_MIN : INT32_MAX;
  if (v.IsUint64()) return INT32_MAX;
  return 0;
}

// `v` must be a string: callers pass member names, which JSON makes strings, or test IsString()
// first.
std::string nameOf(const Value& v) { return std::string(v.GetString(), v.GetStringLength()); }

// The array member `arrayName` of a parsed object, or null.
const Value* arrayMember(const Document& doc, const std::string& arrayName) {
  // FindMember may be called on an object only, so this test has to come first. The pointer
  // returned leads into `doc` and is good only as long as that document lives.
  if (doc.HasParseError() || !doc.IsObject()) return nullptr;
  auto it = doc.FindMember(arrayName);
  if (it == doc.MemberEnd() || !it->value.IsArray()) return nullptr;
  return &it->value;
}

void parse(Document& doc, const std::string& text) { Json::parse(doc, text); }
}  // namespace

namespace Serialization {

std::string serialize2(const std::vector<int>& stars) {
  std::string out;
  // Reads back level by level only while each value is a single digit: 10 would be written as two
  // characters and come back as two levels, 1 and 0.
  for (int s : stars) out += std::to_string(s);
  return out;
}

std::vector<int> deserialize2(const std::string& text) {
  std::vector<int> stars;
  stars.reserve(text.size());
  // No range check here: 'A' (65) gives 17 and '/' (47) gives -1. The unsigned type keeps bytes
  // above 127 from counting as negative.
  for (unsigned char c : text) stars.push_back(static_cast<int>(c) - '0');
  return stars;
}

std::string serializeProps(const std::map<std::string, int>& props) {
  const PlayerItems& catalogue = PlayerItems::get();
  Document doc(rapidjson::kObjectType);
  auto& a = doc.GetAllocator();
  Value list(rapidjson::kArrayType);
  Value cars(rapidjson::kArrayType);
  for (const auto& e : props) {
    // A car is written by name without its count, and reading gives it 1. Prop "a" with 2 and car
    // "b" give {"props":[{"a":2},{"cars":["b"]}]}.
    if (catalogue.isCar(e.first)) {
      cars.PushBack(str(e.first, a), a);
      continue;
    }
    Value item(rapidjson::kObjectType);
    item.AddMember(str(e.first, a), Value(e.second), a);
    list.PushBack(item, a);
  }
  Value carsItem(rapidjson::kObjectType);
  // rapidjson moves a value on AddMember and PushBack and leaves the source null, so `cars` must
  // be full by now and neither it nor `carsItem` can be used again once added.
  carsItem.AddMember("cars", cars, a);
  list.PushBack(carsItem, a);
  doc.AddMember("props", list, a);
  return write(doc);
}

std::map<std::string, int> deserializeProps(const std::string& text) {
  std::map<std::string, int> props;
  if (text.empty()) return props;
  Document doc;
  parse(doc, text);
  const Value* list = arrayMember(doc, "props");
  if (!list) return props;
  for (const auto& item : list->GetArray()) {
    if (!item.IsObject() || item.MemberCount() == 0) continue;
    const auto& first = *item.MemberBegin();
    const std::string name = nameOf(first.name);
    // "cars" is thus a reserved name: an item under it is read as the list of cars, or skipped if
    // it holds no array.
    if (name == "cars") {
      if (!first.value.IsArray()) continue;
      for (const auto& car : first.value.GetArray()) {
        if (car.IsString()) props[nameOf(car)] = 1;
      }
    } else {
      props[name] = intOf(first.value);
    }
  }
  return props;
}

std::string serializeTasks(const std::map<std::string, Task*>& tasks) {
  const PlayerItems& catalogue = PlayerItems::get();
  Document doc(rapidjson::kObjectType);
  auto& a = doc.GetAllocator();
  Value list(rapidjson::kArrayType);
  for (const auto& e : tasks) {
    Value item(rapidjson::kObjectType);
    // A null task is written with state 0, so its id still appears in the text.
    item.AddMember(str(e.first, a), Value(e.second ? catalogue.taskState(e.second) : 0), a);
    list.PushBack(item, a);
  }
  doc.AddMember("tasks", list, a);
  return write(doc);
}

void deserializeTasks(const std::string& text, std::map<std::string, Task*>& tasks) {
  if (text.empty()) return;
  Document doc;
  parse(doc, text);
  const Value* list = arrayMember(doc, "tasks");
  if (!list) return;
  const PlayerItems& catalogue = PlayerItems::get();
  for (const auto& item : list->GetArray()) {
    if (!item.IsObject() || item.MemberCount() == 0) continue;
    const auto& first = *item.MemberBegin();
    const std::string id = nameOf(first.name);
    if (!catalogue.hasTask(id)) continue;
    // Only the three states are taken (setTaskState refuses the others): any
    // other would leave a task that can be neither finished nor claimed.
    const int state = intOf(first.value);
    auto it = tasks.find(id);
    // An id the catalogue knows but the given map lacks, or holds as null, is passed over; reading
    // adds no tasks.
    if (it != tasks.end() && it->second) catalogue.setTaskState(it->second, state);
  }
}

std::string serializeGross(const std::map<std::string, int>& gross, const std::string& arrayName) {
  Document doc(rapidjson::kObjectType);
  auto& a = doc.GetAllocator();
  Value list = pairArray(gross, a, [](int v) { return v; });
  // The array's name is a run-time string and is copied into the document, unlike the literal
  // "tasks" or "props", which can be referred to directly.
  doc.AddMember(str(arrayName, a), list, a);
  return write(doc);
}

std::map<std::string, int> deserializeGross(const std::string& text, const std::string& arrayName) {
  std::map<std::string, int> gross;
  if (text.empty()) return gross;
  Document doc;
  parse(doc, text);
  const Value* list = arrayMember(doc, arrayName);
  if (!list) return gross;
  for (const auto& item : list->GetArray()) {
    if (!item.IsObject() || item.MemberCount() == 0) continue;
    const auto& first = *item.MemberBegin();
    // When a key comes twice, the later item wins.
    gross[nameOf(first.name)] = intOf(first.value);
  }
  return gross;
}

}  // namespace Serialization
