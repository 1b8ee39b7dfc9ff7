/*
 * Implements a tagged value in which the type tag tells whether the number union, the string or
 * one of the two owned containers holds the content. Copies and assignments all end in moveFrom(),
 * which empties its source; copyFrom() first builds a full deep copy and moves that in. The
 * getters switch on the tag and convert, reading text through parseNumber() and narrowing through
 * clampToInt(). A type that does not fit yields zero, false, empty text or an empty container, not
 * an error.
 */
#include "engine/base/Value.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace engine {
namespace {
// Parses a whole number or a decimal; surrounding blanks are allowed, other
// trailing characters are not (so "12abc" is not 12).
bool parseNumber(const std::string& s, double& out) {
  const char* begin = s.c_str();
  while (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r') ++begin;
  if (!*begin) return false;
  char* end = nullptr;
  errno = 0;
  // strtod takes more than plain decimals: "1e3" reads as 1000. A number too large for a double,
  // such as "1e999", comes back as infinity and is accepted; asInt() then clamps it.
  double v = std::strtod(begin, &end);
  if (end == begin) return false;
  while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
  if (*end) return false;
  // strtod also reads the word "nan". Without this test asBool() would turn it into true, because
  // NaN differs from 0.
  if (std::isnan(v)) return false;
  // Written on success only, so a caller's variable keeps its old content after a failure.
  out = v;
  return true;
}

// Casting a double outside the int range is undefined, so the limits are handled before the cast.
// NaN comes first because it fails both comparisons. The cast drops the fraction: 2.9 gives 2 and
// -2.9 gives -2.
int clampToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// Adds significant digits until the text reads back as the same `v`. The comparison is made in T:
// 0.1f stops at "0.1", which it would not do if compared as a double. A third as a float needs
// eight digits, "0.33333334".
template <class T>
std::string shortestText(T v, int minDigits, int maxDigits) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[64];
  for (int digits = minDigits; digits <= maxDigits; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
    if (static_cast<T>(std::strtod(buf, nullptr)) == v) break;
  }
  return buf;
}

// One vector per thread, so threads do not disturb each other. Two calls on one thread return the
// same object, and the second empties what was written through the first.
ValueVector& scratchVector() {
  static thread_local ValueVector v;
  v.clear();
  return v;
}
ValueMap& scratchMap() {
  static thread_local ValueMap m;
  m.clear();
  return m;
}
}  // namespace

const Value Value::Null;

Value::Value() = default;
Value::Value(bool v) : _type(Type::BOOLEAN) { _num.b = v; }
Value::Value(int v) : _type(Type::INTEGER) { _num.i = v; }
Value::Value(float v) : _type(Type::FLOAT) { _num.f = v; }
Value::Value(double v) : _type(Type::DOUBLE) { _num.d = v; }
// A null pointer becomes an empty string; the type is still STRING, so isNull() is false.
Value::Value(const char* v) : _type(Type::STRING), _str(v ? v : "") {}
Value::Value(const std::string& v) : _type(Type::STRING), _str(v) {}
Value::Value(std::string&& v) : _type(Type::STRING), _str(std::move(v)) {}
Value::Value(const ValueVector& v) : _type(Type::VECTOR), _vec(new ValueVector(v)) {}
Value::Value(ValueVector&& v) : _type(Type::VECTOR), _vec(new ValueVector(std::move(v))) {}
Value::Value(const ValueMap& v) : _type(Type::MAP), _map(new ValueMap(v)) {}
Value::Value(ValueMap&& v) : _type(Type::MAP), _map(new ValueMap(std::move(v))) {}
Value::Value(const Value& other) { copyFrom(other); }
Value::Value(Value&& other) noexcept { moveFrom(std::move(other)); }
Value::~Value() = default;

// Destroys the owned containers, so references obtained earlier from them through asValueVector()
// or asValueMap() must not be used afterwards.
void Value::clear() {
  _type = Type::NONE;
  _num.d = 0;
  _str.clear();
  _vec.reset();
  _map.reset();
}

void Value::copyFrom(const Value& other) {
  if (this == &other) return;
  // Copy first: the source may live inside this value's own container.
  Value tmp;
  tmp._type = other._type;
  tmp._num = other._num;
  tmp._str = other._str;
  // Copying the vector runs Value's copy constructor on its elements, which carries the deep copy
  // down through nested containers.
  if (other._vec) tmp._vec.reset(new ValueVector(*other._vec));
  if (other._map) tmp._map.reset(new ValueMap(*other._map));
  moveFrom(std::move(tmp));
}

void Value::moveFrom(Value&& other) noexcept {
  if (this == &other) return;
  // Take everything out of the source before replacing this value's
  // containers: the source may sit inside one of them.
  Type type = other._type;
  // Copies the whole union, so it need not know which member is in use.
  auto num = other._num;
  std::string str = std::move(other._str);
  std::unique_ptr<ValueVector> vec = std::move(other._vec);
  std::unique_ptr<ValueMap> map = std::move(other._map);
  // The tag must change along with the pointers taken above: the getters dereference `_vec` or
  // `_map` on the word of the tag, and both are now null.
  other._type = Type::NONE;
  other._str.clear();
  _type = type;
  _num = num;
  _str = std::move(str);
  // The old container dies here or on the next line. If `other` was an element of it, `other` is
  // gone too, so it must not be touched from here on.
  _vec = std::move(vec);
  _map = std::move(map);
}

