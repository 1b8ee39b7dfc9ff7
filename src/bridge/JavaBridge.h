// Calls into the app's platform layer by class name, method name and JNI
// signature, the way the phone build reaches static Java methods. The methods
// live in a registry; on desktop it holds the desktop implementations of
// "com/zel/gummyrace/Utils" (see JavaBridgeDesktop). A method that is not
// registered, or a call whose arguments or result do not fit the signature,
// does nothing: Void calls return false, the others nullopt, and the caller
// keeps its default.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One argument or result of a bridged call.
class JavaValue {
 public:
  enum class Kind { Void, String, Int, Long, Bool };

  JavaValue() = default;
  JavaValue(const char* s) : _kind(Kind::String), _string(s ? s : "") {}
  JavaValue(std::string s) : _kind(Kind::String), _string(std::move(s)) {}
  JavaValue(int v) : _kind(Kind::Int), _int(v) {}
  JavaValue(long long v) : _kind(Kind::Long), _int(v) {}
  JavaValue(bool v) : _kind(Kind::Bool), _int(v ? 1 : 0) {}

  Kind kind() const { return _kind; }
  const std::string& asString() const { return _string; }
  int asInt() const { return static_cast<int>(_int); }
  long long asLong() const { return _int; }
  bool asBool() const { return _int != 0; }

 private:
  Kind _kind = Kind::Void;
  std::string _string;
  long long _int = 0;
};

class JavaBridge {
 public:
  static constexpr const char* UTILS_CLASS = "com/zel/gummyrace/Utils";

  using Method = std::function<JavaValue(const std::vector<JavaValue>& args)>;
  struct Registration {
    std::string cls, method, sig;
    Method impl;
  };

  // Registers (or replaces) a static method. The signature uses the JNI
  // letters Z, I, J, V and Ljava/lang/String;. False when it cannot be read.
  static bool registerMethod(const std::string& cls, const std::string& method, const std::string& sig, Method impl);
  static void unregisterMethod(const std::string& cls, const std::string& method, const std::string& sig);
  static bool hasMethod(const std::string& cls, const std::string& method, const std::string& sig);
  // Back to the platform's own methods only, as at start: what was
  // registered or unregistered since is forgotten. Tests only.
  static void resetMethods();

  template <class... A>
  static bool callStaticVoidMethod(const std::string& cls, const std::string& method, const std::string& sig,
                                   const A&... args) {
    return invoke(cls, method, sig, {JavaValue(args)...}, JavaValue::Kind::Void).has_value();
  }
  template <class... A>
  static std::optional<std::string> callStaticStringMethod(const std::string& cls, const std::string& method,
                                                           const std::string& sig, const A&... args) {
    auto r = invoke(cls, method, sig, {JavaValue(args)...}, JavaValue::Kind::String);
    if (!r) return std::nullopt;
    return r->asString();
  }
  template <class... A>
  static std::optional<int> callStaticIntMethod(const std::string& cls, const std::string& method,
                                                const std::string& sig, const A&... args) {
    auto r = invoke(cls, method, sig, {JavaValue(args)...}, JavaValue::Kind::Int);
    if (!r) return std::nullopt;
    return r->asInt();
  }
  // False both when the method answers false and when it cannot be called;
  // tryCallStaticBoolMethod tells the two apart.
  template <class... A>
  static bool callStaticBoolMethod(const std::string& cls, const std::string& method, const std::string& sig,
                                   const A&... args) {
    auto r = invoke(cls, method, sig, {JavaValue(args)...}, JavaValue::Kind::Bool);
    return r && r->asBool();
  }
  template <class... A>
  static std::optional<bool> tryCallStaticBoolMethod(const std::string& cls, const std::string& method,
                                                     const std::string& sig, const A&... args) {
    auto r = invoke(cls, method, sig, {JavaValue(args)...}, JavaValue::Kind::Bool);
    if (!r) return std::nullopt;
    return r->asBool();
  }

 private:
  static std::optional<JavaValue> invoke(const std::string& cls, const std::string& method, const std::string& sig,
                                         std::vector<JavaValue> args, JavaValue::Kind expected);
};
