/*
 * Parses a catalogue text and walks its list in order, stopping at the first fault and leaving the
 * reason in `why`. The shape tests run before the caller's function, so that function can read the
 * listed members without testing them again.
 */
#include "items/CatalogueCheck.h"

namespace CatalogueCheck {
bool check(const std::string& text, const char* list, const char* noun, std::initializer_list<const char*> texts,
           std::initializer_list<const char*> integers, const EntryCheck& each, std::string& why) {
  rapidjson::Document doc;
  if (!Json::parse(doc, text) || !doc.IsObject()) {
    why = "not a JSON object";
    return false;
  }
  auto entries = doc.FindMember(list);
  if (entries == doc.MemberEnd() || !entries->value.IsArray()) {
    why = std::string("no \"") + list + "\" array";
    return false;
  }
  rapidjson::SizeType index = 0;
  for (const auto& entry : entries->value.GetArray()) {
    // Entries count from zero: the fourth prop is reported as "prop entry 3".
    const std::string where = std::string(noun) + " entry " + std::to_string(index++);
    if (!entry.IsObject()) {
      why = where + " is not an object";
      return false;
    }
    for (const char* key : texts) {
      auto it = entry.FindMember(key);
      if (it == entry.MemberEnd() || !it->value.IsString()) {
        why = where + " has no text \"" + key + "\"";
        return false;
      }
    }
    for (const char* key : integers) {
      auto it = entry.FindMember(key);
      // A quoted number such as "5" is refused here, and so is one too large for an int.
      if (it == entry.MemberEnd() || !it->value.IsInt()) {
        why = where + " has no integer \"" + key + "\"";
        return false;
      }
    }
    if (!each(entry, where, why)) return false;
  }
  return true;
}
}  // namespace CatalogueCheck
