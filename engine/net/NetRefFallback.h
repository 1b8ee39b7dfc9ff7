// Reference counting for the network objects in builds that do not yet have
// engine/base/Ref.h; the same names and behaviour, header only. Include
// through HttpRequest.h, which picks the shared one when it exists.
#pragma once
#include <cstddef>
#include <type_traits>
#include <utility>

namespace engine {
class Ref {
 public:
  void retain() { ++_referenceCount; }
  void release() {
    if (--_referenceCount == 0) delete this;
  }
  int getReferenceCount() const { return _referenceCount; }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

 protected:
  Ref() = default;
  virtual ~Ref() = default;

 private:
  int _referenceCount = 0;
};

template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) {}
  RefPtr(T* p) : _p(p) {
    if (_p) _p->retain();
  }
  RefPtr(const RefPtr& o) : RefPtr(o._p) {}
  RefPtr(RefPtr&& o) noexcept : _p(o._p) { o._p = nullptr; }
  template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
  RefPtr(const RefPtr<U>& o) : RefPtr(static_cast<T*>(o.get())) {}
  ~RefPtr() {
    if (_p) _p->release();
  }
  RefPtr& operator=(RefPtr o) noexcept {
    std::swap(_p, o._p);
    return *this;
  }
  void reset(T* p = nullptr) { *this = RefPtr(p); }
  T* get() const { return _p; }
  T* operator->() const { return _p; }
  T& operator*() const { return *_p; }
  explicit operator bool() const { return _p != nullptr; }

 private:
  T* _p = nullptr;
};

template <class T, class... A>
RefPtr<T> makeRef(A&&... a) {
  return RefPtr<T>(new T(std::forward<A>(a)...));
}
}  // namespace engine
