// RapidJSON for the game. Include this instead of <rapidjson/document.h>.
//
// RapidJSON 1.1's internal stack does pointer arithmetic on a null pointer on
// its first push; the arithmetic is harmless in practice but the
// undefined-behaviour sanitizer stops the program on it. Its functions are
// therefore built without that one check.
#pragma once

// The standard headers RapidJSON uses, first, so the attribute below reaches
// RapidJSON's own functions only.
#include <cassert>
#include <cinttypes>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#if defined(__clang__)
#pragma clang attribute pop
#endif

// Every JSON text from outside the program (content from the server or a
// working copy, server answers, the player's record texts) is read through
// here: iteratively, so no nesting can exhaust the stack, and with a limit on
// the nesting, far above what any of the game's formats uses.
namespace Json {
constexpr int MAX_DEPTH = 64;

struct ParseResult {
  bool ok = false;
  bool tooDeep = false;
  rapidjson::ParseErrorCode code = rapidjson::kParseErrorNone;
  size_t offset = 0;
  explicit operator bool() const { return ok; }
};

// Fills `doc` from `text`. On any failure (bad JSON or nesting deeper than
// `maxDepth`) `doc` is left null and the result says why.
ParseResult parse(rapidjson::Document& doc, const char* text, size_t length, int maxDepth = MAX_DEPTH);
inline ParseResult parse(rapidjson::Document& doc, const std::string& text, int maxDepth = MAX_DEPTH) {
  return parse(doc, text.data(), text.size(), maxDepth);
}
// True when `text` parses with an object at its root.
bool isObject(const std::string& text);
}  // namespace Json
