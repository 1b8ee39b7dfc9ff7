/*
 * Keeps the undelivered uploads of each account as one JSON text in the device's settings store.
 * Adding, removing and superseding each load the list, change it and save it whole, so no copy is
 * held between calls. The sequence number carries the order: nextSeq hands out rising numbers,
 * load sorts by them, and supersede uses them to tell older entries from newer ones. An accepted
 * upload drops older entries of its member, but of the merged members it takes out just the keys
 * it carried.
 */
#include "player/UploadOutbox.h"

#include <sys/time.h>

#include <algorithm>
#include <set>

#include "core/Json.h"
#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"

namespace {
using rapidjson::Document;
using rapidjson::Value;

engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

// The members the server merges by key instead of replacing; each is a
// {member:[{key:value},...]} text.
bool isMerged(const std::string& member) { return member == "gross" || member == "tasks"; }

// The keys of a merged member's text, in order.
std::vector<std::string> keysOf(const std::string& member, const std::string& text) {
  std::vector<std::string> keys;
  Document doc;
  // Unreadable text yields no keys, so supersede then takes no item out of the kept entries.
  if (!Json::parse(doc, text) || !doc.IsObject()) return keys;
  auto array = doc.FindMember(member.c_str());
  if (array == doc.MemberEnd() || !array->value.IsArray()) return keys;
  for (const Value& item : array->value.GetArray()) {
    if (!item.IsObject() || item.MemberCount() == 0) continue;
    keys.emplace_back(item.MemberBegin()->name.GetString(), item.MemberBegin()->name.GetStringLength());
  }
  return keys;
}

// The text without the items whose key is in `gone`; "" when none is left.
std::string withoutKeys(const std::string& member, const std::string& text, const std::set<std::string>& gone) {
  Document doc;
  // Text that cannot be taken apart is handed back unchanged, so the entry is kept rather than
  // lost.
  if (!Json::parse(doc, text) || !doc.IsObject()) return text;
  auto array = doc.FindMember(member.c_str());
  if (array == doc.MemberEnd() || !array->value.IsArray()) return text;
  Value kept(rapidjson::kArrayType);
  for (Value& item : array->value.GetArray()) {
    if (item.IsObject() && item.MemberCount() > 0) {
      const Value& name = item.MemberBegin()->name;
      if (gone.count(std::string(name.GetString(), name.GetStringLength()))) continue;
    }
    // PushBack moves the item and leaves null in the old array, which is why the loop is not const
    // and the old array is replaced below. {"gross":[{"a":1},{"b":2}]} without "a" becomes
    // {"gross":[{"b":2}]}.
    kept.PushBack(item, doc.GetAllocator());
  }
  if (kept.Empty()) return std::string();
  array->value = kept;
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  doc.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

void save(const std::string& username, const std::vector<UploadOutbox::Entry>& entries) {
  const std::string key = UploadOutbox::storeKey(username);
  // An empty list removes the key altogether; load reads the missing text as no entries.
  if (entries.empty()) {
    store()->deleteValueForKey(key);
    return;
  }
  Document doc(rapidjson::kObjectType);
  auto& a = doc.GetAllocator();
  Value list(rapidjson::kArrayType);
  for (const auto& e : entries) {
    Value item(rapidjson::kObjectType);
    item.AddMember("seq", Value(static_cast<uint64_t>(e.seq)), a);
    item.AddMember("member", Value(e.member.c_str(), static_cast<rapidjson::SizeType>(e.member.size()), a), a);
    if (e.isInt) {
      item.AddMember("value", Value(e.intValue), a);
    } else {
      item.AddMember("value", Value(e.text.c_str(), static_cast<rapidjson::SizeType>(e.text.size()), a), a);
    }
    list.PushBack(item, a);
  }
  doc.AddMember("uploads", list, a);
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  doc.Accept(writer);
  store()->setStringForKey(key, std::string(buffer.GetString(), buffer.GetSize()));
  store()->flush();
}
}  // namespace

std::string UploadOutbox::storeKey(const std::string& username) { return username + "uploadOutbox"; }

uint64_t UploadOutbox::nextSeq() {
  static uint64_t last = 0;
  timeval tv{};
  gettimeofday(&tv, nullptr);
  const uint64_t micros = static_cast<uint64_t>(tv.tv_sec) * 1000000u + static_cast<uint64_t>(tv.tv_usec);
  // Rises even when two calls fall in one microsecond or the clock is set back: after 5000, a
  // clock at 4000 gives 5001 and one at 9000 gives 9000. `last` starts at 0 in each run, so the
  // order between runs rests on the clock.
  last = std::max(last + 1, micros);
  return last;
}

std::vector<UploadOutbox::Entry> UploadOutbox::load(const std::string& username) {
  std::vector<Entry> entries;
  // Reading writes nothing back: a damaged entry is skipped here and leaves the store with the
  // next save.
  const std::string text = store()->getStringForKey(storeKey(username), "");
  if (text.empty()) return entries;
  Document doc;
  const bool object = Json::parse(doc, text) && doc.IsObject();
  // A text that is no object is not asked for its members.
  const Value* list = nullptr;
  if (object) {
    auto it = doc.FindMember("uploads");
    if (it != doc.MemberEnd() && it->value.IsArray()) list = &it->value;
  }
  if (!list) {
    GR_LOGE("the upload outbox of an account is damaged; its uploads are dropped");
    return entries;
  }
  for (const Value& item : list->GetArray()) {
    if (!item.IsObject()) continue;
    auto seq = item.FindMember("seq");
    auto member = item.FindMember("member");
    auto value = item.FindMember("value");
    // Each iterator is compared with the end before it is used. The value must be a text or an
    // integer of 32 bits, so 2.5 or 3000000000 rejects the entry; so does an empty member name.
    if (seq == item.MemberEnd() || !seq->value.IsUint64() || member == item.MemberEnd() || !member->value.IsString() ||
        member->value.GetStringLength() == 0 || value == item.MemberEnd() ||
        !(value->value.IsInt() || value->value.IsString())) {
      GR_LOGE("an entry of an account's upload outbox is damaged and dropped");
      continue;
    }
    Entry e;
    e.seq = seq->value.GetUint64();
    e.member.assign(member->value.GetString(), member->value.GetStringLength());
    e.isInt = value->value.IsInt();
    if (e.isInt) {
      e.intValue = value->value.GetInt();
    } else {
      e.text.assign(value->value.GetString(), value->value.GetStringLength());
    }
    entries.push_back(std::move(e));
  }
  // add and sendOutbox rely on this order, the one for its search and the other to send the oldest
  // first. Entries with equal numbers keep their stored order.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.seq < b.seq; });
  return entries;
}

void UploadOutbox::add(const std::string& username, const Entry& entry) {
  std::vector<Entry> entries = load(username);
  // An older upload can fail after a newer one, so the entry goes to its place by number and not
  // to the end: 15 joins 10 and 20 as 10, 15, 20.
  auto at = std::upper_bound(entries.begin(), entries.end(), entry.seq,
                             [](uint64_t seq, const Entry& e) { return seq < e.seq; });
  entries.insert(at, entry);
  save(username, entries);
}

void UploadOutbox::remove(const std::string& username, uint64_t seq) {
  std::vector<Entry> entries = load(username);
  const size_t before = entries.size();
  entries.erase(std::remove_if(entries.begin(), entries.end(), [seq](const Entry& e) { return e.seq == seq; }),
                entries.end());
  // The store is written only if an entry went; an unknown number changes nothing.
  if (entries.size() != before) save(username, entries);
}

void UploadOutbox::supersede(const std::string& username, const Entry& accepted) {
  std::vector<Entry> entries = load(username);
  if (entries.empty()) return;
  std::set<std::string> keys;
  if (isMerged(accepted.member)) {
    for (auto& k : keysOf(accepted.member, accepted.text)) keys.insert(k);
  }
  bool changed = false;
  std::vector<Entry> kept;
  for (Entry& e : entries) {
    // Say a "gross" upload with key "a" and number 30 is accepted. A kept "gross" entry 10 with
    // "a" and "b" shrinks to "b", one with "a" alone goes, and entry 40 stays whole because it is
    // newer. For an unmerged member such as "gold", entry 10 is dropped outright, since the
    // accepted value replaces it.
    if (e.seq >= accepted.seq || e.member != accepted.member) {
      kept.push_back(std::move(e));
      continue;
    }
    changed = true;
    if (!isMerged(e.member)) continue;
    e.text = withoutKeys(e.member, e.text, keys);
    if (!e.text.empty()) kept.push_back(std::move(e));
  }
  if (changed) save(username, kept);
}

// Decides whether PlayerSync gives an upload up: with one of these codes it is not kept, or leaves
// the outbox; with another code it is treated as a failure that may be tried again.
bool UploadOutbox::isRefusedAsInvalid(const std::string& returnCode) {
  // The body's form (100001), its size (100003), a member out of its range (300001).
  return returnCode == "100001" || returnCode == "100003" || returnCode == "300001";
}
