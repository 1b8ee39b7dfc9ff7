// Reading JSON from outside: iterative parsing (no recursion on the stack),
// valid UTF-8 only, and a limit on how deeply arrays and objects nest.
#pragma once
#include <rapidjson/document.h>

#include <string>

namespace grserver {

// Parses `text` into `doc`. False for a parse error, invalid UTF-8, nesting
// deeper than `maxDepth` (the root object or array is depth 1) or an object
// that names one member twice.
bool parseJson(const std::string& text, rapidjson::Document& doc, int maxDepth);

// Compact JSON of a value.
std::string writeJson(const rapidjson::Value& value);

}  // namespace grserver
