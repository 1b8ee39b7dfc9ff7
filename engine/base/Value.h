// A dynamically typed value: what a property list or a loose settings record
// holds. Scalars convert leniently between each other and to and from text;
// containers are copied deeply.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

class Value {
 public:
  enum class Type { NONE, BOOLEAN, INTEGER, FLOAT, DOUBLE, STRING, VECTOR, MAP };

  static const Value Null;

  Value();
  explicit Value(bool v);
  explicit Value(int v);
  explicit Value(float v);
  explicit Value(double v);
  explicit Value(const char* v);
  explicit Value(const std::string& v);
  explicit Value(std::string&& v);
  explicit Value(const ValueVector& v);
  explicit Value(ValueVector&& v);
  explicit Value(const ValueMap& v);
  explicit Value(ValueMap&& v);
  Value(const Value& other);
  Value(Value&& other) noexcept;
  ~Value();

  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept;
  Value& operator=(bool v);
  Value& operator=(int v);
  Value& operator=(float v);
  Value& operator=(double v);
  Value& operator=(const char* v);
  Value& operator=(const std::string& v);
  Value& operator=(const ValueVector& v);
  Value& operator=(ValueVector&& v);
  Value& operator=(const ValueMap& v);
  Value& operator=(ValueMap&& v);

  bool operator==(const Value& other) const;
  bool operator!=(const Value& other) const { return !(*this == other); }

  Type getType() const { return _type; }
  bool isNull() const { return _type == Type::NONE; }

  // Numbers convert to each other; text is parsed ("12", "1.5", "true").
  // Unparsable text and containers give 0 / false.
  bool asBool() const;
  int asInt() const;
  float asFloat() const;
  double asDouble() const;
  // Numbers print in their shortest round-tripping form; booleans as
  // "true"/"false"; containers and none as "".
  std::string asString() const;

  // Empty when the value holds another type. The non-const forms on another
  // type hand out a scratch container that is emptied on every such call, so
  // writing through it never changes this value.
  const ValueVector& asValueVector() const;
  ValueVector& asValueVector();
  const ValueMap& asValueMap() const;
  ValueMap& asValueMap();

  void clear();

 private:
  void copyFrom(const Value& other);
  void moveFrom(Value&& other) noexcept;

  Type _type = Type::NONE;
  union {
    bool b;
    int i;
    float f;
    double d;
  } _num{};
  std::string _str;
  std::unique_ptr<ValueVector> _vec;
  std::unique_ptr<ValueMap> _map;
};
}  // namespace engine