Value& Value::operator=(const Value& other) {
  copyFrom(other);
  return *this;
}
Value& Value::operator=(Value&& other) noexcept {
  moveFrom(std::move(other));
  return *this;
}
// These overloads build a temporary Value and move it in, so tag and content change together, and
// the argument may live inside the value being replaced.
Value& Value::operator=(bool v) { return *this = Value(v); }
Value& Value::operator=(int v) { return *this = Value(v); }
Value& Value::operator=(float v) { return *this = Value(v); }
Value& Value::operator=(double v) { return *this = Value(v); }
Value& Value::operator=(const char* v) { return *this = Value(v); }
Value& Value::operator=(const std::string& v) { return *this = Value(v); }
Value& Value::operator=(const ValueVector& v) { return *this = Value(v); }
Value& Value::operator=(ValueVector&& v) { return *this = Value(std::move(v)); }
Value& Value::operator=(const ValueMap& v) { return *this = Value(v); }
Value& Value::operator=(ValueMap&& v) { return *this = Value(std::move(v)); }

// Types must match exactly, with no conversion: an INTEGER 1 and a DOUBLE 1.0 are unequal.
// Containers compare their elements by this same operator.
bool Value::operator==(const Value& other) const {
  if (_type != other._type) return false;
  switch (_type) {
    case Type::NONE:
      return true;
    case Type::BOOLEAN:
      return _num.b == other._num.b;
    case Type::INTEGER:
      return _num.i == other._num.i;
    case Type::FLOAT:
      return _num.f == other._num.f;
    case Type::DOUBLE:
      return _num.d == other._num.d;
    case Type::STRING:
      return _str == other._str;
    case Type::VECTOR:
      return *_vec == *other._vec;
    case Type::MAP:
      return *_map == *other._map;
  }
  return false;
}

bool Value::asBool() const {
  switch (_type) {
    case Type::BOOLEAN:
      return _num.b;
    case Type::INTEGER:
      return _num.i != 0;
    case Type::FLOAT:
      return _num.f != 0.0f;
    case Type::DOUBLE:
      return _num.d != 0.0;
    case Type::STRING: {
      // Only these spellings are words for true. Other text has to parse as a nonzero number: "2"
      // is true, "0.0" and "on" are false.
      if (_str == "true" || _str == "TRUE" || _str == "True" || _str == "yes") return true;
      double d = 0;
      return parseNumber(_str, d) && d != 0.0;
    }
    default:
      return false;
  }
}

int Value::asInt() const {
  switch (_type) {
    case Type::BOOLEAN:
      return _num.b ? 1 : 0;
    case Type::INTEGER:
      return _num.i;
    case Type::FLOAT:
      return clampToInt(_num.f);
    case Type::DOUBLE:
      return clampToInt(_num.d);
    case Type::STRING: {
      // Just this one spelling counts as 1 here and in asDouble(); asBool() knows more of them.
      if (_str == "true") return 1;
      double d = 0;
      return parseNumber(_str, d) ? clampToInt(d) : 0;
    }
    default:
      return 0;
  }
}

double Value::asDouble() const {
  switch (_type) {
    case Type::BOOLEAN:
      return _num.b ? 1.0 : 0.0;
    case Type::INTEGER:
      return _num.i;
    case Type::FLOAT:
      return _num.f;
    case Type::DOUBLE:
      return _num.d;
    case Type::STRING: {
      if (_str == "true") return 1.0;
      double d = 0;
      return parseNumber(_str, d) ? d : 0.0;
    }
    default:
      return 0.0;
  }
}

// A stored float is returned untouched. Other types pass through double and are rounded: the
// INTEGER 16777217 becomes 16777216.
float Value::asFloat() const {
  if (_type == Type::FLOAT) return _num.f;
  return static_cast<float>(asDouble());
}

std::string Value::asString() const {
  switch (_type) {
    case Type::BOOLEAN:
      return _num.b ? "true" : "false";
    case Type::INTEGER:
      return std::to_string(_num.i);
    case Type::FLOAT:
      return shortestText(_num.f, 6, 9);
    case Type::DOUBLE:
      return shortestText(_num.d, 6, 17);
    case Type::STRING:
      return _str;
    default:
      return std::string();
  }
}

const ValueVector& Value::asValueVector() const {
  // Static, so the returned reference stays valid after the call.
  static const ValueVector empty;
  return _type == Type::VECTOR ? *_vec : empty;
}
ValueVector& Value::asValueVector() { return _type == Type::VECTOR ? *_vec : scratchVector(); }
const ValueMap& Value::asValueMap() const {
  static const ValueMap empty;
  return _type == Type::MAP ? *_map : empty;
}
ValueMap& Value::asValueMap() { return _type == Type::MAP ? *_map : scratchMap(); }
}  // namespace engine
