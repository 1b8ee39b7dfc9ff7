// The common frame of a catalogue text's check: a JSON object whose list
// member is an array of objects, each with the texts and integers every entry
// needs. What is particular to one catalogue is checked by the caller's
// function, entry by entry.
#pragma once
#include <functional>
#include <initializer_list>
#include <string>

#include "core/Json.h"

namespace CatalogueCheck {
// `why` says what is wrong when it answers false; `noun` names an entry in it
// ("prop" gives "prop entry 3 ...").
using EntryCheck = std::function<bool(const rapidjson::Value& entry, const std::string& where, std::string& why)>;
bool check(const std::string& text, const char* list, const char* noun, std::initializer_list<const char*> texts,
           std::initializer_list<const char*> integers, const EntryCheck& each, std::string& why);
}  // namespace CatalogueCheck
