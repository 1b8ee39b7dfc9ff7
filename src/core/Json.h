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
