/*
 * Looks up methods in a table and calls them after checking the call against the parsed signature.
 * Registration parses the signature once and stores it beside the implementation, so a call only
 * compares kinds. The table is filled with the desktop methods on first use, and its mutex covers
 * lookups and changes but not the running of a method.
 */
#include "bridge/JavaBridge.h"

#include <map>
#include <mutex>

#include "bridge/JavaBridgeDesktop.h"
#include "engine/base/Log.h"

namespace {
struct Signature {
  std::vector<JavaValue::Kind> params;
  JavaValue::Kind result = JavaValue::Kind::Void;
};

// Reads one JNI type at `pos`; false for types the bridge does not carry.
bool readType(const std::string& sig, size_t& pos, JavaValue::Kind& out, bool allowVoid) {
  if (pos >= sig.size()) return false;
  char c = sig[pos];
  switch (c) {
    case 'Z':
      out = JavaValue::Kind::Bool;
      ++pos;
      return true;
    case 'I':
      out = JavaValue::Kind::Int;
      ++pos;
      return true;
    case 'J':
      out = JavaValue::Kind::Long;
      ++pos;
      return true;
    case 'V':
      if (!allowVoid) return false;
      out = JavaValue::Kind::Void;
      ++pos;
      return true;
    case 'L': {
      // The only class type carried; the text must match up to and including the semicolon, and
      // another class is refused.
      static const std::string kString = "Ljava/lang/String;";
      if (sig.compare(pos, kString.size(), kString) != 0) return false;
      out = JavaValue::Kind::String;
      pos += kString.size();
      return true;
    }
    default:
      return false;
  }
}

// Reads "(Ljava/lang/String;I)V" as parameters String and Int with result Void. On failure `out`
// may be half filled and must not be used.
bool parseSignature(const std::string& sig, Signature& out) {
  if (sig.empty() || sig[0] != '(') return false;
  size_t pos = 1;
  out.params.clear();
  while (pos < sig.size() && sig[pos] != ')') {
    JavaValue::Kind k;
    // V is refused here, since void is valid only as a result.
    if (!readType(sig, pos, k, false)) return false;
    out.params.push_back(k);
  }
  // The text ended before a closing parenthesis.
  if (pos >= sig.size()) return false;
  ++pos;
  if (!readType(sig, pos, out.result, true)) return false;
  // Anything left after the result type, as in "()VI", makes the signature invalid.
  return pos == sig.size();
}

bool argFits(JavaValue::Kind param, JavaValue::Kind arg) {
  if (param == arg) return true;
  // An int may be passed for a long parameter: JavaValue keeps both in the same long long, so
  // asLong() reads it correctly. The reverse could lose digits and is refused.
  return param == JavaValue::Kind::Long && arg == JavaValue::Kind::Int;
}

struct Entry {
  Signature sig;
  JavaBridge::Method impl;
};

struct Registry {
  std::mutex mutex;
  std::map<std::string, Entry> methods;
};

// The signature is part of the key, as in "com/zel/gummyrace/Utils.quit()V", so overloads of one
// name live side by side.
std::string keyOf(const std::string& cls, const std::string& method, const std::string& sig) {
  return cls + "." + method + sig;
}

// Takes no lock itself: callers hold the registry's mutex, except while the registry is being
// built and no other thread can reach it. A refused registration leaves an existing entry as it
// was.
bool insert(Registry& r, const JavaBridge::Registration& reg) {
  Signature parsed;
  if (!parseSignature(reg.sig, parsed) || !reg.impl) {
    GR_LOGE("JavaBridge: cannot register %s.%s with signature '%s'", reg.cls.c_str(), reg.method.c_str(),
            reg.sig.c_str());
    return false;
  }
  r.methods[keyOf(reg.cls, reg.method, reg.sig)] = Entry{parsed, reg.impl};
  return true;
}

// Created with the platform's own methods already in it.
Registry& registry() {
  // Allocated and never freed, so calls made while the process shuts down still find it. The list
  // of desktop methods must be built without calling the bridge, which would re-enter this
  // initialisation.
  static Registry* r = [] {
    auto* reg = new Registry();
    for (const auto& m : JavaBridgeDesktop::methods()) insert(*reg, m);
    return reg;
  }();
  return *r;
}
}  // namespace

void JavaBridge::resetMethods() {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Cleared and refilled under one lock, so other threads do not see a partly filled table.
  r.methods.clear();
  for (const auto& m : JavaBridgeDesktop::methods()) insert(r, m);
}

bool JavaBridge::registerMethod(const std::string& cls, const std::string& method, const std::string& sig,
                                Method impl) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return insert(r, Registration{cls, method, sig, std::move(impl)});
}

void JavaBridge::unregisterMethod(const std::string& cls, const std::string& method, const std::string& sig) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.methods.erase(keyOf(cls, method, sig));
}

bool JavaBridge::hasMethod(const std::string& cls, const std::string& method, const std::string& sig) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.methods.count(keyOf(cls, method, sig)) != 0;
}

std::optional<JavaValue> JavaBridge::invoke(const std::string& cls, const std::string& method, const std::string& sig,
                                            std::vector<JavaValue> args, JavaValue::Kind expected) {
  // A copy, so the method stays alive even if another thread unregisters or replaces it during the
  // call.
  Entry entry;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.methods.find(keyOf(cls, method, sig));
    if (it == r.methods.end()) {
      GR_LOGW("JavaBridge: method %s.%s%s not found", cls.c_str(), method.c_str(), sig.c_str());
      return std::nullopt;
    }
    entry = it->second;
  }
  if (entry.sig.result != expected) {
    GR_LOGE("JavaBridge: %s.%s%s called for the wrong result type", cls.c_str(), method.c_str(), sig.c_str());
    return std::nullopt;
  }
  // With count and kinds checked here, implementations can index their arguments directly, as the
  // desktop ones do with a[0] and a[1].
  if (args.size() != entry.sig.params.size()) {
    GR_LOGE("JavaBridge: %s.%s%s takes %zu arguments, given %zu", cls.c_str(), method.c_str(), sig.c_str(),
            entry.sig.params.size(), args.size());
    return std::nullopt;
  }
  for (size_t i = 0; i < args.size(); ++i) {
    if (!argFits(entry.sig.params[i], args[i].kind())) {
      GR_LOGE("JavaBridge: %s.%s%s argument %zu has the wrong type", cls.c_str(), method.c_str(), sig.c_str(), i + 1);
      return std::nullopt;
    }
  }
  // Called outside the lock: a method may call back into the bridge.
  JavaValue result = entry.impl(args);
  // For a Void call the returned value is not examined; that the optional holds something is what
  // tells the caller the method ran. Results must match exactly, without the widening from int to
  // long that arguments get.
  if (expected != JavaValue::Kind::Void && result.kind() != expected) {
    GR_LOGE("JavaBridge: %s.%s%s returned the wrong type", cls.c_str(), method.c_str(), sig.c_str());
    return std::nullopt;
  }
  return result;
}
